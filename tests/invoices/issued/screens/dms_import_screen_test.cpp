// "Import z DMS" of the issued page: the file choice opened by name, the
// import on the file it chose in this run, the transfer table's editable
// view and the date range.
#include "invoices/issued/screens/dms_import_screen.h"

#include <gtest/gtest.h>

#include <fstream>

#include "invoices/issued/customers.h"
#include "invoices/issued/dms_import.h"
#include "invoices/issued/screens/issued_page.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "support/firm_folder.h"
#include "support/shell_command.h"

namespace obr::invoices::issued::ui {
namespace {

using obr::ui::formular;

// Every test presses Button11 of the register's second page through withPage. The screens opened
// on the way are answered by scripts registered under their names, so a script has to be in place
// before the page is driven.
class DmsImportScreen : public ::testing::Test {
 protected:
  DmsImportScreen() {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("QsazbaN", 99);
    v.set("Qfakt2", false);
    v.set("Qprcifak", 0);
    v.set("qmain", obr::invoices::kCustomerKestap);
    v.set("qloginjm", std::string("NOVAK"));
    v.set("datod", Date::ymd(2024, 3, 1));
    v.set("datdo", Date::ymd(2024, 3, 31));
    for (const char* t : {"dofa", "odfa", "faktury", "faktury2", "denik", "doklady", "stredi", "dphroz2", "faparam"})
      firm.table(t);
    // Block 1 is the current row when the register opens, and block 3 is the one named by the
    // u2druza row below. The two differ so that the import test can tell the block given to the
    // invoice from the block left current.
    firm.add("bloky", {{{"blok", "1"}}, {{"blok", "3"}}});
    firm.add("u2druza", {{{"druh12", "10"}, {"md", "311.00"}, {"dal", "604.00"}, {"blok", "3"}}});
  }

  // One invoice of one item, written by Python's dbf module.
  std::string writeFile() {
    const std::filesystem::path json = files.path() / "rows.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement. Python
    // therefore finds a complete file when it is started below.
    std::ofstream(json) << R"({"rows": [{"dokl_pfx": "FV", "dokl_cis": "41", "dokl_druh": "F",
        "upkd": "10ABCDEFGHIJKLMN000", "zakzn_jmen": "Dvořák", "dokl_dat": "04.03.2024 00:00",
        "duzp_dat": "04.03.2024 00:00", "splat_dat": "18.03.2024 00:00", "zaklad_1": "100.00",
        "dph_1": "21.00"}]})";
    const std::filesystem::path file = files.path() / "prodej.dbf";
    const std::filesystem::path writer = std::filesystem::path(OBRATIN_SOURCE_DIR) / "tests/invoices/issued/dms/write_dms.py";
    const test::ShellOutcome r = test::runShell("/usr/bin/python3 " + test::shellQuoted(writer.string()) + " " +
                                                    test::shellQuoted(file.string()) + " " +
                                                    test::shellQuoted(json.string()),
                                                files.path());
    // A failed script is reported with its error output, but the path is returned all the same,
    // because a fatal assertion cannot be used in a function that returns a value.
    EXPECT_EQ(r.status, 0) << r.err;
    return file.string();
  }

  // The script is registered first and runs when the form is opened at the end. It holds drive by
  // reference, so it has to run before this method returns.
  void withPage(const std::function<void(IssuedPage&)>& drive, RegisterLinks links) {
    host.script("a17fakt", [&](formular& f) {
      auto& frame = dynamic_cast<a17fakt&>(f);
      frame.showTab(2);
      drive(*dynamic_cast<IssuedPage*>(frame.page(2)));
      frame.finish();
    });
    a17fakt form(s, host, std::move(links), issuedRegisterPages(received::ui::programRegisterPages()));
    host.open(form);
  }
  // The file choice, which sets `cdos` to `chosen` (nothing: left with "Storno").
  RegisterLinks linksChoosing(std::optional<std::string> chosen) {
    RegisterLinks links = received::ui::programRegisterLinks();
    // The link is called after this method has returned, so the chosen name is captured by copy.
    // The fixture is captured only to count the calls.
    links.add(screen::kDmsImport, [this, chosen](Session& session, obr::ui::ScreenHost&) {
      EXPECT_FALSE(session.values().logical("Qexport"));
      ++choices;
      // Without a chosen file cdos is left untouched, so a value from an earlier run stays in it.
      if (chosen) session.values().set("cdos", *chosen);
      return 0;
    });
    return links;
  }
  void expectQuestion(const std::string& text) {
    firm.dialogs.expect(text, Icon::Question, {kYes, kNo, kCancel}, kYes);
  }

  test::FirmFolder firm;
  // This refers into firm, so it has to be declared after it.
  Session& s = firm.s;
  test::TempDir files;
  obr::ui::ScriptedScreenHost host;
  int choices = 0;
};

