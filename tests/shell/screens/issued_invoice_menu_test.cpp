// From the main menu to a printable issued invoice: the register, its issued
// page, "Vystavení faktury", the customer, two lines and "Konec" with the
// quick posting; what the book, the header, the lines and the journal hold
// afterwards, read from the firm's files.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "data/open.h"
#include "invoices/issued/screens/issued_page.h"
#include "invoices/issuing/screens/issuing_form.h"
#include "invoices/received/screens/invoice_register.h"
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

// Issues an invoice through the screens and checks what reaches the firm's files. The constructor
// prepares firm P1 and the login script; the test queues scripts for the menu, the register, the
// issuing form, the line dialog and the customer list before it starts the program. Control nests
// from the menu down to the line dialog and comes back the same way. The key read from the book's
// single row then links the header, the lines and the journal.
class IssuedInvoiceFromTheMenu : public test::ProgramTest {
 protected:
  IssuedInvoiceFromTheMenu() {
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
    addUsers();
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }

  // Types into a field of a form as the user does: the focus first, then the text.
  static void typeInto(formular& f, QLineEdit* field, const char* text) {
    // A widget receives focus only in the active window, and the events must be processed before
    // the text goes in, so that whatever the form does on entering the field happens first.
    f.activateWindow();
    field->setFocus();
    QApplication::processEvents();
    // With the old content selected, insert replaces it; otherwise the new text would be added to
    // a value already in the field.
    field->selectAll();
    field->insert(QString::fromUtf8(text));
  }
  // A line typed into the line dialog and written.
  void line(const char* text, const char* base) {
    // Queues one use of the dialog, so calling line twice prepares two openings in that order. The
    // pointers are copied into the script and must outlive the call, as string literals do.
    host.script("U2VYFA2PR", [text, base](formular& f) {
      auto& d = dynamic_cast<invoices::ui::u2vyfa2pr&>(f);
      typeInto(d, d.textField(), text);
      typeInto(d, d.baseField(), base);
      d.activateWindow();
      // Moving the focus on makes the base field lose it, so the form's handling of a finished
      // entry runs before the write. A click() made from code does not move the focus by itself.
      d.rateField()->setFocus();
      QApplication::processEvents();
      d.writeButton()->click();
    });
  }

  std::filesystem::path file(const char* alias) {
    return data::tableFile(*data::Catalogue::instance().find(alias), root / "P1");
  }
};

