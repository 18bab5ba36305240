/*
 * Checks how balances from a firm's chart of accounts reach the statement lines, first on small
 * charts in memory and then with whole fills over firms on disk. The first tests fix the
 * arithmetic of account lists, unassigned accounts and month predicates. The later ones add
 * accounts and postings, script the expected dialogs, run a fill by its kind (2 for the profit and
 * loss, 4 for the balance sheet) and read the lines back. There the amounts go from journal rows
 * to chart turnovers and on to the lines. Dialogs have to be scripted before the run that asks
 * them.
 */
#include "statements/statement_fill.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "fill_firm.h"
#include "statement_firm.h"
#include "statements/journal_summary.h"
#include "statements/working_tables.h"

namespace obr::statements {
namespace {

namespace fs = std::filesystem;
using test::StatementFirm;

Decimal d(const char* text) { return *Decimal::parse(text); }

// ---- one entry, one list ----------------------------------------------------------

ChartBalances smallChart() {
  // Each row gives account, kind, opening balance, debit turnover and credit turnover. 092.901
  // begins with 092.90 while 092.95 does not, and 710 has an amount in all three columns, so a sum
  // that takes a wrong row or column changes the result.
  return ChartBalances({
      {"022", "A", 250000, 0, 10000},
      {"092.90", "A", 0, 0, 100},
      {"092.901", "A", 0, 0, 50},
      {"092.95", "A", 0, 0, 1000},
      {"321", "P", 0, 0, 12100},
      {"501", "N", 0, 1000, 0},
      {"501.10", "N", 0, 200, 0},
      {"502", "N", 0, 300, 0},
      {"518", "N", 0, d("0.50"), 0},
      {"519", "N", 0, d("0.50"), 0},
      {"601", "", 0, 0, 40},
      {"601.10", "V", 0, 0, 500},
      {"602", "V", 0, 0, 800},
      {"602.50", "", 100, 0, 0},
      {"710", "N", 5, 7, 30},
  });
}

// An entry matches by the beginning of the account, and the kind of the first account found
// decides how its group is counted. The line's side then sets the sign: 321 holds 12 100 on the
// credit side, so it gives 12 100 for liabilities and −12 100 for assets. Entries are rounded one
// by one and then added.
TEST(StatementEntries, EachEntryAddsTheBalanceOfTheAccountsItBeginsWithSignedForTheLine) {
  const ChartBalances chart = smallChart();
  struct Case {
    const char* list;
    LineSide side;
    Decimal expected;
  } cases[] = {
      {"501;502", LineSide::ProfitAndLoss, 1200},     // text after the last ";" is no entry
      {"50;", LineSide::ProfitAndLoss, 1500},         // 501, 501.10 and 502
      {"092.90;", LineSide::Asset, -150},             // 092.90 and 092.901, not 092.95
      {"710;", LineSide::ProfitAndLoss, 30},          // the credit turnover alone
      {"022;", LineSide::Asset, 240000},              // opening 250 000 less the credit 10 000
      {"321;", LineSide::Liabilities, 12100},
      {"321;", LineSide::Asset, -12100},              // a credit-kind account on an asset line
      {"501;", LineSide::Liabilities, -1200},         // a debit-kind account on a liabilities line
      {"601;", LineSide::ProfitAndLoss, 0},           // the first account has no kind
      {"602;", LineSide::ProfitAndLoss, 900},         // a blank kind beside it counts on the credit side
      {"518;519;", LineSide::ProfitAndLoss, 2},       // 0.50 rounds to 1 in each entry
      {"501; 502;", LineSide::ProfitAndLoss, 1200},   // an entry with a leading blank adds nothing
      {"999;", LineSide::ProfitAndLoss, 0},
      // The empty entry is the whole chart on the side of its first account
      // (022, assets): 250 005 + 1 508 − 24 620 − 100, and 502's 300.
      {"502;;", LineSide::ProfitAndLoss, 227093},
  };
  for (const Case& c : cases) EXPECT_EQ(listAmount(chart, c.list, c.side), c.expected) << c.list;
}

// The three characters are looked up anywhere in the text of the lists, whatever the letter case:
// 501 of 501.20 is found in "501.10;ABC;", and so is abc. In "50;" the text 501 does not occur, so
// 501 is reported although a line with that entry would count it.
TEST(UnassignedAccounts, AnAccountWithABalanceIsListedWhenItsFirstThreeCharactersOccurInNoList) {
  const ChartBalances chart({{"501", "N", 0, 1000, 0},
                             {"501.20", "N", 0, 300, 0},
                             {"602", "V", 0, 500, 500},  // no balance
                             {"701", "", 50, 0, 0},      // a blank kind never
                             {"abc", "A", 10, 0, 0}});
  struct Case {
    const char* lists;
    char mark;
    std::vector<Unassigned> expected;
  } cases[] = {
      {"50;", 'S', {{"S501", 1000}, {"S501.20", 300}, {"Sabc", 10}}},
      {"501.10;ABC;", 'S', {}},
      {"602;", 'M', {{"M501", 1000}, {"M501.20", 300}, {"Mabc", 10}}},
  };
  for (const Case& c : cases) EXPECT_EQ(eiuckont(chart, c.lists, c.mark), c.expected) << c.lists;
}

// ---- the months of a summary -------------------------------------------------------

TEST(SummaryMonths, APeriodOverTwoYearsComparesMonthsWithTheirYears) {
  // Across two years the year takes part: 15 June 2024 is before the start although June is a
  // month of the period. Within one year only month numbers are compared, so April 2023 passes for
  // March to June 2024. With a start later than the end, July to March, no month meets both bounds
  // and nothing counts.
  db::Workspace ws;
  db::Table& j = ws.cursor("denik", {{"datum", db::FieldType::Date}});
  struct Case {
    Date from, to;  // from empty: the earlier layout's months up to `to`
    Date row;
    bool counts;
  } cases[] = {
      {Date::ymd(2024, 7, 1), Date::ymd(2025, 6, 30), Date::ymd(2024, 8, 15), true},
      {Date::ymd(2024, 7, 1), Date::ymd(2025, 6, 30), Date::ymd(2025, 3, 15), true},
      {Date::ymd(2024, 7, 1), Date::ymd(2025, 6, 30), Date::ymd(2025, 7, 15), false},
      {Date::ymd(2024, 7, 1), Date::ymd(2025, 6, 30), Date::ymd(2024, 6, 15), false},
      // Within one year the months alone decide, as a year's journal holds one year.
      {Date::ymd(2024, 3, 1), Date::ymd(2024, 6, 30), Date::ymd(2024, 4, 15), true},
      {Date::ymd(2024, 3, 1), Date::ymd(2024, 6, 30), Date::ymd(2023, 4, 15), true},
      {Date::ymd(2024, 3, 1), Date::ymd(2024, 6, 30), Date::ymd(2024, 7, 1), false},
      {Date::ymd(2024, 7, 1), Date::ymd(2024, 3, 31), Date::ymd(2024, 8, 15), false},
      {Date::ymd(2024, 7, 1), Date::ymd(2024, 3, 31), Date::ymd(2024, 2, 15), false},
      {Date(), Date::ymd(2025, 6, 30), Date::ymd(2025, 1, 15), true},
      {Date(), Date::ymd(2025, 6, 30), Date::ymd(2024, 6, 15), true},
      {Date(), Date::ymd(2025, 6, 30), Date::ymd(2024, 7, 15), false},
  };
  for (const Case& c : cases) {
    j.zap();
    j.appendBlank();
    j.set("datum", db::Value(c.row));
    const db::Predicate p = c.from.isEmpty() ? monthsUpTo(c.to, j.structure()) : periodMonths(c.from, c.to, j.structure());
    EXPECT_EQ(p(j.row()), c.counts) << c.from.format() << "-" << c.to.format() << " " << c.row.format();
  }
}

// ---- the fill over a firm ----------------------------------------------------------

TEST(JournalSummary, CountsThePeriodsLiveRowsAndAsksAboutAMissingAccountOncePerSideDebitFirst) {
  // Every posting has an amount of its own, so a row counted by mistake shows in the totals. July
  // 2025 and June 2024 are outside the period, and the 16 000 row flagged true must not count
  // either. That leaves 1 000 + 200 = 1 200 on the debit of 501 and the credit of 321.
  FillFirm f;
  addAccounts(f.firm, {{"501", "N", 0}, {"321", "P", 0}});
  addPostings(f.firm, {{Date::ymd(2024, 8, 15), "501", "321", 1000},
                       {Date::ymd(2025, 3, 15), "501", "321", 200},
                       {Date::ymd(2025, 7, 15), "501", "321", 4000},
                       {Date::ymd(2024, 6, 15), "501", "321", 8000},
                       {Date::ymd(2024, 9, 15), "501", "321", 16000, true},
                       {Date::ymd(2024, 9, 1), "999", "998", 1},
                       {Date::ymd(2024, 9, 1), "321", "999", 2}});
  // The account as the journal stores it.
  const std::string question = "        není v účtovém rozvrhu, nebude započítán";
  // 999 is asked about twice, as it is missing once as a debit account and once as a credit
  // account. OK lets the summary go on without that side of the posting.
  for (const char* account : {"999", "998", "999"})
    f.dialogs.expect("Účet " + std::string(account) + question, Icon::Question, {kOk, kCancel}, kOk, "Kontrola účtů");
  db::Table& rozvrh = data::firmTable(f.s, "rozvrh");
  db::Table& denik = data::firmTable(f.s, "denik");
  EXPECT_EQ(e17sumde(f.s, rozvrh, denik,
                     periodMonths(Date::ymd(2024, 7, 1), Date::ymd(2025, 6, 30), denik.structure())),
            outputs::SumOutcome::Done);
  // The chart is read in account order, so 321 comes first although 501 was added first. Its debit
  // of 2 comes from the posting whose credit account is missing: the known side still counts.
  const ChartBalances chart = ChartBalances::read(rozvrh);
  ASSERT_EQ(chart.accounts().size(), 2u);
  EXPECT_EQ(chart.accounts()[0].account.substr(0, 3), "321");
  EXPECT_EQ(chart.accounts()[0].debit, Decimal(2));
  EXPECT_EQ(chart.accounts()[0].credit, Decimal(1200));
  EXPECT_EQ(chart.accounts()[1].debit, Decimal(1200));
  EXPECT_EQ(chart.accounts()[1].credit, Decimal(0));
}

TEST(StatementFill, ACancelledQuestionStopsTheFillAndLeavesLinesAndListAsTheyWere) {
  FillFirm f;
  addAccounts(f.firm, {{"501", "N", 0}, {"602", "V", 0}, {"999.01", "A", 7}});
  addPostings(f.firm, {{Date::ymd(2024, 8, 15), "501", "602", 1000}, {Date::ymd(2024, 8, 16), "999", "602", 5}});
  db::Table& lines = f.s.data().get(kProfitAndLossAlias);
  ASSERT_TRUE(lines.locate([&](const db::Row& r) { return text::trim(r.text(lines.field("cradku"))) == "5"; }));
  lines.set("csledo", db::Value(Decimal(777)));
  db::Table& list = f.s.data().get(kUnassignedAlias);
  list.appendBlank();
  list.set("uctyn", db::Value("S888"));
  f.dialogs.expect("Účet 999        není v účtovém rozvrhu, nebude započítán", Icon::Question, {kOk, kCancel}, kCancel);
  f.dialogs.expect(kFillStopped, Icon::Information, {kOk}, kOk, kInfoTitle);
  const FillOutcome r = f.run(2);
  EXPECT_FALSE(r.done);
  EXPECT_EQ(r.message, kFillStopped);
  EXPECT_EQ(f.profitLoss("  5", "csledo"), Decimal(777));
  EXPECT_EQ(f.profitLoss("  1", "csledo"), Decimal(0));
  EXPECT_EQ(f.unassigned(), (std::vector<Unassigned>{{"S888", 0}}));
  // The chart's turnovers are taken back too.
  EXPECT_TRUE(data::firmTable(f.s, "rozvrh").number("md").isZero());
  EXPECT_FALSE(data::firmTable(f.s, "rozvrh").hasChanges());
}

TEST(StatementFill, NegativeLinesOfBothSidesAreClearedAndAnOverdraftGoesToTheBankLoans) {
  for (const bool older : {false, true}) {
    FillFirm f;
    f.previousYear();
    // Social security with a credit balance of 500 in both years, an
    // overdrawn bank account against a bank loan.
    addAccounts(f.firm, {{"336", "P", 500}, {"221", "A", 0}, {"231", "P", 5000}, {"321", "P", 0}});
    // January: in the period, and in the earlier layout's months up to June.
    addPostings(f.firm, {{Date::ymd(2025, 1, 15), "321", "221", 1000}});
    addAccounts(f.previous, {{"336", "P", 500}, {"221", "A", 0}, {"231", "P", 3000}, {"321", "P", 0}});
    addPostings(f.previous, {{Date::ymd(2024, 1, 15), "321", "221", 2000}});
    const FillOutcome r = f.run(4, older);
    EXPECT_TRUE(r.done) << r.message;
    SCOPED_TRACE(older ? "earlier layout" : "current layout");
    // Line "063" (assets) and "137" (liabilities) list the same account.
    EXPECT_EQ(f.balance("063", "cbrutto"), Decimal(older ? -500 : 0));
    EXPECT_EQ(f.balance("063", "cnetto"), Decimal(older ? -500 : 0));
    // For the previous year only the net is cleared; the gross keeps its −500 in both layouts.
    EXPECT_EQ(f.balance("063", "cmbrutto"), Decimal(-500));
    EXPECT_EQ(f.balance("063", "cmkorekce"), Decimal(0));
    EXPECT_EQ(f.balance("063", "cmnetto"), Decimal(older ? -500 : 0));
    EXPECT_EQ(f.balance("137", "cnetto"), Decimal(500));
    EXPECT_EQ(f.balance("137", "cmnetto"), Decimal(500));
    EXPECT_EQ(f.balance("073", "cbrutto"), Decimal(older ? -1000 : 0));
    EXPECT_EQ(f.balance("073", "cnetto"), Decimal(older ? -1000 : 0));
    EXPECT_EQ(f.balance("073", "cmbrutto"), Decimal(-2000));
    EXPECT_EQ(f.balance("073", "cmnetto"), Decimal(older ? -2000 : 0));
    EXPECT_EQ(f.balance("127", "cbrutto"), Decimal(older ? 5000 : 6000));
    EXPECT_EQ(f.balance("127", "cnetto"), Decimal(older ? 5000 : 6000));
    EXPECT_EQ(f.balance("127", "cmnetto"), Decimal(older ? 3000 : 5000));
    // The shadows keep the filled amounts in thousands; the thousands wait for the sums.
    EXPECT_EQ(f.balance("127", "netto2"), Decimal(older ? 5 : 6));
    EXPECT_EQ(f.balance("127", "netto"), Decimal(0));
    // This negative liabilities line stays in both layouts: 321 has only the debit of 1 000.
    EXPECT_EQ(f.balance("129", "cnetto"), Decimal(-1000));
  }
}

TEST(StatementFill, WithoutLine127AnOverdraftStaysOnTheBankLine) {
  FillFirm f;
  addAccounts(f.firm, {{"221", "A", 0}, {"321", "P", 0}});
  addPostings(f.firm, {{Date::ymd(2024, 9, 1), "321", "221", 1000}});
  db::Table& lines = f.s.data().get(kBalanceSheetAlias);
  ASSERT_TRUE(lines.locate([&](const db::Row& r) { return text::trim(r.text(lines.field("cradku"))) == "127"; }));
  lines.set("cradku", db::Value("12X"));
  EXPECT_TRUE(f.run(4).done);
  EXPECT_EQ(f.balance("073", "cnetto"), Decimal(-1000));
  EXPECT_EQ(f.balance("12X", "cnetto"), Decimal(0));
}

TEST(StatementFill, ThePreviousYearIsTheWholeJournalOfBothItsFilesAndOnlyThen) {
  // NoJournal leaves the journal out of the previous folder; EmptyPath has both files there but no
  // path to them. In these two cases the previous column has to be zero and no M rows appear,
  // while the current year is filled as usual.
  enum class Previous { Both, NoJournal, EmptyPath };
  for (const Previous p : {Previous::Both, Previous::NoJournal, Previous::EmptyPath}) {
    FillFirm f;
    addAccounts(f.firm, {{"501", "N", 0}, {"602", "V", 0}, {"999", "A", 10}});
    addPostings(f.firm, {{Date::ymd(2024, 8, 15), "501", "602", 1000}});
    f.previousYear(p != Previous::NoJournal);
    addAccounts(f.previous, {{"501", "N", 0}, {"602", "V", 0}, {"999", "A", 20}});
    if (p != Previous::NoJournal)
      addPostings(f.previous, {{Date::ymd(2023, 8, 15), "501", "602", 300}, {Date::ymd(2024, 5, 15), "501", "602", 40}});
    // An empty path would otherwise find the firm's own tables in the working folder.
    const fs::path before = fs::current_path();
    if (p == Previous::EmptyPath) {
      f.s.values().set("qqcestam", std::string());
      fs::current_path(f.firm);
    }
    const FillOutcome r = f.run(2);
    // The working folder belongs to the whole process, so it is put back right after the run,
    // before the expectations.
    fs::current_path(before);
    EXPECT_TRUE(r.done) << r.message;
    const bool both = p == Previous::Both;
    EXPECT_EQ(f.profitLoss("  5", "csledo"), Decimal(1000));
    EXPECT_EQ(f.profitLoss("  5", "cminul"), Decimal(both ? 340 : 0));
    EXPECT_EQ(f.profitLoss("  1", "cminul"), Decimal(both ? 340 : 0));
    // On the profit and loss this shadow column holds crowns, 340, whereas the balance sheet's
    // netto2 holds thousands.
    EXPECT_EQ(f.profitLoss("  1", "minul2"), Decimal(both ? 340 : 0));
    // "M" rows follow the "S" rows.
    EXPECT_EQ(f.unassigned(), both ? (std::vector<Unassigned>{{"S999", 10}, {"M999", 20}})
                                   : (std::vector<Unassigned>{{"S999", 10}}));
    // The current chart and journal are open again, the journal without filter;
    // the previous chart keeps the turnovers summed in its own folder.
    EXPECT_EQ(fs::path(f.s.data().get("rozvrh").fileName()).parent_path(), f.firm);
    EXPECT_EQ(fs::path(f.s.data().get("denik").fileName()).parent_path(), f.firm);
    EXPECT_FALSE(f.s.data().get("denik").filter());
    if (both) {
      // A separate workspace reads the file itself, so the 300 + 40 must have been stored and not
      // just held in the session's open table.
      db::Workspace ws;
      Decimal debit;
      ws.open(db::findNoCase(f.previous, "ROZVRH.dbf"), "r", db::OpenMode{.readOnly = true}).scan([&](db::Table& t) {
        debit += t.number("md");
      });
      EXPECT_EQ(debit, Decimal(340));
    }
  }
}

TEST(EarlierStatementFill, TakesTheMonthsUpToThePeriodsEndInBothYears) {
  // The period starts in March, yet January counts too: 1 + 20 = 21. The row of July 2024 falls
  // out by its month. The previous journal is cut at the same month, so February's 4 000 counts
  // and August's 50 000 does not.
  FillFirm f;
  f.s.values().set("datod", Date::ymd(2025, 3, 1));
  f.s.values().set("datdo", Date::ymd(2025, 6, 30));
  f.previousYear();
  addAccounts(f.firm, {{"501", "N", 0}, {"602", "V", 0}});
  addPostings(f.firm, {{Date::ymd(2025, 1, 15), "501", "602", 1}, {Date::ymd(2025, 6, 30), "501", "602", 20},
                       {Date::ymd(2024, 7, 15), "501", "602", 300}});
  addAccounts(f.previous, {{"501", "N", 0}, {"602", "V", 0}});
  addPostings(f.previous, {{Date::ymd(2024, 2, 15), "501", "602", 4000}, {Date::ymd(2023, 8, 15), "501", "602", 50000}});
  EXPECT_TRUE(f.run(2, true).done);
  EXPECT_EQ(f.profitLoss("  5", "csledo"), Decimal(21));
  EXPECT_EQ(f.profitLoss("  5", "cminul"), Decimal(4000));
}

TEST(EarlierStatementFill, ConsolidatesTheFirmsWhoseGroupMarkBeginsWithThisFirms) {
  for (const char* mark : {"A", ""}) {
    // This firm's mark is compared as a beginning. With A only P1 and P2 are taken, 100 + 20 =
    // 120; an empty mark begins every mark, so P3 joins in and the sum is 123. The 9 000 is dated
    // August and falls out by its month.
    FillFirm f;
    f.s.values().set("centralni", true);
    for (const char* firm : {"P2", "P3"}) ASSERT_TRUE(data::createFirmFolder(f.root, firm));
    addAccounts(f.firm, {{"501", "N", 0}, {"602", "V", 0}});
    addPostings(f.firm, {{Date::ymd(2025, 1, 15), "501", "602", 100}});
    addPostings(f.root / "P2", {{Date::ymd(2025, 1, 15), "501", "602", 20}, {Date::ymd(2024, 8, 15), "501", "602", 9000}});
    addPostings(f.root / "P3", {{Date::ymd(2025, 1, 15), "501", "602", 3}});
    // The previous year's column sums the same firms in the previous year's root.
    f.previousYear();
    addAccounts(f.previous, {{"501", "N", 0}, {"602", "V", 0}});
    addPostings(f.previous, {{Date::ymd(2024, 1, 15), "501", "602", 4000}});
    // P2 and P3 get a journal here but no chart, which is enough for their amounts to count: 4 000
    // + 500 = 4 500, and 4 560 with P3's 60.
    for (const char* firm : {"P2", "P3"}) {
      const fs::path folder = f.previous.parent_path() / firm;
      fs::create_directories(folder);
      data::createTable(*data::Catalogue::instance().find("denik"), folder);
      addPostings(folder, {{Date::ymd(2024, 1, 15), "501", "602", std::string(firm) == "P2" ? 500 : 60}});
    }
    {
      db::Workspace ws;
      db::Table& firms = ws.open(db::findNoCase(f.root, "U2USER.dbf"), "u2user");
      // Rows already in the register are deleted, so the four firms below are the only ones to
      // choose from.
      firms.scan([](db::Table& t) { t.deleteRow(); });
      // P4 is listed without a folder.
      for (auto [folder, group] : {std::pair{"P1", mark}, {"P2", "A"}, {"P3", "B"}, {"P4", "B"}}) {
        firms.appendBlank();
        firms.set("qdirfir", db::Value(folder));
        firms.set("qoznfir", db::Value(group));
      }
      ASSERT_TRUE(firms.commit().ok);
    }
    const bool all = std::string(mark).empty();
    // The message about P4 comes once for each year summed, and only with the empty mark, since
    // mark A does not select group B.
    for (int year = 0; all && year < 2; ++year)
      f.dialogs.expect("Firma P4 nemá účetní deník, do kumulace se nezapočítá.", Icon::Information, {kOk}, kOk);
    EXPECT_TRUE(f.run(2, true).done);
    EXPECT_EQ(f.profitLoss("  5", "csledo"), Decimal(all ? 123 : 120)) << mark;
    EXPECT_EQ(f.profitLoss("  5", "cminul"), Decimal(all ? 4560 : 4500)) << mark;
    EXPECT_EQ(f.profitLoss("  1", "csledo"), Decimal(all ? 123 : 120)) << mark;
    EXPECT_EQ(fs::path(f.s.data().get("denik").fileName()).parent_path(), f.firm);
  }
}

}  // namespace
}  // namespace obr::statements
