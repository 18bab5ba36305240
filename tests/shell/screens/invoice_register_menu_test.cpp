// From the main menu into the invoice register: a search, the journal rows
// of an invoice and its deletion, as a user goes through them.
#include <QPushButton>

#include "invoices/received/screens/conditions_dialog.h"
#include "invoices/received/screens/entry_form.h"
#include "invoices/received/screens/invoice_register.h"
#include "data/open.h"
#include "program_fixture.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/program.h"

using namespace obr;
using namespace obr::shell::ui;
using obr::ui::formular;

namespace {

// Drives the program from login to the received invoice register by scripts keyed by screen name,
// then checks the grid, the dialogs and the stored files. The constructor prepares firm P1, its
// users and the login script; a test adds scripts for the screens it expects and then calls
// runProgram. A click that opens another screen runs that screen's script before it returns, so
// the lines after a click see its result. Expected dialogs must therefore be queued before the
// click that raises them.
class InvoiceRegisterFromTheMenu : public test::ProgramTest {
 protected:
  InvoiceRegisterFromTheMenu() {
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
    addUsers();
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }
};

TEST_F(InvoiceRegisterFromTheMenu, SearchJournalRowsAndDelete) {
  // Registering a script does not run it: the body waits until a screen of this name opens inside
  // runProgram. Capturing by reference works because runProgram is called in this same scope.
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    click(menu.command("cmdFaktury"));
    EXPECT_TRUE(menu.isVisible());
    // The menu took the register's conditions off the book.
    EXPECT_FALSE(static_cast<bool>(s().data().get("dofa").filter()));
    menu.end();
  });
  host.script("a17fakt", [&](formular& f) {
    auto& frame = dynamic_cast<invoices::received::ui::a17fakt&>(f);
    auto* page = dynamic_cast<invoices::received::ui::ReceivedPage*>(frame.page(1));
    ASSERT_NE(page, nullptr);
    // The invoices are added while the register is already open, so the grid shows them only after
    // the commit and the explicit refresh.
    db::Table& dofa = data::firmTable(s(), "dofa");
    for (long long n : {1LL, 2LL}) {
      dofa.appendBlank();
      dofa.set("porci", Decimal(n));
      dofa.set("blok", std::string("1"));
      dofa.set("zpupla", std::string("U"));
      dofa.set("datvy", Date::ymd(2026, 3, 1));
      dofa.set("datum", Date::ymd(2026, 3, 1));
      // The two subjects differ so that the search can tell the rows apart: the typed "plyn" must
      // find "Plyn" of invoice 2 in spite of the capital letter, and leave out invoice 1.
      dofa.set("predmet", n == 1 ? std::string("Elektřina") : std::string("Plyn"));
      dofa.set("vazkli", "KEY" + std::to_string(n));
    }
    ASSERT_TRUE(dofa.commit().ok);
    page->grid()->refresh();
    EXPECT_EQ(page->grid()->model()->rowCount(), 2);
    // Runs the u2pdmfap script to its OK button. The grid then falls from 2 rows to 1 and the book
    // stands on invoice 2, which the next two buttons work on.
    click(page->buttonNamed("Buttonhledej1"));
    EXPECT_EQ(page->grid()->model()->rowCount(), 1);
    EXPECT_EQ(dofa.number("porci"), Decimal(2));
    click(page->buttonNamed("Button3"));
    dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kYes);
    // Answering No here declines the deletion of the journal entries, while the Yes before it has
    // already confirmed the invoice's own.
    dialogs.expect("Faktura byla zrušena, mám rušit i zápisy v deníku ?", Icon::Question, {kYes, kNo, kCancel}, kNo);
    click(page->buttonNamed("Buttonzrus1"));
    // Zero rows, although invoice 1 was not deleted: the search conditions still hold and hide it.
    // A register that dropped them would show 1 row here.
    EXPECT_EQ(page->grid()->model()->rowCount(), 0);
    click(frame.findChild<QPushButton*>("Buttonkonec1"));
  });
  host.script("u2pdmfap", [&](formular& f) {
    auto& d = dynamic_cast<invoices::received::ui::u2pdmfap&>(f);
    type(d.field("QRETEZ"), "plyn");
    click(d.okButton());
  });
  host.script("u2vyde1", [&](formular& f) {
    // The title must name the invoice found by the search, which ties this screen to the current
    // row of the book.
    EXPECT_TRUE(f.windowTitle().contains(QStringLiteral("Plyn"))) << f.windowTitle().toStdString();
    f.release();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  // Guards the end() - 4 below, which would be undefined on a shorter list. Screens opened before
  // the menu, such as the login, are left out of the comparison.
  ASSERT_GE(host.opened.size(), 4u);
  EXPECT_EQ(std::vector<QString>(host.opened.end() - 4, host.opened.end()),
            (std::vector<QString>{"u17menu", "a17fakt", "u2pdmfap", "u2vyde1"}));
  EXPECT_TRUE(host.unscripted.empty());
}

}  // namespace

