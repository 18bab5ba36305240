// The earlier-layout statements screen over its own line tables, opened by
// name as the earlier outputs menu opens it.

#include <gtest/gtest.h>

#include <QDialog>

#include "data/catalogue.h"
#include "data/open.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/report.h"
#include "runtime/screens/tiskset.h"
#include "shell/screens/menu_links.h"
#include "statements/fill_firm.h"
#include "statements/screens/period_folder.h"
#include "statements/screens/statement_files.h"
#include "statements/screens/statements_screen.h"
#include "statements/statement_commands.h"
#include "statements/statement_reports.h"

using namespace obr;
using namespace obr::statements;
using namespace obr::statements::ui;
using obr::ui::formular;

namespace {

class OlderStatements : public ::testing::Test, public test::StatementFirm {
 protected:
  OlderStatements() {
    // The firm P2, so that the previous year's folder is seen to be its own.
    EXPECT_TRUE(data::createFirmFolder(root, "P2"));
    firm = root / "P2";
    SharedValues& v = s.values();
    v.set("qdirfir", std::string("P2"));
    v.set("qqrok", std::string("24"));
    v.set("qfirma", std::string("Beta s.r.o."));
    v.set("qloginjm", std::string("MISTR"));
    v.set("QVYKNASTR", std::string("=MISTR,KTELMUSAR"));
    v.set("QPRU2", 3);
    data::u2open(s);
    if (!report::programReports().contains(kOlderBalanceSheetPage1)) addStatementReports(report::programReports());
    makeTables();
    host.script("vybcestb", [](formular& f) { static_cast<vybcestb&>(f).cancelButton()->click(); });
  }

  // The earlier line tables: a balance sheet of 90 lines (1-40 assets, line
  // 1 their sum e[2]+e[3], line 41 the liabilities' sum e[42]+e[84]) and a
  // profit and loss of 61 lines (line 60 the result e[1]-e[2]); lists on
  // lines 2 (221), 42 (411), and profit and loss 1 (602) and 2 (501).
  void makeTables() {
    auto make = [&](const char* spec, const char* file, int count, const std::function<void(db::Table&, int)>& line) {
      db::Workspace ws;
      db::Table& t = ws.create(firm / file, data::Catalogue::instance().find(spec)->fields, "t",
                               db::OpenMode{.exclusive = true, .buffered = true});
      for (int n = 1; n <= count; ++n) {
        t.appendBlank();
        line(t, n);
      }
      ASSERT_TRUE(t.commit().ok);
    };
    auto number = [](int n) {
      char b[8];
      std::snprintf(b, sizeof b, "%03d", n);
      return std::string(b);
    };
    auto named = [&](db::Table& t, int n) {
      t.set("cradku", db::Value(number(n)));
      t.set("oznac", db::Value("R" + std::to_string(n)));
      t.set("text", db::Value("Řádek " + std::to_string(n)));
    };
    auto sum = [](db::Table& t, const char* formula, int order) {
      t.set("sumrad", db::Value(true));
      t.set("text4", db::Value(formula));
      t.set("cvyps", db::Value(Decimal(order)));
    };
    make("VROZ", "u2rozvcwq.dbf", 90, [&](db::Table& t, int n) {
      named(t, n);
      t.set("aktiva", db::Value(n <= 40));
      if (n == 1) sum(t, "e[2]+e[3]", 1);
      if (n == 41) sum(t, "e[42]+e[84]", 2);
      if (n == 2) t.set("tbrutto", db::Value("221;"));
      if (n == 42) t.set("tbrutto", db::Value("411;"));
    });
    make("VZZ", "u2ziskcwq.dbf", 61, [&](db::Table& t, int n) {
      named(t, n);
      if (n == 60) sum(t, "e[1]-e[2]", 1);
      if (n == 1) t.set("tsledo", db::Value("602;"));
      if (n == 2) t.set("tsledo", db::Value("501;"));
    });
    make("VROZHIST", "u2rozvctq.dbf", 0, {});
    make("VZZHIST", "u2ziskctq.dbf", 2, [](db::Table& t, int n) {
      t.set("ucel", db::Value("VZOR"));
      t.set("rok", db::Value(n == 1 ? "2024" : "2023"));
    });
    // The abbreviated ones: an asset line as full line 2, one as no line,
    // one named as liabilities line 42 but marked as an asset, and line 42.
    make("VROZZ", "u2rozvzwq.dbf", 4, [](db::Table& t, int n) {
      const char* texts[] = {"Řádek 2", "Nic takového", "Řádek 42", "Řádek 42"};
      const char* marks[] = {"R2", "X", "R42", "R42"};
      t.set("text", db::Value(texts[n - 1]));
      t.set("oznac", db::Value(marks[n - 1]));
      t.set("aktiva", db::Value(n <= 3));
    });
    make("VZZZ", "u2ziskzwq.dbf", 2, [](db::Table& t, int n) {
      t.set("text", db::Value(n == 1 ? "Řádek 1" : "Nic"));
      t.set("oznac", db::Value(n == 1 ? "R1" : "R9"));
    });
  }