TEST_F(IssuedInvoiceFromTheMenu, ANewInvoiceWithTwoLinesIsStoredAndPostedAtKonec) {
  host.script("u17menu", [&](formular& f) {
    auto& menu = dynamic_cast<u17menu&>(f);
    click(menu.command("cmdFaktury"));
    menu.end();
  });
  host.script("a17fakt", [&](formular& f) {
    auto& frame = dynamic_cast<invoices::received::ui::a17fakt&>(f);
    SharedValues& v = s().values();
    // These shared values and the records below have to be in place before cmdVystaveni opens the
    // issuing form further down.
    v.set("Qrzapfak", true);
    v.set("Qsazba2", 21);
    db::Table& kinds = data::firmTable(s(), "doklady");
    // Whether FO is found or appended, the table ends up standing on that row, so the accounts set
    // below go to it and no second FO row arises. Raw field text is trimmed before the comparison.
    if (!kinds.locate([f = kinds.field("druh")](const db::Row& r) { return text::trim(r.raw(f)) == "FO"; })) {
      kinds.appendBlank();
      kinds.set("druh", std::string("FO"));
    }
    kinds.set("pmd", std::string("311.00"));
    kinds.set("pdal", std::string("602.00"));
    kinds.set("pmddph", std::string("311.00"));
    kinds.set("pdaldph", std::string("343.20"));
    ASSERT_TRUE(kinds.commit().ok);
    db::Table& partners = s().data().get("adresys");
    partners.appendBlank();
    partners.set("dodavatel", Decimal(7));
    partners.set("firma", std::string("Odběratel a.s."));
    ASSERT_TRUE(partners.commit().ok);
    // The tab widget counts from 0, while activeTab and page count from 1, so index 1 is page 2,
    // the issued invoices.
    frame.frameTabs()->setCurrentIndex(1);
    ASSERT_EQ(frame.activeTab(), 2);
    auto* page = dynamic_cast<invoices::issued::ui::IssuedPage*>(frame.page(2));
    ASSERT_NE(page, nullptr);
    click(page->buttonNamed("cmdVystaveni"));
    // The form has finished when the click returns, so its work table must be closed again and the
    // new invoice must already be in the grid.
    EXPECT_FALSE(s().data().isOpen("fsoub"));
    EXPECT_EQ(page->grid()->model()->rowCount(), 1);
    click(frame.findChild<QPushButton*>("Buttonkonec1"));
  });
  host.script("U18VYSTFA", [&](formular& f) {
    auto& form = dynamic_cast<invoices::ui::u18vystfa&>(f);
    click(form.buttonNamed("cmdOdberatel"));
    form.showPage(1);
    line("Šrouby", "1000");
    line("Montáž", "500");
    // The third script for the line dialog ends the entry. The single click on cmdPridat goes
    // through two written lines and then this end.
    host.script("U2VYFA2PR", [](formular& d) { dynamic_cast<invoices::ui::u2vyfa2pr&>(d).endButton()->click(); });
    click(form.buttonNamed("cmdPridat"));
    dialogs.expect(" Chceš zapsat novou fakturu? ", Icon::Question, {kYes, kNo, kCancel}, kYes);
    form.showPage(0);
    click(form.buttonNamed("cmdKonec"));
  });
  host.script("crm1", [&](formular& f) {
    db::Table& partners = s().data().get("adresys");
    // Leaves the partner table on customer 7, the record that the form reads once the list is
    // released; the number returns in the book as dodal.
    partners.locate([p = partners.field("dodavatel")](const db::Row& r) { return r.number(p) == Decimal(7); });
    f.release();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_TRUE(host.unscripted.empty());

  db::Workspace ws;
  db::Table& book = ws.open(file("odfa"), "odfa");
  ASSERT_TRUE(book.goTop());
  EXPECT_EQ(book.number("porci"), Decimal(1));
  // The sum of both lines, 1000 + 500 = 1500, with 21 % tax of 315.
  EXPECT_EQ(book.number("castka23"), Decimal(1500));
  EXPECT_EQ(book.number("dandph23"), Decimal(315));
  EXPECT_EQ(book.number("dodal"), Decimal(7));
  // In crowns, stamped with the user who stored it.
  EXPECT_EQ(std::string(text::trim(book.text("mena"))), "CZK");
  EXPECT_EQ(book.number("kurz"), Decimal(1));
  EXPECT_FALSE(std::string(text::trim(book.text("jmeno"))).empty());
  EXPECT_EQ(std::string(text::trim(book.text("jmeno"))), std::string(text::trim(s().values().text("qloginjm"))));
  EXPECT_FALSE(book.get("kdy").dateTime().isEmpty());
  const std::string symbol(text::trim(book.text("vars")));
  // Symbol and key must not be empty, since the journal rows are compared with them and two empty
  // texts would count as equal.
  ASSERT_FALSE(symbol.empty());
  const std::string block(text::trim(book.text("blok")));
  const std::string key(text::trim(book.text("vazkli")));
  ASSERT_FALSE(key.empty());
  EXPECT_FALSE(book.skip(1));
  db::Table& header = ws.open(file("faktury"), "faktury");
  ASSERT_TRUE(header.goTop());
  EXPECT_EQ(std::string(text::trim(header.text("vazkli"))), key);
  EXPECT_EQ(std::string(text::trim(header.text("o_nazev"))), "Odběratel a.s.");
  EXPECT_FALSE(header.skip(1));
  db::Table& lines = ws.open(file("faktury2"), "faktury2");
  std::vector<std::string> texts;
  for (bool ok = lines.goTop(); ok; ok = lines.skip(1)) {
    EXPECT_EQ(std::string(text::trim(lines.text("vazkli"))), key);
    texts.emplace_back(text::trim(lines.text("text")));
  }
  // The order of entry is checked along with the texts.
  EXPECT_EQ(texts, (std::vector<std::string>{"Šrouby", "Montáž"}));
  db::Table& journal = ws.open(file("denik"), "denik");
  std::vector<std::pair<std::string, Decimal>> rows;
  for (bool ok = journal.goTop(); ok; ok = journal.skip(1)) {
    EXPECT_EQ(std::string(text::trim(journal.text("vazkli"))), key);
    EXPECT_EQ(std::string(text::trim(journal.text("vars"))), symbol);
    EXPECT_EQ(std::string(text::trim(journal.text("blok"))), block);
    rows.emplace_back(std::string(text::trim(journal.text("dal"))), journal.number("castka"));
  }
  // The base is posted as one sum of 1500 and not line by line. The credit accounts 602.00 and
  // 343.20 are those set on the FO kind above.
  EXPECT_EQ(rows, (std::vector<std::pair<std::string, Decimal>>{{"602.00", Decimal(1500)}, {"343.20", Decimal(315)}}));
}

}  // namespace
