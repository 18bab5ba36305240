// The account turnovers through their conditions form and result screen.

#include "outputs/screens/turnover_screens.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>
#include <QPushButton>

#include "outputs/output_conditions.h"
#include "outputs/profit_loss_firm.h"
#include "outputs/turnovers.h"
#include "runtime/db/workspace.h"
#include "runtime/screens/screen_host.h"
#include "runtime/support_scripts/readers.h"

namespace obr::outputs::ui {
namespace {

using obr::ui::formular;

class TurnoverScreens : public ::testing::Test {
 protected:
  TurnoverScreens() {
    SharedValues& v = s.values();
    v.set("QPRU2", 3);
    v.set("qpuloha", std::string("U2"));
    v.set("qmutace", std::string("C"));
    v.set("qfirma", std::string("Alfa s.r.o."));
    v.set("qqrok", std::string("2025"));
    // An empty start date makes the heading read "K datumu"; the last test sets one to get "Od
    // datumu".
    v.set("datod", Date());
    v.set("datdo", Date::ymd(2025, 12, 31));
    v.set("Qanal", 1);
    v.set("Qnenulo", 1);
    v.set("Qanalvys", 1);
    v.set("Qanaluc", std::string("XX"));
    v.set("qstredi", std::string("    "));
    firm.table("stredi");
    firm.account("211.00", "A", "Pokladna", Decimal(100));
    firm.account("311.00", "A", "Odběratelé", Decimal(40));
    firm.account("518.00", "N", "Služby");
    firm.account("602.00", "V", "Tržby");
    firm.posting(Decimal(300), "518.00", "211.00", Date::ymd(2025, 3, 1), {}, "Nájem kanceláře");
    firm.posting(Decimal(500), "211.00", "602.00", Date::ymd(2025, 3, 2), {}, "Tržba");
  }
  // The account column of the result grid from top to bottom. The cells are padded on the right,
  // so they are trimmed before they are compared.
  std::vector<std::string> accounts(eivyukm1& r) {
    std::vector<std::string> out;
    for (int i = 0; i < r.grid()->model()->rowCount(); ++i)
      out.push_back(std::string(text::trimRight(r.grid()->model()->index(i, 0).data().toString().toStdString())));
    return out;
  }