TEST_F(DmsImportScreen, TheImportRunsOnTheFileChosenWithItsViewAndDateRange) {
  const std::string file = writeFile();
  // All three questions are answered with Yes, and the message about the finished load follows
  // them.
  expectQuestion(kDmsClear);
  expectQuestion(kDmsLoad);
  expectQuestion(kDmsAccounts);
  firm.dialogs.expect(kDmsLoaded, Icon::Information, {kOk}, kOk);
  std::size_t viewedRows = 0;
  host.script("u2dmsview", [&](formular& f) {
    auto& view = dynamic_cast<u2dmsview&>(f);
    viewedRows = static_cast<std::size_t>(view.grid()->model()->rowCount());
    // A subject corrected in the view goes into the book.
    QAbstractItemModel* m = view.grid()->model();
    // The column is found by its heading in any letter case, not by position. If no heading
    // matched, nothing would be edited and the check of predmet at the end would fail.
    for (int c = 0; c < m->columnCount(); ++c) {
      if (m->headerData(c, Qt::Horizontal).toString().toLower() == QStringLiteral("predmet")) {
        // A failed assertion leaves only this lambda, not the test.
        ASSERT_TRUE(m->setData(m->index(0, c), QStringLiteral("Dvořák opraveno")));
      }
    }
    f.findChild<obr::ui::buttonkonec*>()->click();
  });
  int ranges = 0;
  host.script("u2datko", [&](formular& f) {
    ++ranges;
    f.setAskOnRelease(false);
    f.release();
  });
  withPage([&](IssuedPage& page) {
    QPushButton* button = page.buttonNamed("Button11");
    // Qt ignores a click on a disabled button, so its state is checked first. Otherwise a failure
    // would show up only as missing results further down.
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(button->isEnabled());
    button->click();
  }, linksChoosing(file));
  EXPECT_EQ(choices, 1);
  EXPECT_EQ(viewedRows, 1u);
  EXPECT_EQ(ranges, 1);
  db::Table& odfa = firm.table("odfa");
  // The invoice lands in block 3 while the register stands on block 1, so a filter left by the
  // page could hide the row.
  odfa.clearFilter();
  ASSERT_TRUE(odfa.goTop());
  // The number is the dokl_cis of the written file, the block comes from the accounts row, and the
  // subject is the text typed in the view, not the name from the file.
  EXPECT_EQ(odfa.number("porci"), Decimal(41));
  EXPECT_EQ(text::trim(odfa.text("blok")), "3");
  EXPECT_EQ(text::trim(odfa.text("predmet")), "Dvořák opraveno");
  // The register's block row is current again.
  EXPECT_EQ(text::trim(firm.table("bloky").text("blok")), "1");
}

TEST_F(DmsImportScreen, AChoiceLeftWithoutAFileRunsNoImport) {
  // A file name from an earlier run is already in cdos. Leaving the choice with nothing must not
  // make the import fall back on it: the user gets the message that there is no file, and the book
  // stays empty.
  s.values().set("cdos", files.path().string() + "/stary.dbf");
  firm.dialogs.expect(kDmsNoFile, Icon::Information, {kOk}, kOk);
  withPage([&](IssuedPage& page) { page.buttonNamed("Button11")->click(); }, linksChoosing(std::nullopt));
  EXPECT_EQ(choices, 1);
  db::Table& odfa = firm.table("odfa");
  odfa.clearFilter();
  EXPECT_EQ(odfa.countVisible(), 0u);
}

TEST_F(DmsImportScreen, TheButtonWaitsForTheFileChoice) {
  // The program's own links are used here without kDmsImport being added. The button is then
  // disabled and its tooltip says why.
  withPage([&](IssuedPage& page) {
    EXPECT_FALSE(page.buttonNamed("Button11")->isEnabled());
    EXPECT_EQ(page.buttonNamed("Button11")->toolTip(), received::ui::kNotReady);
  }, received::ui::programRegisterLinks());
}

}  // namespace
}  // namespace obr::invoices::issued::ui
