// The invoice register's export and import buttons with the program's links:
// each opens the transfer screen with its direction and its book, and a
// user's import of transferred received invoices from the menu to the books.
#include <QPushButton>

#include "data/open.h"
#include "exchange/issued_import.h"
#include "exchange/screens/import_preview.h"
#include "exchange/screens/transfer_screen.h"
#include "exchange/transfer_set.h"
#include "invoices/received/screens/invoice_register.h"
#include "program_fixture.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/text.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/program.h"

using namespace obr;
using namespace obr::shell::ui;
using obr::ui::formular;

namespace {

namespace received = invoices::received::ui;

// Follows the register's export and import buttons into the transfer screen, and one import on to
// the stored books. The constructor prepares firm P1 and the login script, and toRegister adds the
// menu script that opens the register. The first test records the session's state at each opening
// of the transfer screen and compares the records after the run. The second writes a transfer file
// before the program starts, lets scripts answer the screens, and reads the firm's files
// afterwards.
class InvoiceTransferFromTheMenu : public test::ProgramTest {
 protected:
  InvoiceTransferFromTheMenu() {
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
    addUsers();
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }
  // The menu opens the register, the customer edition `customer` set before.
  void toRegister(int customer = 0) {
    // The script runs long after toRegister has returned, so customer is captured by value; a
    // reference would dangle by then.
    host.script("u17menu", [this, customer](formular& f) {
      auto& menu = dynamic_cast<u17menu&>(f);
      // Set before the click, because the register opens within that click and would otherwise be
      // built under the former value.
      s().values().set("qmain", customer);
      click(menu.command("cmdFaktury"));
      menu.end();
    });
  }
  static QPushButton* button(received::a17fakt& frame, int tab, const char* name) {
    // Tabs are numbered from 1 here. A tab without a page gives null, which the caller has to
    // check before using the button.
    received::RegisterPage* page = frame.page(tab);
    return page ? page->buttonNamed(name) : nullptr;
  }
};

TEST_F(InvoiceTransferFromTheMenu, EveryTransferButtonOpensTheTransferScreenOnItsBook) {
  toRegister();
  // A snapshot taken while the transfer screen is open; the state may change once the screen
  // closes, so it cannot be read after the run.
  struct Seen {
    bool exporting;
    std::string book;
    bool copiesOpen;
  };
  std::vector<Seen> seen;
  struct Press {
    int tab;
    const char* name;
    const char* caption;
  };
  // The order matters: entry i is pressed as the i-th button and compared with expected[i]. Tabs 1
  // and 3 belong to the received book dofa, tabs 2 and 4 to the issued book odfa, yet both exports
  // are expected on odfa.
  const Press presses[] = {{1, "Button1", "&Export faktur"}, {1, "Button5", "&Import faktur"},
                           {3, "Button5", "&Import"},         {2, "Button1", "&Export faktur"},
                           {2, "Button5", "&Import faktur"},  {4, "Button5", "&Import faktur"}};
  // Queues six scripts under one name, one for each press, since a script serves a single opening
  // of its screen.
  for (std::size_t i = 0; i < std::size(presses); ++i)
    host.script("vybcest1", [&](formular& f) {
      // No table may be selected, so a null pointer is recorded as an empty alias, which then
      // fails the comparison instead of crashing.
      const db::Table* current = s().data().selected();
      seen.push_back({s().values().logical("Qexport"), current ? current->alias() : std::string(),
                      s().data().isOpen("odfapr1") || s().data().isOpen("odfapr")});
      if (seen.back().exporting) {
        // The issued book at its first row.
        EXPECT_EQ(data::firmTable(s(), "odfa").recno(), 1);
      }
      // Leaves the transfer screen without transferring anything; control returns to the loop in
      // the register's script, which goes on to the next button.
      dynamic_cast<exchange::ui::vybcest1&>(f).cancelButton()->click();
    });
  host.script("a17fakt", [&](formular& f) {
    auto& frame = dynamic_cast<received::a17fakt&>(f);
    db::Table& odfa = data::firmTable(s(), "odfa");
    for (long long n : {1LL, 2LL}) {
      odfa.appendBlank();
      odfa.set("porci", Decimal(n));
      odfa.set("blok", std::string("1"));
      odfa.set("zpupla", std::string("U"));
    }
    ASSERT_TRUE(odfa.commit().ok);
    // Leaves the issued book on row 2, so that finding it on row 1 in the transfer screen proves
    // that the export moved it there.
    odfa.goBottom();
    for (const Press& p : presses) {
      QPushButton* b = button(frame, p.tab, p.name);
      ASSERT_NE(b, nullptr) << p.tab << " " << p.name;
      EXPECT_EQ(b->text(), QString::fromUtf8(p.caption)) << p.tab;
      // A click on a disabled button does nothing in Qt, so without this check a missing opening
      // would show up only later, as a wrong number of records.
      ASSERT_TRUE(b->isEnabled()) << p.tab << " " << p.name;
      // Work copies left open by an earlier transfer are closed before an import.
      const data::TableSpec* work = data::Catalogue::instance().find("odfapr1");
      // Puts the work copy back before each press. An export leaves it open, so after press 0
      // nothing is opened again; the import at press 1 closes it, so it is reopened for press 2.
      if (!s().data().isOpen("odfapr1")) s().data().open(data::tableFile(*work, s().firmFolder()), "odfapr1");
      b->click();
    }
    click(frame.findChild<QPushButton*>("Buttonkonec1"));
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  // The sizes must agree before the loop below uses the same index for both lists.
  ASSERT_EQ(seen.size(), std::size(presses));
  const Seen expected[] = {{true, "odfa", true},   {false, "dofa", false}, {false, "dofa", false},
                           {true, "odfa", true},   {false, "odfa", false}, {false, "odfa", false}};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].exporting, expected[i].exporting) << i;
    EXPECT_EQ(seen[i].book, expected[i].book) << i;
    EXPECT_EQ(seen[i].copiesOpen, expected[i].copiesOpen) << i;
  }
}

