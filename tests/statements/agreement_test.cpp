// Both statements filled from the books and summed by the shipped lines
// agree: the balance sheet's totals of assets (001) and liabilities (078)
// are equal, and the result of the profit and loss (line 55) is the year's
// result on the liabilities side (line 99).

#include <gtest/gtest.h>

#include <string>

#include "data/demo_firm.h"
#include "fill_firm.h"
#include "runtime/support_scripts/readers.h"
#include "statements/account_lists.h"
#include "statements/statement_sums.h"

namespace obr::statements {
namespace {

const char* const kProfitLossColumns[] = {"csledo", "cminul"};
const char* const kBalanceColumns[] = {"cbrutto", "ckorekce", "cnetto", "cmbrutto", "cmkorekce", "cmnetto"};

// Fills both statements and runs the sums of every crowns column, as the
// statements screen does after a fill.
void fillAndSum(Session& s) {
  for (int kind : {2, 4}) {
    s.values().set("qdrvyka", kind);
    const FillOutcome filled = e17vyknapl(s);
    ASSERT_TRUE(filled.done) << filled.message;
    s.data().select(kind == 2 ? kProfitAndLossAlias : kBalanceSheetAlias);
    for (const char* column : kind == 2 ? std::span<const char* const>(kProfitLossColumns)
                                        : std::span<const char* const>(kBalanceColumns)) {
      const SumsOutcome summed = e17sumavyk(s, column);
      ASSERT_TRUE(summed.done) << column << ": " << summed.message;
    }
  }
}

Decimal lineValue(Session& s, const char* alias, int line, const char* field) {
  db::Table& t = s.data().get(alias);
  EXPECT_TRUE(t.go(line));
  return t.number(field);
}

TEST(StatementAgreement, AnAdvanceOnTheProfitShareLeavesTheTotalsAndTheResultsTogether) {
  FillFirm f;
  // The capital 100 000 in the bank; revenues of 50 000 receivable; an
  // advance of 10 000 on the partners' profit share decided (432/364).
  addAccounts(f.firm, {{"221", "A", 100000}, {"411", "P", 100000}, {"311", "A", 0}, {"602", "V", 0},
                       {"432", "P", 0}, {"364", "P", 0}});
  addPostings(f.firm, {{Date::ymd(2024, 8, 15), "311", "602", 50000}, {Date::ymd(2024, 9, 1), "432", "364", 10000}});
  fillAndSum(f.s);
  const char* sheet = kBalanceSheetAlias;
  struct Expected {
    int line;
    Decimal crowns;
  } lines[] = {{1, 150000}, {78, 150000}, {100, -10000}, {79, 140000}, {99, 50000}, {101, 10000}};
  for (const Expected& e : lines) EXPECT_EQ(lineValue(f.s, sheet, e.line, "cnetto"), e.crowns) << e.line;
  EXPECT_EQ(lineValue(f.s, kProfitAndLossAlias, 55, "csledo"), Decimal(50000));
  EXPECT_EQ(f.s.values().number("sledo1"), Decimal(50));
  EXPECT_EQ(f.s.values().number("netto1"), Decimal(50));
}

TEST(StatementAgreement, TheDemoFirmsStatementsAgreeWithEachOtherAndWithItsJournal) {
  test::TempDir dir;
  test::requireDbfread(dir.path());
  FixedClock clock{DateTime(Date::ymd(2025, 1, 20), 9, 0, 0)};
  data::DemoOptions o;
  o.months = 12;
  o.journalRows = 4000;
  o.clock = &clock;
  const fs::path root = dir / "U2_2024";
  const fs::path firm = data::makeDemoInstallation(root, o).firmFolder;

  test::ScriptedDialogs dialogs;
  Session s{{.clock = &clock, .dialogs = &dialogs}};
  s.values().set("qroot", root.string() + "/");
  s.values().set("qdirfir", std::string("P1"));
  s.values().set("qmain", 0);
  s.values().set("QUCOBDOD", Date::ymd(2024, 1, 1));
  s.values().set("QUCOBDDO", Date::ymd(2024, 12, 31));
  s.values().set("qqcestam", std::string());
  s.values().set("centralni", false);
  setStatementPeriod(s.values());
  ASSERT_TRUE(openWorkingTables(s, [](const db::DbError& e, const std::string&) {
    ADD_FAILURE() << e.what();
    return false;
  }));
  openUnassignedList(s);
  fillAndSum(s);

  // Each list entry is rounded to whole crowns on its own: the results may
  // part by half a crown an entry of the two statements.
  Decimal slack;
  for (const char* alias : {kProfitAndLossAlias, kBalanceSheetAlias})
    s.data().get(alias).scan([&](db::Table& t) {
      if (t.logical("sumrad")) return;
      for (const char* list : {"tsledo", "tbrutto", "tkorekce"})
        if (t.structure().has(list)) slack += Decimal(static_cast<long long>(listEntries(t.text(list)).size()));
    });
  slack = slack / Decimal(2);

  EXPECT_EQ(lineValue(s, kBalanceSheetAlias, 1, "cnetto"), lineValue(s, kBalanceSheetAlias, 78, "cnetto"));
  EXPECT_NE(lineValue(s, kBalanceSheetAlias, 1, "cnetto"), Decimal(0));
  const Decimal profit = lineValue(s, kProfitAndLossAlias, 55, "csledo");
  const Decimal result = lineValue(s, kBalanceSheetAlias, 99, "cnetto");
  EXPECT_LE((profit - result).abs(), slack) << profit.toString() << " against " << result.toString();
  // The comparison the screen shows grey.
  EXPECT_EQ(s.values().number("sledo1"), s.values().number("netto1"));
  EXPECT_EQ(s.data().get(kUnassignedAlias).countVisible(), 0u);

  const test::ShellOutcome r = test::runShell(
      std::string(test::kDebianPython) + " " +
          test::shellQuoted(test::readerScript("tests/statements/support_scripts/journal_result.py").string()) + " " +
          test::shellQuoted(db::findNoCase(firm, "ROZVRH.DBF").string()) + " " +
          test::shellQuoted(db::findNoCase(firm, "DENIK.DBF").string()) + " 2024-01-01 2024-12-31",
      dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::optional<Decimal> apart = Decimal::parse(text::trim(r.out));
  ASSERT_TRUE(apart) << r.out;
  EXPECT_NE(*apart, Decimal(0));
  EXPECT_LE((profit - *apart).abs(), slack) << profit.toString() << " against " << apart->toString();
}

}  // namespace
}  // namespace obr::statements
