// The single customers' imports as the program links them: kestap's
// "Import z DMS" through the dealer file choice, zitar's "Import faktur"
// through the invoice text, ipra's "Import faktur pro saldo" of the outputs menu.
#include <QPushButton>

#include <fstream>

#include "data/open.h"
#include "exchange/sales_takeover.h"
#include "exchange/screens/customer_imports.h"
#include "exchange/screens/transfer_screen.h"
#include "invoices/issued/customers.h"
#include "invoices/issued/dms_import.h"
#include "invoices/received/screens/invoice_register.h"
#include "outputs/screens/output_menu.h"
#include "program_fixture.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/text.h"
#include "shell/screens/login_screens.h"
#include "shell/screens/main_menu.h"
#include "shell/screens/program.h"
#include "support/shell_command.h"

using namespace obr;
using namespace obr::shell::ui;
using obr::ui::formular;

namespace {

namespace received = invoices::received::ui;

// Each test chooses a customer number, which decides the import buttons on offer, then follows
// that import through its forms. Helpers queue the menu and register scripts, and issuedRows()
// counts what reached the firm's file once the program has ended.
class CustomerImportsFromTheMenu : public test::ProgramTest {
 protected:
  CustomerImportsFromTheMenu() {
    addFirm("P1", {{"qfirma1", "Alfa s.r.o."}});
    addUsers();
    host.script("u2login", [this](formular& f) {
      auto& login = dynamic_cast<u2login&>(f);
      type(login.loginField(), test::kAdmin);
      type(login.passwordField(), test::kAdminPassword);
      click(login.logInButton());
    });
  }
  // The menu opens the register (or the outputs) for the customer edition.
  void fromMenu(int customer, const char* command = "cmdFaktury") {
    // customer and command are copied into the script, as fromMenu() has returned before the menu
    // opens.
    host.script("u17menu", [this, customer, command](formular& f) {
      auto& menu = dynamic_cast<u17menu&>(f);
      // The number must be set before the click, because the register or the outputs menu is
      // opened for the customer found there.
      s().values().set("qmain", customer);
      click(menu.command(command));
      menu.end();
    });
  }
  // One dealer invoice of one item, written by Python's dbf module as the dealer system writes it.
  std::string dealerFile() {
    // The row goes to the Python script as JSON, with dates and amounts written as text. Base
    // 100.00 and tax 21.00 make up one invoice.
    const std::filesystem::path json = dir.path() / "rows.json";
    std::ofstream(json) << R"({"rows": [{"dokl_pfx": "FV", "dokl_cis": "41", "dokl_druh": "F",
        "upkd": "10ABCDEFGHIJKLMN000", "zakzn_jmen": "Dvořák", "dokl_dat": "04.03.2026 00:00",
        "duzp_dat": "04.03.2026 00:00", "splat_dat": "18.03.2026 00:00", "zaklad_1": "100.00",
        "dph_1": "21.00"}]})";
    const std::filesystem::path file = dir.path() / "prodej.dbf";
    const std::filesystem::path writer =
        std::filesystem::path(OBRATIN_SOURCE_DIR) / "tests/invoices/issued/dms/write_dms.py";
    // The paths are quoted for the shell, so a folder with a space in its name still arrives as
    // one argument.
    const test::ShellOutcome r = test::runShell("/usr/bin/python3 " + test::shellQuoted(writer.string()) + " " +
                                                    test::shellQuoted(file.string()) + " " +
                                                    test::shellQuoted(json.string()),
                                                dir.path());
    // On failure the script's error output is shown, for example when Python has no dbf module.
    EXPECT_EQ(r.status, 0) << r.err;
    return file.string();
  }
  // The register's issued page, its "Import z DMS" clicked once for each choice.
  void dmsImports(int times) {
    host.script("a17fakt", [this, times](formular& f) {
      auto& frame = dynamic_cast<received::a17fakt&>(f);
      // The import needs an invoice kind to post by: kind 10 with its two accounts. It refers to
      // blok 3, so a row for that is added to bloky as well.
      db::Table& kinds = data::firmTable(s(), "u2druza");
      kinds.appendBlank();
      kinds.set("druh12", std::string("10"));
      kinds.set("md", std::string("311.00"));
      kinds.set("dal", std::string("604.00"));
      kinds.set("blok", std::string("3"));
      ASSERT_TRUE(kinds.commit().ok);
      db::Table& bloky = data::firmTable(s(), "bloky");
      bloky.appendBlank();
      bloky.set("blok", std::string("3"));
      ASSERT_TRUE(bloky.commit().ok);
      // Page 2 has to be shown first, since the next check asks whether its button is visible.
      frame.showTab(2);
      QPushButton* dms = frame.page(2)->buttonNamed("Button11");
      ASSERT_TRUE(dms->isVisible());
      ASSERT_TRUE(dms->isEnabled());
      // Each click opens one vybcest7, so times must equal the number of scripts the test queues
      // for that form.
      for (int i = 0; i < times; ++i) click(dms);
      click(frame.findChild<QPushButton*>("Buttonkonec1"));
    });
  }
  // Counts in a read-only workspace of its own, so the number comes from P1's file and is
  // independent of the program's session.
  std::size_t issuedRows() {
    db::Workspace ws;
    return static_cast<std::size_t>(
        ws.open(data::tableFile(*data::Catalogue::instance().find("odfa"), root / "P1"), "o",
                db::OpenMode{.readOnly = true})
            .recordCount());
  }
};