  // The entry by name, with `drive` run in the screen.
  int run(std::function<void(EIVYKAZM&)> drive) {
    host.script("EIVYKAZM", [&](formular& form) { drive(static_cast<EIVYKAZM&>(form)); });
    return shell::ui::programMenuLinks().open(kOlderStatementsEntry, s, host);
  }
  // The folder dialog: `picked` answered to its picker when given, then OK
  // or Storno.
  void folderDialog(bool ok, std::optional<std::optional<std::string>> picked = std::nullopt,
                    std::function<void(eivzcest&)> seen = {}) {
    host.script("eivzcest", [=](formular& f) {
      auto& d = static_cast<eivzcest&>(f);
      if (seen) seen(d);
      if (picked) {
        dialogs.fileAnswers.push_back(*picked);
        d.changeButton()->click();
      }
      (ok ? d.okButton() : d.cancelButton())->click();
    });
  }
  static void type(obr::ui::obgrid* g, std::int64_t recno, int column, const QString& value) {
    const int row = g->tableModel().rowOf(recno);
    ASSERT_GE(row, 0);
    g->setCurrentIndex(g->model()->index(row, column));
    ASSERT_TRUE(g->model()->setData(g->model()->index(row, column), value));
  }
  static void moveTo(obr::ui::obgrid* g, std::int64_t recno, int column) {
    g->setCurrentIndex(g->model()->index(g->tableModel().rowOf(recno), column));
  }
  Decimal at(const char* alias, std::int64_t recno, const char* field) {
    db::Table& t = s.data().get(alias);
    db::KeepPlace keep(t);
    keep.whole();
    EXPECT_TRUE(t.go(recno));
    return t.number(field);
  }
  void put(const char* alias, std::int64_t recno, std::initializer_list<std::pair<const char*, Decimal>> values) {
    db::Table& t = s.data().get(alias);
    db::KeepPlace keep(t);
    keep.whole();
    ASSERT_TRUE(t.go(recno));
    for (const auto& [f, v] : values) t.set(f, db::Value(v));
  }
  static QColor colour(QWidget* w) { return w->property("background").value<QColor>(); }
  // The lines a print puts in the cursor, as "text=value" of `field`.
  void capturePrint(std::vector<std::string>& lines, const char* field) {
    host.script("frmTiskset", [this, &lines, field](formular& f) {
      lines.clear();
      db::Table& t = s.data().get(kPrintAlias);
      for (bool ok = t.goTop(); ok; ok = t.skip(1))
        lines.push_back(std::string(text::trim(t.text("text"))) + "=" + t.number(field).toString());
      static_cast<obr::ui::tiskset&>(f).backButton()->click();
    });
  }
  // The record the grid of a page stands on, and whether it shows only its side.
  static std::int64_t currentLine(E17VYKAZ& f, Page page) {
    obr::ui::obgrid* g = f.grid(page);
    return g->tableModel().recnoAt(g->currentIndex().row());
  }

