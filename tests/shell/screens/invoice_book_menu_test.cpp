// The invoice books as a user reaches them through the program's own links:
// the register's detailed search on its received and issued pages and the
// outputs menu's two books, each through its conditions to its book screen,
// and the menu's customers' ledger to a partner's detail.
#include <QLabel>
#include <QPushButton>

#include "data/open.h"
#include "invoices/received/screens/invoice_register.h"
#include "ledger/screens/book_conditions_form.h"
#include "ledger/screens/book_screen.h"
#include "ledger/screens/partner_detail_screen.h"
#include "ledger/screens/partner_ledger_screen.h"
#include "outputs/partner_numbers.h"
#include "outputs/screens/output_menu.h"
#include "program_fixture.h"
#include "shell/installation_settings.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/program.h"
#include "statements/screens/statement_files.h"
#include "statements/screens/statements_screen.h"
#include "ledger/book_conditions.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

using namespace obr;
using namespace obr::shell::ui;
using obr::ui::formular;

namespace {

// Walks the program from the main menu to the invoice books and the customers' ledger, with
// scripts in place of the user. The helpers conditions and bookScreen queue one script per call,
// and scripts for the same screen are used in the order they were queued, so their calls must
// follow the order of the clicks. Screens pass their data on through the session: conditions as
// named values, computed rows in the work table soubor. After runProgram the tests compare the
// tail of the host's opened screens with the expected path and check that no script is left
// waiting.
class InvoiceBooksFromTheMenu : public test::ProgramTest {
 protected:
  InvoiceBooksFromTheMenu() {
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
    addUsers();
    // Captures only this, because the script runs in runProgram, long after the constructor has
    // returned.
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }
  // The installation ivb, whose own conditions some openers show.
  void customerIvb() {
    // Call it before runProgram. The settings are loaded first and only the customer is changed,
    // so the rest is saved back as it was.
    shell::SettingsResult r = shell::loadOrCreateSettings(root);
    ASSERT_TRUE(r.ok) << r.error;
    r.settings.customer = outputs::kCustomerIvb;
    // saveSettings returns its error as text; an empty text means that the file was written.
    ASSERT_EQ(shell::saveSettings(root, r.settings), "");
  }
  // The conditions, accepted; `check` sees the values they open with.
  void conditions(ledger::Book book, const std::function<void()>& check = {}, const char* form = "eipdmfap") {
    // The book and check are captured by value, since the script runs after this call has
    // returned. The parameter form is the screen name to answer; inside the script the same word
    // means the screen itself.
    host.script(form, [this, book, check](formular& f) {
      auto& form = dynamic_cast<ledger::ui::eipdmfap&>(f);
      EXPECT_EQ(form.book(), book);
      // Without a check the function is empty, and calling an empty std::function throws. It runs
      // before accepted(), so it can also change the conditions that the book is computed from.
      if (check) check();
      form.accepted();
    });
  }
  // The book screen, left by the button named.
  void bookScreen(ledger::Book book, const char* leave, std::size_t rows) {
    // The book decides the screen name: eivyfa1v for the issued one, eivyfa1p for the received
    // one. The pointer leave is copied but its text is not, so pass a string literal.
    host.script(book == ledger::Book::Issued ? "eivyfa1v" : "eivyfa1p", [this, leave, rows, book](formular& f) {
      auto& screen = dynamic_cast<ledger::ui::InvoiceBookScreen&>(f);
      EXPECT_EQ(screen.book(), book);
      // Counts the visible records of the work table, so rows that a condition hides are left out.
      EXPECT_EQ(s().data().get("soubor").countVisible(), rows);
      EXPECT_TRUE(screen.buttonNamed("cmdDphSuma")->isEnabled());
      click(screen.buttonNamed(leave));
    });
  }
  void addDocument(const char* book, long long n) {
    // Works on the running session's table, which is why the tests call it from inside a screen's
    // script and not before runProgram, as rows stored on disk would be.
    db::Table& t = data::firmTable(s(), book);
    t.appendBlank();
    t.set("porci", Decimal(n));
    t.set("blok", std::string("1"));
    t.set("zpupla", std::string("U"));
    t.set("datvy", s().today());
    t.set("castka", Decimal(100));
    ASSERT_TRUE(t.commit().ok);
  }
};

TEST_F(InvoiceBooksFromTheMenu, TheRegistersDetailedSearchOnBothPages) {
  host.script("u17menu", [&](formular& f) {
    click(dynamic_cast<u17menu&>(f).command("cmdFaktury"));
    dynamic_cast<u17menu&>(f).end();
  });
  host.script("a17fakt", [&](formular& f) {
    auto& frame = dynamic_cast<invoices::received::ui::a17fakt&>(f);
    addDocument("dofa", 1);
    addDocument("odfa", 7);
    auto* received = frame.page(1);
    ASSERT_TRUE(received->buttonNamed("Button2")->isEnabled());
    // This one click plays both received rounds, conditions and book twice, and returns after
    // "Konec" in the second book.
    click(received->buttonNamed("Button2"));
    // The issued page is brought forward before its button is used, as a user would do it.
    frame.showTab(2);
    auto* issued = frame.page(2);
    ASSERT_TRUE(issued->buttonNamed("Button2")->isEnabled());
    click(issued->buttonNamed("Button2"));
    frame.finish();
  });
  // Received: the book, "Návrat" back to the conditions with their values, the book again, "Konec".
  conditions(ledger::Book::Received, [this] { s().values().set("qporcido", 5); });
  bookScreen(ledger::Book::Received, "cmdNavrat", 1);
  conditions(ledger::Book::Received, [this] { EXPECT_EQ(s().values().number("qporcido"), Decimal(5)); });
  bookScreen(ledger::Book::Received, "cmdKonec", 1);
  // The received rounds left 5 in qporcido, below the issued document's number 7; 999999 takes
  // that document in.
  conditions(ledger::Book::Issued, [this] { s().values().set("qporcido", 999999); });
  bookScreen(ledger::Book::Issued, "cmdKonec", 1);
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(host.unscripted.empty());
  // Only the last eight names are compared, so the screens opened before the main menu do not
  // matter here.
  const std::vector<QString> tail(host.opened.end() - 8, host.opened.end());
  EXPECT_EQ(tail, (std::vector<QString>{"u17menu", "a17fakt", "eipdmfap", "eivyfa1p", "eipdmfap", "eivyfa1p",
                                        "eipdmfap", "eivyfa1v"}));
}

TEST_F(InvoiceBooksFromTheMenu, TheOutputsMenusTwoBooks) {
  host.script("u17menu", [&](formular& f) {
    click(dynamic_cast<u17menu&>(f).command("cmdVystupy"));
    dynamic_cast<u17menu&>(f).end();
  });
  host.script("e17menu", [&](formular& f) {
    auto& outputs = dynamic_cast<outputs::ui::e17menu&>(f);
    addDocument("dofa", 1);
    addDocument("odfa", 7);
    // The book command is reached in steps, cmdFaktury and then cmdPrijate. For the second book
    // cmdVystavene is enough, with no new click on cmdFaktury.
    click(outputs.command("cmdFaktury"));
    click(outputs.command("cmdPrijate"));
    ASSERT_TRUE(outputs.command("cmdKnihaPrijatych")->isEnabled());
    click(outputs.command("cmdKnihaPrijatych"));
    click(outputs.command("cmdVystavene"));
    ASSERT_TRUE(outputs.command("cmdKnihaVystavenych")->isEnabled());
    click(outputs.command("cmdKnihaVystavenych"));
    click(outputs.command("cmdKonec"));
  });
  // Queued in the order of the clicks above: the received pair first, then the issued one.
  conditions(ledger::Book::Received);
  bookScreen(ledger::Book::Received, "cmdKonec", 1);
  conditions(ledger::Book::Issued);
  bookScreen(ledger::Book::Issued, "cmdKonec", 1);
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_EQ(host.waiting(), 0u);
  const std::vector<QString> tail(host.opened.end() - 6, host.opened.end());
  EXPECT_EQ(tail, (std::vector<QString>{"u17menu", "e17menu", "eipdmfap", "eivyfa1p", "eipdmfap", "eivyfa1v"}));
}

// The installation ivb sees the partner-codes conditions from the outputs
// menu and the register's issued page, the standard ones from its received
// page; each runs the standard computation, whose book screen shows the codes.
TEST_F(InvoiceBooksFromTheMenu, TheInstallationIvbsOwnConditions) {
  // Must come before runProgram, so that the program starts with this customer in its settings.
  customerIvb();
  host.script("u17menu", [&](formular& f) {
    // The register is visited before the outputs menu, and the scripts queued below depend on that
    // order.
    click(dynamic_cast<u17menu&>(f).command("cmdFaktury"));
    click(dynamic_cast<u17menu&>(f).command("cmdVystupy"));
    dynamic_cast<u17menu&>(f).end();
  });
  host.script("a17fakt", [&](formular& f) {
    auto& frame = dynamic_cast<invoices::received::ui::a17fakt&>(f);
    addDocument("dofa", 1);
    addDocument("odfa", 7);
    click(frame.page(1)->buttonNamed("Button2"));
    frame.showTab(2);
    click(frame.page(2)->buttonNamed("Button2"));
    frame.finish();
  });
  host.script("e17menu", [&](formular& f) {
    auto& outputs = dynamic_cast<outputs::ui::e17menu&>(f);
    click(outputs.command("cmdFaktury"));
    click(outputs.command("cmdPrijate"));
    click(outputs.command("cmdKnihaPrijatych"));
    click(outputs.command("cmdKonec"));
  });
  // The form name tells the openers apart: the received page gets the default eipdmfap, while the
  // issued page and the outputs menu get eipdmfape.
  conditions(ledger::Book::Received);
  bookScreen(ledger::Book::Received, "cmdKonec", 1);
  conditions(ledger::Book::Issued, [this] { s().values().set("qare9", std::string("CZ0100")); }, "eipdmfape");
  // The standard computation reads no partner code: the document stays.
  host.script("eivyfa1v", [this](formular& f) {
    auto* shown = f.findChild<QLabel*>("lblAreHodnota");
    ASSERT_NE(shown, nullptr);
    // isHidden() looks at the label's own state, where isVisible() would also depend on its parent
    // windows being shown.
    EXPECT_FALSE(shown->isHidden());
    EXPECT_EQ(shown->text(), QStringLiteral("CZ0100"));
    EXPECT_EQ(s().data().get("soubor").countVisible(), 1u);
    click(dynamic_cast<ledger::ui::InvoiceBookScreen&>(f).buttonNamed("cmdKonec"));
  });
  conditions(ledger::Book::Received, {}, "eipdmfape");
  bookScreen(ledger::Book::Received, "cmdKonec", 1);
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(host.unscripted.empty());
  // The path has nine screens from u17menu on; the last eight begin with a17fakt.
  const std::vector<QString> tail(host.opened.end() - 8, host.opened.end());
  EXPECT_EQ(tail, (std::vector<QString>{"a17fakt", "eipdmfap", "eivyfa1p", "eipdmfape", "eivyfa1v", "e17menu",
                                        "eipdmfape", "eivyfa1p"}));
}

// The statements leave their file's path in `Qtext`, which the issued
// book's conditions show as the partner's name; a partner an earlier picker
// chose stays in `Qodb`. The outputs menu's book starts without a partner
// condition and lists the invoices; a partner chosen then that has no
// document empties the book with a message saying why.
TEST_F(InvoiceBooksFromTheMenu, TheIssuedBookAfterTheStatementsListsTheInvoices) {
  host.script("u17menu", [&](formular& f) {
    click(dynamic_cast<u17menu&>(f).command("cmdVystupy"));
    dynamic_cast<u17menu&>(f).end();
  });
  host.script("e17menu", [&](formular& f) {
    auto& outputs = dynamic_cast<outputs::ui::e17menu&>(f);
    addDocument("odfa", 7);
    addDocument("odfa", 8);
    // Both leftovers are planted before the book is opened: the partner number here, the path by
    // the visit to the statements that follows.
    s().values().set("Qodb", 5);  // a partner chosen in a picker earlier
    click(outputs.command("cmdVykazy"));
    click(outputs.command("cmdZaverka"));
    // Proves that the path really is in the value; without it, finding Qtext empty later would
    // show nothing. The text is raised to upper case so that the letter case of the path does not
    // matter.
    EXPECT_NE(text::upper(s().values().text("qtext")).find("VYKAZ.ROZ"), std::string::npos)
        << s().values().text("qtext");
    click(outputs.command("cmdFaktury"));
    click(outputs.command("cmdVystavene"));
    click(outputs.command("cmdKnihaVystavenych"));
    click(outputs.command("cmdKonec"));
  });
  host.script("vybcestb", [](formular& f) { click(dynamic_cast<statements::ui::vybcestb&>(f).okButton()); });
  host.script(statements::ui::kStatementsScreen,
              [](formular& f) { click(dynamic_cast<statements::ui::E17VYKAZ&>(f).returnButton()); });
  // Opening the book's conditions has to clear both values: the number to 0 and the name to blank.
  conditions(ledger::Book::Issued, [this] {
    EXPECT_EQ(s().values().number("Qodb"), Decimal(0));
    EXPECT_EQ(text::trim(s().values().text("Qtext")), "");
  });
  // Documents 7 and 8 are both listed. Leaving by "Návrat" brings the conditions up again for the
  // second round, which chooses a partner.
  bookScreen(ledger::Book::Issued, "cmdNavrat", 2);
  conditions(ledger::Book::Issued, [this] {
    // addDocument sets no partner, so neither document belongs to partner 5 and the second book
    // comes out with no visible row.
    s().values().set("Qodb", 5);
    s().values().set("Qtext", std::string("Gama s.r.o."));
  });
  // Expected before the run, because the message comes up inside it; dialogs.done() at the end
  // confirms that it was shown.
  dialogs.expect(ledger::emptiedByPartnerMessage(5), Icon::Information, {kOk}, kOk);
  host.script("eivyfa1v", [this](formular& f) {
    EXPECT_EQ(s().data().get("soubor").countVisible(), 0u);
    click(dynamic_cast<ledger::ui::InvoiceBookScreen&>(f).buttonNamed("cmdKonec"));
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(dialogs.done());
}

}  // namespace

// The customers' ledger from the outputs menu: the conditions, the ledger
// over the computed work table, a line's unpaid documents in the detail,
// "Konec" there and "Návrat" in the ledger: the conditions again.
TEST_F(InvoiceBooksFromTheMenu, TheCustomersLedgerToItsDetailAndBack) {
  host.script("u17menu", [&](formular& f) {
    click(dynamic_cast<u17menu&>(f).command("cmdVystupy"));
    dynamic_cast<u17menu&>(f).end();
  });
  host.script("e17menu", [&](formular& f) {
    auto& outputs = dynamic_cast<outputs::ui::e17menu&>(f);
    db::Table& partners = outputs::addressBook(s());
    partners.appendBlank();
    // The documents below carry the same number 1 in dodal, which ties them to this partner.
    partners.set("dodavatel", Decimal(1));
    partners.set("firma", std::string("Beta a.s."));
    ASSERT_TRUE(partners.commit().ok);
    for (long long n : {7, 8}) {
      db::Table& t = data::firmTable(s(), "odfa");
      t.appendBlank();
      t.set("dodal", Decimal(1));
      t.set("porci", Decimal(n));
      t.set("blok", std::string("1"));
      t.set("zpupla", std::string("U"));
      t.set("predmet", std::string("Beta a.s."));
      t.set("datvy", s().today().addDays(-20));
      t.set("datspl", s().today().addDays(-10));
      // Both documents were issued 20 days ago and due 10 days ago. Number 8 was paid 12 days ago,
      // two days before its due date; number 7 has no payment date, so it alone is left for the
      // detail of unpaid documents.
      if (n == 8) t.set("datzapl", s().today().addDays(-12));
      t.set("castka", Decimal(100));
      ASSERT_TRUE(t.commit().ok);
    }
    click(outputs.command("cmdFaktury"));
    click(outputs.command("cmdVystavene"));
    ASSERT_TRUE(outputs.command("cmdSaldoOdberatelu")->isEnabled());
    click(outputs.command("cmdSaldoOdberatelu"));
    click(outputs.command("cmdKonec"));
  });
  // First of two scripts for this screen: it confirms the conditions. The second, queued further
  // down, answers the return from the ledger and goes back.
  host.script("eipmdhv1", [&](formular& f) { click(f.findChild<QPushButton*>("Buttonok1")); });
  host.script("eivydhv", [&](formular& f) {
    auto& ledger = dynamic_cast<ledger::ui::PartnerLedgerScreen&>(f);
    // Two documents but one partner, so the ledger has a single line.
    EXPECT_EQ(s().data().get("soubor").countVisible(), 1u);
    click(ledger.buttonNamed("cmdDetailNezapl"));
    // The click returns after the detail has closed, and its work table soubor1 must be closed
    // with it, while the ledger goes on with soubor.
    EXPECT_FALSE(s().data().isOpen("soubor1"));
    click(ledger.buttonNamed("cmdNavrat"));
  });
  host.script("eivydhv1", [&](formular& f) {
    auto& detail = dynamic_cast<ledger::ui::eivydhv1&>(f);
    // Only document 7 is listed; the paid number 8 is left out.
    EXPECT_EQ(s().data().get("soubor1").countVisible(), 1u);
    EXPECT_EQ(s().values().number("Qserad"), Decimal(2));
    click(detail.buttonNamed("cmdKonec"));
  });
  host.script("eipmdhv1", [&](formular& f) { click(f.findChild<QPushButton*>("Buttonnavrat1")); });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(host.unscripted.empty());
  const std::vector<QString> tail(host.opened.end() - 5, host.opened.end());
  EXPECT_EQ(tail, (std::vector<QString>{"e17menu", "eipmdhv1", "eivydhv", "eivydhv1", "eipmdhv1"}));
}