TEST_F(CustomerImportsFromTheMenu, KestapImportsTheDealerFileChosenInTheFileChoice) {
  const std::string file = dealerFile();
  fromMenu(invoices::kCustomerKestap);
  dmsImports(1);
  // The answer that findButton() receives in place of a real file dialog.
  dialogs.fileAnswers.push_back(file);
  host.script("vybcest7", [&](formular& f) {
    auto& c = dynamic_cast<exchange::ui::vybcest7&>(f);
    click(c.findButton());
    click(c.okButton());
  });
  // All three questions are answered yes, in the order listed. The closing message is expected
  // only after them.
  for (const std::string& q : {invoices::kDmsClear, invoices::kDmsLoad, invoices::kDmsAccounts})
    dialogs.expect(q, Icon::Question, {kYes, kNo, kCancel}, kYes);
  dialogs.expect(invoices::kDmsLoaded, Icon::Information, {kOk}, kOk);
  host.script("u2dmsview", [&](formular& f) { click(f.findChild<obr::ui::buttonkonec*>()); });
  host.script("u2datko", [&](formular& f) {
    // Without this, closing the form could raise a question that the test doesn't expect.
    f.setAskOnRelease(false);
    f.release();
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_TRUE(host.unscripted.empty());
  // One row in the dealer file, one issued invoice.
  EXPECT_EQ(issuedRows(), 1u);
}

TEST_F(CustomerImportsFromTheMenu, KestapStornoAndTheFolderAloneImportNothing) {
  fromMenu(invoices::kCustomerKestap);
  // Two clicks for the two scripts below: the first cancels the choice, the second confirms it
  // with no file chosen.
  dmsImports(2);
  host.script("vybcest7", [&](formular& f) { click(dynamic_cast<exchange::ui::vybcest7&>(f).cancelButton()); });
  dialogs.expect(invoices::kDmsNoFile, Icon::Information, {kOk}, kOk);
  host.script("vybcest7", [&](formular& f) { click(dynamic_cast<exchange::ui::vybcest7&>(f).okButton()); });
  // With no file picked only the folder remains, and opening it fails. Just the start of the
  // message is compared, leaving the reason after the colon open.
  dialogs.expectStarting("Soubor z DMS c:\\_dms\\out\\ nelze otevřít: ", Icon::Information, {kOk}, kOk);
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  // Neither way out may leave a row behind.
  EXPECT_EQ(issuedRows(), 0u);
}

TEST_F(CustomerImportsFromTheMenu, ZitarsImportOpensTheInvoiceText) {
  fromMenu(invoices::kCustomerZitar);
  host.script("a17fakt", [&](formular& f) {
    auto& frame = dynamic_cast<received::a17fakt&>(f);
    // This customer's import is Button5, where the dealer import uses Button11. dmsImports()
    // doesn't fit here, so the register gets its own script.
    QPushButton* b = frame.page(2)->buttonNamed("Button5");
    ASSERT_TRUE(b->isEnabled());
    click(b);
    click(frame.findChild<QPushButton*>("Buttonkonec1"));
  });
  host.script("vybcestf", [&](formular& f) {
    // Checked as the form opens, since it has to be there for an import and not for an export.
    EXPECT_FALSE(s().values().logical("Qexport"));
    click(dynamic_cast<exchange::ui::vybcestf&>(f).cancelButton());
  });
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  EXPECT_TRUE(host.unscripted.empty());
}

TEST_F(CustomerImportsFromTheMenu, IpraTakesItsInvoicesOverFromTheOutputsMenu) {
  // The takeover reads from a folder s1 beside the firm's, so a source table is built there with
  // the same fields as the firm's own odfa.
  std::filesystem::create_directories(root / "s1");
  {
    // The scope closes the new table before the program opens it.
    db::Workspace ws;
    db::Table& t = ws.create(root / "s1" / "odfa.dbf", data::Catalogue::instance().find("odfa")->fields, "w",
                             db::OpenMode{.exclusive = true, .buffered = true});
    t.appendBlank();
    t.set("vars", std::string("2026001"));
    t.set("porci", Decimal(1));
    ASSERT_TRUE(t.commit().ok);
  }
  fromMenu(exchange::kCustomerIpra, "cmdVystupy");
  host.script("e17menu", [&](formular& f) {
    auto& outputs = dynamic_cast<outputs::ui::e17menu&>(f);
    click(outputs.command("cmdFaktury"));
    // The outputs menu is walked down level by level: cmdImport is looked up only after cmdFaktury
    // and cmdVystavene have been clicked.
    click(outputs.command("cmdVystavene"));
    QAbstractButton* b = outputs.command("cmdImport");
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled());
    click(b);
    click(outputs.command("cmdKonec"));
  });
  dialogs.expect(exchange::kTakeoverQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  EXPECT_EQ(runProgram(s(), host, *errors, root), 0);
  // P1 had no issued invoices, so this single row is the one taken over from s1.
  EXPECT_EQ(issuedRows(), 1u);
}

}  // namespace