  QWidget main;
  obr::ui::ScriptedScreenHost host;
  const QColor grey{192, 192, 192};
};

TEST(OlderStatementYear, TheYearComesFromTheTwoLastCharactersOfTheStartYear) {
  struct Case {
    const char* qqrok;
    const char* year;
    const char* before;
  } cases[] = {{"24", "2024", "2023"}, {"98", "1998", "1997"}, {"2024", "2024", "2023"},
               {"1999", "1999", "1998"}, {"ab", "2025", "2024"}, {"2-x", "2025", "2024"}};
  for (const Case& c : cases) {
    SharedValues v;
    v.set("qqrok", std::string(c.qqrok));
    setOlderStatementPeriod(v, Date::ymd(2025, 3, 4));
    EXPECT_EQ(v.text("mrok"), c.year) << c.qqrok;
    EXPECT_EQ(v.text("mirok"), c.before) << c.qqrok;
    const int y = std::stoi(c.year);
    EXPECT_EQ(v.date("datod"), Date::ymd(y, 1, 1)) << c.qqrok;
    EXPECT_EQ(v.date("datdo"), Date::ymd(y, 12, 31)) << c.qqrok;
  }
}

TEST(OlderStatementTools, OnlyTheListedLoginsUseThemOneExactlyTheOtherInAnyCase) {
  const std::pair<const char*, bool> logins[] = {{"MISTR", true},      {" MISTR ", true}, {"mistr", false},
                                                 {"Mistr", false},     {"KTELMUSAR", true}, {"ktelMusar", true},
                                                 {"UCETNI", false},    {"", false}};
  for (const auto& [login, may] : logins) {
    SharedValues v;
    v.set("QVYKNASTR", std::string("=MISTR,KTELMUSAR"));
    v.set("qloginjm", std::string(login));
    EXPECT_EQ(mayUseStatementTools(v), may) << login;
  }
  SharedValues unset;
  unset.set("qloginjm", std::string("MISTR"));
  EXPECT_FALSE(mayUseStatementTools(unset));
}

TEST(OlderRepeatedAccounts, TheFirstAccountFoundAgainAlsoInsideALongerOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"011;012;013;011;", "011"}, {"01;011;", "01"},  {"011;01;", ""},     {"011;012;", ""},
      {"abc;ABC;", "abc"},         {"012;011", ""},    {" 013 ;013;", "013"}, {";;", ""}};
  for (const auto& [joined, found] : cases) EXPECT_EQ(firstRepeatedAccount(joined), found) << joined;
}