  test::ProfitLossFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(TurnoverScreens, APassNavratKeepsTheConditionsAndKonecEnds) {
  std::filesystem::path workTable;
  // The first conditions form is accepted as it stands, which runs the pass with the fixture's
  // values: the analytic listing of all classes.
  host.script("eipdmobr", [&](formular& f) {
    auto& d = dynamic_cast<eipdmobr&>(f);
    EXPECT_EQ(s.data().selected()->alias(), "denik");
    EXPECT_EQ(d.detail()->value(), 1);  // "bez detailu" until chosen
    d.okButton()->click();
  });
  host.script("eivyukm1", [&](formular& f) {
    auto& r = dynamic_cast<eivyukm1&>(f);
    EXPECT_EQ(r.windowTitle(), QStringLiteral("Obraty účtů  -  Alfa s.r.o. 2025"));
    EXPECT_EQ(r.valueLabel("Stredisko")->text(), QString());
    EXPECT_EQ(r.valueLabel("Analytika")->text(), QStringLiteral("XX"));
    EXPECT_EQ(s.values().text("qnadp"), "K datumu: 31.12.2025");
    // Each account is followed by its synthetic total, each class ends with its class total, and
    // "6-5" closes the list. 311.00 appears although nothing was posted to it, because its opening
    // of 40 is not zero.
    EXPECT_EQ(accounts(r), (std::vector<std::string>{"211.00", "211", "2", "311.00", "311", "3", "518.00", "518", "5",
                                                     "602.00", "602", "6", "6-5"}));
    QAbstractItemModel* m = r.grid()->model();
    // Row 1 is the synthetic total "211", and column 5 its closing: 100 + 500 - 300.
    EXPECT_EQ(m->index(1, 5).data().toString(), QStringLiteral("300,00"));
    // The class totals and "6-5" stand out; the synthetic totals do not.
    for (int row : {2, 12}) {
      EXPECT_TRUE(m->index(row, 1).data(Qt::FontRole).value<QFont>().bold()) << row;
      EXPECT_EQ(m->index(row, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(224, 255, 255)) << row;
    }
    EXPECT_FALSE(m->index(1, 1).data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(m->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
    // The chart's accounts are ten wide: a narrow face for them.
    EXPECT_EQ(m->index(0, 0).data(Qt::FontRole).value<QFont>().stretch(), int(QFont::Condensed));
    EXPECT_EQ(r.buttonNamed("cmdExcelSum")->text(), QStringLiteral("Excel se sum"));
    // The name is taken while the screen is open; the check after the loop needs it to see that
    // this very file was deleted.
    workTable = s.firmFolder() / s.values().text("qpraso");
    EXPECT_TRUE(std::filesystem::exists(workTable));
    // "Export" writes the work table out.
    std::string exported;
    host.exportAction = [&](Session& session) { exported = session.data().selected()->alias(); };
    // Another table is selected on purpose: the export has to select the work table itself, not
    // rely on whatever was selected last.
    s.data().select("denik");
    r.buttonNamed("cmdExport")->click();
    EXPECT_EQ(exported, "qpraso");
    // The action refers to a variable local to this handler, so it must be removed from the host
    // before the handler returns.
    host.exportAction = nullptr;
    r.buttonNamed("cmdNavrat")->click();
  });
  host.script("eipdmobr", [&](formular& f) {
    auto& d = dynamic_cast<eipdmobr&>(f);
    // Back from the result the form still has the first choices, and the work table of the first
    // pass is already closed.
    EXPECT_EQ(d.listing()->value(), 1);
    EXPECT_EQ(d.classes()->value(), 1);
    EXPECT_FALSE(s.data().isOpen("qpraso"));
    // The second choices are the classes 5 and 6 and the synthetic listing. The list then has no
    // totals and no "6-5" line, just 518 and 602.
    d.classes()->option(2)->click();
    d.listing()->option(2)->click();
    d.okButton()->click();
  });
  host.script("eivyukm1", [&](formular& f) {
    auto& r = dynamic_cast<eivyukm1&>(f);
    EXPECT_EQ(accounts(r), (std::vector<std::string>{"518", "602"}));
    // The synthetic listing shows 602 on its own side, so the closing is a positive 500; the
    // analytic one would show -500.
    EXPECT_EQ(r.grid()->model()->index(1, 5).data().toString(), QStringLiteral("500,00"));
    r.buttonNamed("cmdKonec")->click();
  });
  EXPECT_EQ(open_eiueb(s, host), int(QDialog::Accepted));
  EXPECT_EQ(host.opened, (std::vector<QString>{"eipdmobr", "eivyukm1", "eipdmobr", "eivyukm1"}));
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_FALSE(s.data().isOpen("qpraso"));
  EXPECT_FALSE(std::filesystem::exists(workTable));
  // The listing chosen on the form is written back to the shared values and is still there after
  // the loop ends.
  EXPECT_EQ(s.values().number("Qanalvys"), Decimal(2));
}

// A Cancel at an account missing in the chart shows no screen and, at the
// installation that keeps its turnovers, stores nothing.
TEST_F(TurnoverScreens, CancelAtAMissingAccountShowsTheConditionsAgain) {
  // This installation number switches on the storing of turnovers, without which the two zeros
  // checked at the end would prove nothing.
  s.values().set("qmain", kCustomerIvb);
  firm.posting(Decimal(5), "999.99", "211.00", Date::ymd(2025, 4, 1));
  firm.dialogs.expect("Účet 999.99     není v účtovém rozvrhu, nebude započítán", Icon::Question, {kOk, kCancel},
                      kCancel, "Kontrola účtů");
  host.script("eipdmobr", [&](formular& f) { dynamic_cast<eipdmobr&>(f).okButton()->click(); });
  host.script("eipdmobr", [&](formular& f) { dynamic_cast<eipdmobr&>(f).backButton()->click(); });
  open_eiueb(s, host);
  EXPECT_EQ(host.opened, (std::vector<QString>{"eipdmobr", "eipdmobr"}));
  // A finished pass would have stored 300 here, as the next test shows.
  EXPECT_EQ(firm.stored("211.00", "pzustatek"), Decimal(0));
  EXPECT_EQ(firm.stored("211.00", "md"), Decimal(0));
}

TEST_F(TurnoverScreens, TheInstallationThatKeepsItsTurnoversStoresThemAndAConflictGoesToTheErrorHandler) {
  s.values().set("qmain", kCustomerIvb);
  // Scripts are used up by a run, so both screens are scripted again for each pass.
  auto pass = [&] {
    host.script("eipdmobr", [&](formular& f) { dynamic_cast<eipdmobr&>(f).okButton()->click(); });
    host.script("eivyukm1", [&](formular& f) { f.findChild<QPushButton*>("cmdKonec")->click(); });
    open_eiueb(s, host);
  };
  pass();
  // Closings are stored debit minus credit: 211.00 gets 100 + 500 - 300 = 300 and 602.00 gets
  // -500.
  EXPECT_EQ(firm.stored("211.00", "pzustatek"), Decimal(300));
  EXPECT_EQ(firm.stored("602.00", "pzustatek"), Decimal(-500));

  // Another user changes 211.00 while this one holds a change of it.
  db::Table& chart = firm.table("rozvrh");
  ASSERT_TRUE(chart.locate([&](const db::Row& r) { return text::trim(r.text(chart.field("ucet"))) == "211.00"; }));
  // Not committed: the change stays in the buffer of this session, so the next store collides with
  // the one committed below.
  chart.set("nazev", db::Value(std::string("Pokladna hlavní")));
  {
    // A second workspace plays the other user. It opens the same file under another alias and
    // commits a different column of the same row.
    db::Workspace other;
    db::Table& t = other.open(firm.dir / "rozvrh.dbf", "rozvrh_jinde", db::OpenMode{.buffered = true});
    ASSERT_TRUE(t.locate([&](const db::Row& r) { return text::trim(r.text(t.field("ucet"))) == "211.00"; }));
    t.set("zustatek", db::Value(Decimal(900)));
    ASSERT_TRUE(t.commit().ok);
  }
  std::vector<std::string> handled;
  // The handler is given the alias of the table that failed. It reverts that table, which drops
  // the pending change of the name, and notes the alias for the check below.
  host.errorAction = [&](const std::exception&, const std::string& alias, bool opening) {
    handled.push_back(alias);
    EXPECT_FALSE(opening);
    s.data().get(alias).revert();
    return false;
  };
  pass();
  EXPECT_EQ(handled, std::vector<std::string>{"rozvrh"});
  // The other user's 900 is still on disk, so the failed store did not write over it.
  EXPECT_EQ(firm.stored("211.00", "zustatek"), Decimal(900));
}

TEST_F(TurnoverScreens, ASearchTextShowsOnlyLinesWithATurnoverOnScreenAndInBothSheets) {
  test::requireOpenpyxl(firm.dir.path());
  std::vector<std::filesystem::path> shown;
  host.script("eipdmobr", [&](formular& f) {
    auto& d = dynamic_cast<eipdmobr&>(f);
    EXPECT_TRUE(text::trim(s.values().text("Qretez")).empty());
    // The text goes in through the shared value and the form is refreshed to show it; the field is
    // then checked to hold the same text.
    s.values().set("Qretez", std::string("nájem"));
    d.refreshForm();
    EXPECT_EQ(d.searchText()->text(), QStringLiteral("nájem"));
    d.okButton()->click();
  });
  // One message for each of the two workbooks written below.
  firm.dialogs.expect(obr::ui::kSpreadsheetShown, Icon::Information, {kOk}, kOk);
  firm.dialogs.expect(obr::ui::kSpreadsheetShown, Icon::Information, {kOk}, kOk);
  host.script("eivyukm1", [&](formular& f) {
    auto& r = dynamic_cast<eivyukm1&>(f);
    // The viewer is replaced by one that records the path, so no spreadsheet program is started
    // and the files can be read afterwards.
    r.setViewer([&](Session&, const std::filesystem::path& file) { shown.push_back(file); });
    // Only the rent of 300 matches, ignoring case. It touches 518.00 and 211.00; 311.00 has just
    // an opening and 602.00 no matching turnover, so both go with their totals. "6-5" stays
    // because class 5 has a turnover.
    EXPECT_EQ(accounts(r), (std::vector<std::string>{"211.00", "211", "2", "518.00", "518", "5", "6-5"}));
    r.buttonNamed("cmdExcel")->click();
    r.buttonNamed("cmdExcelSum")->click();
    r.buttonNamed("cmdKonec")->click();
  });
  open_eiueb(s, host);
  ASSERT_EQ(shown.size(), 2u);
  const std::string plain = test::readXlsx(shown[0], firm.dir.path());
  const std::string sums = test::readXlsx(shown[1], firm.dir.path());
  for (const char* line : {"A7 text \"211.00\"", "A8 text \"518.00\""})
    EXPECT_NE(plain.find(line), std::string::npos) << line << "\n" << plain;
  // Data starts in row 7. Without the sums there are two accounts, rows 7 and 8, and nothing may
  // follow them.
  EXPECT_EQ(plain.find("A9 "), std::string::npos) << plain;
  for (const char* line : {"A7 text \"211.00\"", "A9 text \"2\"", "A12 text \"5\"", "A13 text \"6-5\"",
                           "B13 text \"_ ROZDÍL TŘÍD 6-5 :\""})
    EXPECT_NE(sums.find(line), std::string::npos) << line << "\n" << sums;
  EXPECT_EQ(sums.find("311.00"), std::string::npos) << sums;
  // With the sums the seven lines on screen fill rows 7 to 13, the last being "6-5".
  EXPECT_EQ(sums.find("A14 "), std::string::npos) << sums;
}

TEST_F(TurnoverScreens, AFirstAccountTooShortIsToldAndTheTurnoversGoOn) {
  // Two characters are too few for an account, and "21" sorts before 211.00, so it is the first
  // one in the chart.
  firm.account("21", "A", "Chybný");
  firm.dialogs.expect("Účet 21         je chybně definován, opravte si ho v Rozvrhu", Icon::Information, {kOk}, kOk);
  host.script("eipdmobr", [&](formular& f) {
    auto& d = dynamic_cast<eipdmobr&>(f);
    s.values().set("datod", Date::ymd(2025, 1, 1));
    s.values().set("datdo", Date::ymd(2025, 3, 31));
    d.okButton()->click();
  });
  host.script("eivyukm1", [&](formular& f) {
    EXPECT_EQ(s.values().text("qnadp"), "Od datumu: 01.01.2025 k datumu: 31.03.2025");
    f.findChild<QPushButton*>("cmdKonec")->click();
  });
  open_eiueb(s, host);
  // The message has just an OK, and the result screen follows it: the malformed account does not
  // stop the pass.
  EXPECT_EQ(host.opened, (std::vector<QString>{"eipdmobr", "eivyukm1"}));
}

}  // namespace
}  // namespace obr::outputs::ui