// A user imports a supplier's transferred invoices: the register, "Import
// faktur", the folder, the selection as offered, the preview, no print, yes.
TEST_F(InvoiceTransferFromTheMenu, ReceivedInvoicesAreImportedFromTheRegister) {
  const std::filesystem::path folder = dir / "prenos";
  std::filesystem::create_directories(folder);
  const Date day = Date::ymd(2026, 3, 10);
  {
    // The block limits the life of this workspace: the transfer file is opened exclusively and has
    // to be released before the program imports from it.
    db::Workspace ws;
    // Path and fields come from the exchange code itself, so the file has the name and layout that
    // belong to this transfer table.
    db::Table& t = ws.create(exchange::transferPath(exchange::TransferTable::Rows, folder),
                             exchange::transferFields(exchange::TransferTable::Rows), "w",
                             db::OpenMode{.exclusive = true, .buffered = true});
    auto row = [&](const std::string& vars, const char* kind, long long base, const char* md, const char* dal) {
      t.appendBlank();
      // The sender's number, the same on each row. The import does not keep it: the invoices end
      // up as 1 and 2 in the firm's book.
      t.set("porci", Decimal(700));
      t.set("blok", std::string("1"));
      t.set("zpupla", std::string("P"));
      t.set("druhvyd", std::string(kind));
      t.set("vars", vars);
      t.set("datum", day);
      t.set("predmet", std::string("Energie a.s."));
      // Amounts are built from hundredths: a base of 1000 gives 100000 units, that is 1000.00, and
      // a tax of 1000 * 21 = 21000 units, that is 210.00.
      t.set("castka23", Decimal::fromUnits(base * 100, 2));
      t.set("dandph23", Decimal::fromUnits(base * 21, 2));
      t.set("md", std::string(md));
      t.set("dal", std::string(dal));
    };
    row("E1", "S", 1000, "501.00", "");
    row("E1", "Z", 1000, "501.00", "321.00");
    row("E2", "S", 500, "501.00", "");
    // The debit account differs from the 501.00 of this invoice's S row on purpose. The journal is
    // expected to show 502.00, so the posting must come from the Z row.
    row("E2", "Z", 500, "502.00", "321.00");
    ASSERT_TRUE(t.commit().ok);
  }
  toRegister();
  host.script("a17fakt", [&](formular& f) {
    auto& frame = dynamic_cast<received::a17fakt&>(f);
    db::Table& kinds = data::firmTable(s(), "doklady");
    kinds.appendBlank();
    kinds.set("druh", std::string("FD"));
    // The debit account for tax, taken from the document kind FD and not from the transfer file.
    // It must be stored before the import is started, and it returns in the journal as
    // 343.11/321.00.
    kinds.set("pmddph", std::string("343.11"));
    ASSERT_TRUE(kinds.commit().ok);
    click(button(frame, 1, "Button5"));
    click(frame.findChild<QPushButton*>("Buttonkonec1"));
  });
  host.script("vybcest1", [&](formular& f) {
    auto& screen = dynamic_cast<exchange::ui::vybcest1&>(f);
    EXPECT_EQ(f.windowTitle().toStdString(), "Výběr adresáře pro import dat");
    // The folder answer is queued first, because the find button asks for it during its click.
    dialogs.fileAnswers.push_back(folder.string());
    click(screen.findButton());
    click(screen.okButton());
  });
  host.script("u2vybint", [&](formular& f) { click(dynamic_cast<exchange::ui::u2vybint&>(f).okButton()); });
  host.script("u2denahr", [&](formular& f) {
    // The preview lists the transferred rows, not the invoices: two invoices with an S and a Z row
    // each make 4.
    EXPECT_EQ(dynamic_cast<exchange::ui::u2denahr&>(f).grid()->model()->rowCount(), 4);
    click(f.findChild<obr::ui::buttonkonec*>());
  });
  // The order of the questions is print first, then posting. No to the first skips the print, and
  // Yes to the second lets the import write to the books.
  dialogs.expect(exchange::kPrintQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  dialogs.expect(exchange::kPostQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_TRUE(host.unscripted.empty());

  db::Workspace ws;
  db::Table& dofa = ws.open(data::tableFile(*data::Catalogue::instance().find("dofa"), root / "P1"), "dofa", db::OpenMode{.readOnly = true});
  std::vector<std::string> books;
  for (bool ok = dofa.goTop(); ok; ok = dofa.skip(1))
    books.push_back(std::string(text::trim(dofa.text("vars"))) + " " + dofa.number("porci").toString() + " " +
                    dofa.number("castka23").toString());
  // Each entry joins symbol, newly given number and base, so "E1 1 1000" is invoice E1 stored as
  // number 1 with 1000.
  EXPECT_EQ(books, (std::vector<std::string>{"E1 1 1000", "E2 2 500"}));
  db::Table& denik = ws.open(data::tableFile(*data::Catalogue::instance().find("denik"), root / "P1"), "denik", db::OpenMode{.readOnly = true});
  std::vector<std::string> rows;
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1))
    rows.push_back(std::string(text::trim(denik.text("druhdok"))) + std::string(text::trim(denik.text("cisdokl"))) +
                   " " + std::string(text::trim(denik.text("md"))) + "/" + std::string(text::trim(denik.text("dal"))) +
                   " " + denik.number("castka").toString());
  // Each invoice yields a base row and a tax row: 1000 with 210, and 500 with 105, which is 21 %
  // of each base. The text before the accounts joins document kind and number, as in FD1.
  EXPECT_EQ(rows, (std::vector<std::string>{"FD1 501.00/321.00 1000", "FD1 343.11/321.00 210", "FD2 502.00/321.00 500",
                                            "FD2 343.11/321.00 105"}));
}

}  // namespace