TEST_F(OlderStatements, TheEntryTakesTheYearAndThisFirmsPreviousFolderWhicheverTheSavedChoiceAnswers) {
  const std::string previous = (dir / "U2_2023" / "P2").string() + "/";
  bool ran = false;
  const int result = run([&](EIVYKAZM& f) {
    ran = true;
    SharedValues& v = s.values();
    EXPECT_EQ(v.text("mrok"), "2024");
    EXPECT_EQ(v.text("mirok"), "2023");
    EXPECT_EQ(v.date("datod"), Date::ymd(2024, 1, 1));
    EXPECT_EQ(v.date("datdo"), Date::ymd(2024, 12, 31));
    EXPECT_EQ(v.text("qnadtext"), kOlderHeading);
    EXPECT_EQ(v.text("qqcestam"), previous);
    EXPECT_EQ(v.text("cestapam"), previous);
    EXPECT_EQ(f.windowTitle(), QStringLiteral(" Výkazy nezkrácené = Beta s.r.o.  24"));
    // The kept profit and loss shows its statement year only.
    db::Table& kept = s.data().get(kProfitAndLossHistoryAlias);
    int rows = 0;
    for (bool ok = kept.goTop(); ok; ok = kept.skip(1)) {
      ++rows;
      EXPECT_EQ(kept.text("rok"), "2024");
    }
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(f.pages()->tabText(1), QStringLiteral("PASIVA ROZVAHA "));
    EXPECT_EQ(f.comparison(0)->toolTip(), QStringLiteral("šedá - vpořádku, červená - rozdíl"));

    put(kBalanceSheetAlias, 2, {{"mnetto", 7}, {"cmnetto", 7000}});
    // The dialog shows the proposal; its picker closed on nothing empties it.
    dialogs.expect(kNoFolder, Icon::None, {kOk}, kOk);
    folderDialog(true, std::optional<std::string>{}, [&](eivzcest& d) {
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Výběr cesty pro minulý rok"));
      EXPECT_EQ(d.previousField()->text().toStdString(), previous);
      EXPECT_EQ(d.changeButton()->text(), QStringLiteral("&Výběr pro změnu adresáře"));
    });
    f.command("cmdNaplnit")->click();
    EXPECT_EQ(v.text("qqcestam"), "");
    EXPECT_EQ(at(kBalanceSheetAlias, 2, "cmnetto"), Decimal(0));
    EXPECT_EQ(at(kBalanceSheetAlias, 2, "mnetto"), Decimal(0));
    f.returnButton()->click();
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(result, QDialog::Accepted);
  // Closing put the firm's tables back and let go of the statement tables.
  EXPECT_FALSE(s.data().isOpen(kUnassignedAlias));
  EXPECT_FALSE(s.data().isOpen(kBalanceSheetAlias));
  EXPECT_TRUE(s.data().isOpen("rozvrh"));
}

TEST_F(OlderStatements, AMissingTableIsNamedAndNothingOpens) {
  std::filesystem::remove(firm / "u2ziskcwq.dbf");
  dialogs.expect("Ve složce firmy chybí tabulka výkazu u2ziskcwq.dbf, výkazy nelze otevřít.", Icon::Critical, {kOk},
                 kOk);
  bool ran = false;
  EXPECT_EQ(run([&](EIVYKAZM&) { ran = true; }), QDialog::Rejected);
  EXPECT_FALSE(ran);
  for (const char* alias : {kBalanceSheetAlias, kBalanceSheetHistoryAlias, kProfitAndLossAlias,
                            kProfitAndLossHistoryAlias})
    EXPECT_FALSE(s.data().isOpen(alias)) << alias;
}

TEST_F(OlderStatements, TypedThousandsReachTheCrownsAndTheSumsAndTheComparisonColours) {
  run([&](EIVYKAZM& f) {
    obr::ui::obgrid* assets = f.grid(Page::Assets);
    // Netto of the assets takes no typing; the formula column does.
    EXPECT_FALSE(assets->tableModel().flags(assets->model()->index(0, 5)) & Qt::ItemIsEditable);
    EXPECT_TRUE(assets->tableModel().flags(assets->model()->index(0, 7)) & Qt::ItemIsEditable);
    EXPECT_EQ(assets->model()->headerData(10, Qt::Horizontal).toString(), QStringLiteral("Text2"));
    EXPECT_EQ(assets->model()->data(assets->model()->index(0, 10)).toString(), QString());

    put(kBalanceSheetAlias, 2, {{"korekce", -2}, {"ckorekce", -2000}});
    type(assets, 2, 3, "5");
    moveTo(assets, 3, 3);
    EXPECT_EQ(at(kBalanceSheetAlias, 2, "cbrutto"), Decimal(5000));
    EXPECT_EQ(at(kBalanceSheetAlias, 2, "netto"), Decimal(3));
    EXPECT_EQ(at(kBalanceSheetAlias, 2, "cnetto"), Decimal(3000));
    EXPECT_EQ(at(kBalanceSheetAlias, 1, "cbrutto"), Decimal(5000));
    EXPECT_EQ(at(kBalanceSheetAlias, 1, "cnetto"), Decimal(3000));
    EXPECT_EQ(at(kBalanceSheetAlias, 1, "netto"), Decimal(3));
    // The popup's target: the gross cell under its own heading.
    EXPECT_EQ(s.values().text("qnazprom"), "Brutto");

    // Passing through a filled gross cell keeps its crowns.
    put(kBalanceSheetAlias, 3, {{"brutto", 12}, {"cbrutto", 12345}});
    moveTo(assets, 3, 3);
    moveTo(assets, 4, 3);
    EXPECT_EQ(at(kBalanceSheetAlias, 3, "cbrutto"), Decimal(12345));

    // The liabilities' current value is typed directly; their page keeps its side.
    f.pages()->setCurrentIndex(1);
    obr::ui::obgrid* liabilities = f.grid(Page::Liabilities);
    moveTo(liabilities, 84, 3);
    type(liabilities, 84, 3, "350");
    moveTo(liabilities, 84, 4);
    EXPECT_EQ(at(kBalanceSheetAlias, 84, "netto"), Decimal(350));
    EXPECT_EQ(at(kBalanceSheetAlias, 84, "cnetto"), Decimal(350000));
    EXPECT_EQ(at(kBalanceSheetAlias, 41, "netto"), Decimal(350));
    for (int row = 0; row < liabilities->model()->rowCount(); ++row)
      EXPECT_GT(liabilities->tableModel().recnoAt(row), 40);
    // Its previous cell makes the line's current cell the popup's target.
    EXPECT_EQ(s.values().text("qnaznapln"), "u2rozvcwq.netto");
    EXPECT_EQ(s.values().text("qnazprom"), "Běžné");
    moveTo(liabilities, 84, 4);
    type(liabilities, 84, 4, "350");
    moveTo(liabilities, 84, 3);

    // Records 60 and 84 at 350 in both periods: all grey.
    put(kProfitAndLossAlias, 1, {{"csledo", 350000}, {"cminul", 350000}});
    f.pages()->setCurrentIndex(2);
    obr::ui::obgrid* pl = f.grid(Page::ProfitLoss);
    moveTo(pl, 1, 4);
    type(pl, 1, 4, "350");
    moveTo(pl, 1, 3);
    EXPECT_EQ(at(kProfitAndLossAlias, 60, "sledo"), Decimal(350));
    EXPECT_EQ(at(kProfitAndLossAlias, 60, "minul"), Decimal(350));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(colour(f.comparison(i)), grey) << i;
    EXPECT_EQ(s.values().number("qdrvyka"), Decimal(2));
    // The current value of record 60 alone changes: the current pair turns red.
    moveTo(pl, 1, 3);
    type(pl, 1, 3, "351");
    moveTo(pl, 2, 3);
    EXPECT_EQ(s.values().number("sledo1"), Decimal(351));
    EXPECT_NE(colour(f.comparison(0)), grey);
    EXPECT_NE(colour(f.comparison(1)), grey);
    EXPECT_EQ(colour(f.comparison(2)), grey);
    EXPECT_EQ(colour(f.comparison(3)), grey);
    f.returnButton()->click();
  });
}

TEST_F(OlderStatements, EmptyingAsksNothingFollowsAStornoAndKeepsThePreviousGrossAndCorrection) {
  run([&](EIVYKAZM& f) {
    for (std::int64_t line : {2, 42, 84})
      put(kBalanceSheetAlias, line,
          {{"brutto", 4}, {"cbrutto", 4000}, {"netto", 4}, {"cnetto", 4000}, {"mnetto", 3}, {"cmnetto", 3000},
           {"mbrutto", 9}, {"cmbrutto", 9000}, {"mkorekce", -1}, {"cmkorekce", -1000}});
    put(kProfitAndLossAlias, 60, {{"sledo", 4}, {"csledo", 4000}, {"minul", 3}, {"cminul", 3000}});
    s.values().set("qqcestam", std::string("/tmp/jinde/"));
    s.values().set("cestapam", std::string("/tmp/jinde/"));
    folderDialog(false);
    f.command("cmdVyprazdnit")->click();
    for (std::int64_t line : {2, 42, 84}) {
      for (const char* field : {"brutto", "cbrutto", "netto", "cnetto", "mnetto", "cmnetto"})
        EXPECT_EQ(at(kBalanceSheetAlias, line, field), Decimal(0)) << line << field;
      EXPECT_EQ(at(kBalanceSheetAlias, line, "mbrutto"), Decimal(9));
      EXPECT_EQ(at(kBalanceSheetAlias, line, "cmkorekce"), Decimal(-1000));
    }
    EXPECT_EQ(at(kProfitAndLossAlias, 60, "cminul"), Decimal(0));
    for (const char* value : {"sledo1", "netto1", "minul1", "mnetto1"})
      EXPECT_EQ(s.values().number(value), Decimal(0)) << value;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(colour(f.comparison(i)), grey) << i;
    // Storno put the folder back, for the next fill.
    EXPECT_EQ(s.values().text("qqcestam"), "/tmp/jinde/");
    f.returnButton()->click();
  });
}

TEST_F(OlderStatements, PagePrintsTakeTheirLinesAndAbbreviatedLinesTheirFullLineByTextAndMark) {
  run([&](EIVYKAZM& f) {
    put(kBalanceSheetAlias, 2, {{"brutto", 5}, {"cbrutto", 5000}, {"netto", 5}, {"cnetto", 5000}});
    put(kBalanceSheetAlias, 42, {{"netto", 8}, {"cnetto", 8000}});
    put(kProfitAndLossAlias, 1, {{"sledo", 6}, {"csledo", 6000}});
    // An earlier print had filled the line that matches nothing.
    {
      db::Workspace ws;
      db::Table& t = ws.open(firm / "u2rozvzwq.dbf", "t");
      t.go(2);
      t.set("brutto", db::Value(Decimal(9)));
      ASSERT_TRUE(t.commit().ok);
    }
    f.pages()->setCurrentIndex(1);
    moveTo(f.grid(Page::Liabilities), 84, 3);
    std::vector<std::string> printed;
    capturePrint(printed, "brutto");
    f.findChild<QPushButton*>("cmdTisk1Z_2")->click();
    EXPECT_EQ(s.values().text("qnazreport"), kOlderBalanceSheetAbbreviated1);
    // Asset lines only: line 2's values, 0 for the one without an equal, 0
    // for an asset line named as a liabilities line.
    EXPECT_EQ(printed, (std::vector<std::string>{"Řádek 2=5", "Nic takového=0", "Řádek 42=0"}));
    capturePrint(printed, "netto");
    f.findChild<QPushButton*>("cmdTisk2Z_2")->click();
    EXPECT_EQ(printed, (std::vector<std::string>{"Řádek 42=8"}));
    // The values stay in the abbreviated table.
    // (The third, an asset line, is named as liabilities line 42, among which the second page looks.)
    EXPECT_EQ(test::StatementFirm::column(firm / "u2rozvzwq.dbf", "netto"),
              (std::vector<std::string>{"0", "0", "8", "8"}));
    // The page shows its own lines and line afterwards.
    EXPECT_EQ(currentLine(f, Page::Liabilities), 84);
    for (int row = 0; row < f.grid(Page::Liabilities)->model()->rowCount(); ++row)
      EXPECT_GT(f.grid(Page::Liabilities)->tableModel().recnoAt(row), 40);

    // The full pages: the first and second half of each side.
    capturePrint(printed, "netto");
    f.findChild<QPushButton*>("cmdTisk3_2")->click();
    EXPECT_EQ(s.values().text("qnazreport"), kOlderBalanceSheetPage3);
    ASSERT_EQ(printed.size(), 25u);
    EXPECT_EQ(printed.front(), "Řádek 41=8");
    EXPECT_EQ(printed[1], "Řádek 42=8");
    capturePrint(printed, "netto");
    f.findChild<QPushButton*>("cmdTisk2_1")->click();
    ASSERT_EQ(printed.size(), 20u);
    EXPECT_EQ(printed.front(), "Řádek 21=0");

    // The profit and loss: its abbreviated first half.
    f.pages()->setCurrentIndex(2);
    capturePrint(printed, "sledo");
    f.findChild<QPushButton*>("cmdTisk1Z_3")->click();
    EXPECT_EQ(s.values().text("qnazreport"), kOlderProfitLossAbbreviated1);
    EXPECT_EQ(printed, (std::vector<std::string>{"Řádek 1=6"}));
    EXPECT_EQ(s.values().number("qdrvyka"), Decimal(2));
    EXPECT_FALSE(s.data().isOpen(kAbbreviatedLayoutAlias));
    // A missing abbreviated table is named; nothing prints.
    std::filesystem::remove(firm / "u2ziskzwq.dbf");
    dialogs.expect("Ve složce firmy chybí tabulka výkazu u2ziskzwq.dbf, výkaz nelze vytisknout.", Icon::Critical,
                   {kOk}, kOk);
    host.script("frmTiskset", [](formular&) { ADD_FAILURE() << "printed without its table"; });
    f.findChild<QPushButton*>("cmdTisk2Z_3")->click();
    f.returnButton()->click();
  });
  for (const char* name : {kOlderBalanceSheetPage1, kOlderBalanceSheetAbbreviated2, kOlderProfitLossPage2,
                           kOlderProfitLossAbbreviated2})
    EXPECT_TRUE(report::programReports().contains(name)) << name;
}

TEST_F(OlderStatements, TheMaintenanceToolsForTheListedLoginsOnly) {
  // 501 with a balance and no list: an unassigned account.
  s.data().close("rozvrh");
  s.data().close("denik");
  addAccounts(firm, {{"501", "N", 0}, {"602", "V", 0}, {"555", "N", 0}});
  addPostings(firm, {{Date::ymd(2024, 3, 1), "555", "602", 1000}});
  data::u2open(s);
  run([&](EIVYKAZM& f) {
    for (const char* name : {"cmdNacteni", "cmdUkaz", "cmdR8460"}) {
      EXPECT_TRUE(f.command(name)->isVisibleTo(&f)) << name;
      EXPECT_TRUE(f.command(name)->isEnabled()) << name;
    }
    EXPECT_EQ(f.command("cmdUkaz")->text(), QStringLiteral("Uka&z"));
    s.values().set("qqcestam", std::string());
    f.command("cmdNacteni")->click();
    f.command("cmdNacteni")->click();
    EXPECT_EQ(f.unassignedList()->count(), 2);
    EXPECT_EQ(at(kProfitAndLossAlias, 1, "csledo"), Decimal(1000));
    EXPECT_EQ(at(kProfitAndLossAlias, 60, "sledo"), Decimal(1));

    // Accounts written again, on the side last shown and in the profit and loss.
    {
      db::Table& t = s.data().get(kBalanceSheetAlias);
      t.clearFilter();
      const std::pair<std::int64_t, const char*> lists[] = {{2, "011;012;"}, {3, "013;011;"}, {42, "011;011;"}};
      for (const auto& [line, list] : lists) {
        t.go(line);
        t.set("tbrutto", db::Value(list));
      }
      db::Table& pl = s.data().get(kProfitAndLossAlias);
      pl.go(1);
      pl.set("tsledo", db::Value("01;"));
      pl.go(2);
      pl.set("tsledo", db::Value("011;"));
    }
    // The assets page again, narrowing the balance sheet to its side.
    f.pages()->setCurrentIndex(1);
    f.pages()->setCurrentIndex(0);
    dialogs.notices.clear();
    f.command("cmdUkaz")->click();
    EXPECT_EQ(dialogs.notices, (std::vector<std::string>{"011", "01"}));

    // The comparison refresh as the results now stand.
    put(kBalanceSheetAlias, 84, {{"netto", 1}});
    f.command("cmdR8460")->click();
    EXPECT_EQ(s.values().number("netto1"), Decimal(1));
    EXPECT_EQ(colour(f.comparison(0)), grey);
    f.returnButton()->click();
  });
  s.values().set("qloginjm", std::string("UCETNI"));
  run([&](EIVYKAZM& f) {
    for (const char* name : {"cmdNacteni", "cmdUkaz", "cmdR8460"}) {
      EXPECT_FALSE(f.command(name)->isVisibleTo(&f)) << name;
      EXPECT_FALSE(f.command(name)->isEnabled()) << name;
    }
    f.returnButton()->click();
  });
}

}  // namespace