namespace {

TEST_F(InvoiceRegisterFromTheMenu, AddAnInvoiceWithItsSupplierAndSeeItInTheBookAndTheJournal) {
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    click(menu.command("cmdFaktury"));
    menu.end();
  });
  host.script("a17fakt", [&](formular& f) {
    auto& frame = dynamic_cast<invoices::received::ui::a17fakt&>(f);
    auto* page = dynamic_cast<invoices::received::ui::ReceivedPage*>(frame.page(1));
    ASSERT_NE(page, nullptr);
    // The rate has to be set before the entry form divides a total into base and tax.
    s().values().set("Qsazba2", 21);
    db::Table& partners = s().data().get("adresys");
    partners.appendBlank();
    partners.set("dodavatel", Decimal(7));
    partners.set("firma", std::string("Elektrárny a.s."));
    partners.set("bic", std::string("KOMBCZPP"));
    ASSERT_TRUE(partners.commit().ok);
    click(page->buttonNamed("Buttonappend1"));
    EXPECT_EQ(page->grid()->model()->rowCount(), 1);
    click(frame.findChild<QPushButton*>("Buttonkonec1"));
  });
  host.script("a17fap", [&](formular& f) {
    auto& e = dynamic_cast<invoices::received::ui::a17fap&>(f);
    // Opens crm1, whose script moves the partner table to supplier 7; the form then takes the
    // supplier from there.
    click(e.buttonNamed("cmdDodavatel"));
    // A total with tax included: at 21 % it divides into 1210 / 1.21 = 1000 base and 210 tax, the
    // two amounts checked in the book at the end.
    type(e.field("txtCelkem23"), "1210");
    dialogs.expect("Chceš rozúčtovat ?", Icon::Question, {kYes, kNo, kCancel}, kNo);
    click(e.buttonNamed("cmdUlozit"));
    click(e.buttonNamed("cmdKonec"));
  });
  host.script("crm1", [&](formular& f) {
    db::Table& partners = s().data().get("adresys");
    partners.setOrder("dodavatel");
    // The record found here is the user's choice, so the table must stand on it before the form is
    // released.
    ASSERT_TRUE(partners.seek(db::Value(Decimal(7)), true));
    f.release();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_TRUE(host.unscripted.empty());
  // What the program stored, read afresh from the firm's files.
  db::Workspace ws;
  // A separate workspace opens the files anew, so values that the program merely held in memory
  // and never wrote would not be seen.
  db::Table& book = ws.open(data::tableFile(*data::Catalogue::instance().find("dofa"), root / "P1"), "dofa");
  ASSERT_TRUE(book.goTop());
  EXPECT_EQ(book.number("castka23"), Decimal(1000));
  EXPECT_EQ(book.number("dandph23"), Decimal(210));
  EXPECT_EQ(text::trim(book.text("predmet")), "Elektrárny a.s.");
  const std::string key(text::trim(book.text("vazkli")));
  // Without this check an empty key in the book would match empty keys in the journal and the loop
  // below would prove nothing.
  EXPECT_FALSE(key.empty());
  EXPECT_FALSE(book.skip(1));
  db::Table& journal = ws.open(data::tableFile(*data::Catalogue::instance().find("denik"), root / "P1"), "denik");
  int rows = 0;
  for (bool ok = journal.goTop(); ok; ok = journal.skip(1)) {
    EXPECT_EQ(text::trim(journal.text("vazkli")), key);
    ++rows;
  }
  // One invoice gives two journal rows, both carrying the key of the book's row.
  EXPECT_EQ(rows, 2);
}

}  // namespace
