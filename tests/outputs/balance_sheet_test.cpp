// The balance sheet from the chart's turnovers, its conditions and sheet.

#include "outputs/balance_sheet.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "outputs/profit_loss_sheet.h"
#include "outputs/summation.h"
#include "profit_loss_firm.h"
#include "runtime/support_scripts/readers.h"
#include "support/shell_command.h"

namespace obr::outputs {
namespace {

using test::ProfitLossFirm;

// A firm whose chart openings balance: cash 1000 against equity 1000.
class BalanceFirm : public ProfitLossFirm {
 public:
  // Beside the balance accounts there is one cost account, 501.00, and one revenue account,
  // 602.00, through which the postings make a profit. The expected sums in the tests build on the
  // 1000 of cash and equity, so changing an opening here changes them too.
  BalanceFirm() {
    account("211.00", "A", "Pokladna", Decimal(1000));
    account("311.00", "A", "Odběratelé");
    account("321.00", "P", "Dodavatelé");
    account("411.00", "P", "Základní kapitál", Decimal(1000));
    account("501.00", "N", "Spotřeba materiálu");
    account("602.00", "V", "Tržby za služby");
  }

  // The order matters: sumJournal writes the selected turnovers into the chart, and
  // computeBalanceSheet then works from that chart. A second run on the same firm sums again under
  // its own selection. If the summing fails, the test is marked as failed but the sheet is still
  // computed.
  BalanceSheet run(JournalSelection sel, ProfitLossOptions o = analytic()) {
    db::Table& chart = table("rozvrh");
    EXPECT_EQ(sumJournal(s, chart, table("denik"), sel), SumOutcome::Done);
    return computeBalanceSheet(s, chart, o, dir.path());
  }
  // Lists every account under its full number. It is the default of run(), and the synthetic test
  // switches it off again.
  static ProfitLossOptions analytic() {
    ProfitLossOptions o;
    o.analytic = true;
    return o;
  }
  // Sets only the upper limit, so postings of earlier years count as well.
  static JournalSelection toDate(Date d) {
    JournalSelection sel;
    sel.to = d;
    return sel;
  }
};

TEST(BalanceSheet, AssetsEqualLiabilitiesWithTheResultAndAnotherProgramAgrees) {
  BalanceFirm f;
  f.posting(Decimal(300), "501.00", "321.00", Date::ymd(2024, 3, 1));
  f.posting(Decimal(500), "211.00", "602.00", Date::ymd(2024, 4, 1));
  f.posting(Decimal(200), "311.00", "602.00", Date::ymd(2024, 5, 1));
  f.posting(Decimal(100), "321.00", "211.00", Date::ymd(2024, 6, 1));
  const BalanceSheet b = f.run(BalanceFirm::toDate(Date::ymd(2024, 12, 31)));
  // Revenues 700 less costs 300.
  EXPECT_EQ(b.result, Decimal(400));
  // Cash is 1000 + 500 - 100 = 1400 and receivables are 200, together 1600. On the other side
  // stand equity 1000, suppliers 300 - 100 = 200 and the result 400, also 1600.
  EXPECT_EQ(b.assetTotal, Decimal(1000 + 500 - 100 + 200));
  EXPECT_EQ(b.assetTotal, b.liabilityTotal);
  EXPECT_EQ(f.s.values().number("qakti"), f.s.values().number("qpasi"));
  // The result row is read with back(), which needs a list that is not empty.
  ASSERT_FALSE(b.liabilities.empty());
  EXPECT_EQ(b.liabilities.back().account, "710.00");
  EXPECT_EQ(b.liabilities.back().amount, Decimal(400));
  // The result is also written to the chart, as the credit turnover of 710.00.
  EXPECT_EQ(f.stored("710.00", "dal"), Decimal(400));

  // The same result as profit and loss over the same rows.
  ProfitLossOptions pl;
  pl.to = Date::ymd(2024, 12, 31);
  EXPECT_EQ(computeProfitLoss(f.s, f.table("rozvrh"), pl, f.dir.path()).result(), b.result);

  // hledger reads the journal table and sums it per account as the chart's turnovers say.
  test::requireDbfread(f.dir.path());
  const auto journal = f.dir / "denik.journal";
  test::ShellOutcome w = test::runShell(
      std::string(test::kDebianPython) + " " +
          test::shellQuoted(test::readerScript("tests/outputs/support_scripts/journal_to_hledger.py").string()) + " " +
          test::shellQuoted((f.dir / "denik.dbf").string()) + " " + test::shellQuoted(journal.string()),
      f.dir.path());
  ASSERT_EQ(w.status, 0) << w.err;
  test::ShellOutcome h = test::runShell("hledger -f " + test::shellQuoted(journal.string()) +
                                            " balance --flat --no-total -O csv",
                                        f.dir.path());
  ASSERT_EQ(h.status, 0) << "hledger (Debian package hledger, scripts/setup): " << h.err;
  std::map<std::string, std::string> hledger;
  std::istringstream lines(h.out);
  for (std::string line; std::getline(lines, line);) {
    const auto comma = line.find("\",\"");
    // The header and lines without a quoted pair are skipped; what remains has the form of a
    // quoted account, a comma and a quoted amount.
    if (comma == std::string::npos || line.starts_with("\"account\"")) continue;
    // For the account 211.00 the separator is found at index 7: the name is the 6 characters from
    // index 1, and the amount starts at index 10 and ends before the last quote.
    hledger[line.substr(1, comma - 1)] = line.substr(comma + 3, line.size() - comma - 4);
  }
  for (const char* account : {"211.00", "311.00", "321.00", "501.00", "602.00"}) {
    // Debit less credit is hledger's own sign, so the supplier and revenue accounts come out
    // negative: 321.00 gives 100 - 300 = -200.
    const Decimal turnover = f.stored(account, "md") - f.stored(account, "dal");
    // hledger leaves accounts with a zero balance out of its list, so a missing account is read as
    // 0.
    const std::string theirs = hledger.count(account) ? hledger[account] : std::string("0");
    EXPECT_EQ(Decimal::parse(theirs).value_or(Decimal(-999999)), turnover) << account << ": " << h.out;
  }
}

TEST(BalanceSheet, AProfitClosesTheLiabilities) {
  BalanceFirm f;
  // Cash and equity open at 800; revenues 300 and costs 100 in cash.
  db::Table& chart = f.table("rozvrh");
  for (const char* account : {"211.00", "411.00"}) {
    // A successful locate leaves the chart standing on the found row, and the set below writes to
    // that row. Going on after a failed search would change some other account.
    ASSERT_TRUE(chart.locate([&](const db::Row& r) { return text::trim(r.text(chart.field("ucet"))) == account; }));
    chart.set("zustatek", db::Value(Decimal(800)));
  }
  ASSERT_TRUE(chart.commit().ok);
  f.posting(Decimal(300), "211.00", "602.00");
  f.posting(Decimal(100), "501.00", "211.00");
  const BalanceSheet b = f.run(BalanceFirm::toDate(Date::ymd(2024, 12, 31)));
  // Cash is 800 + 300 - 100 = 1000. The liabilities reach the same sum only with the profit: 800 +
  // 200.
  EXPECT_EQ(f.s.values().number("qakti"), Decimal(1000));
  EXPECT_EQ(f.s.values().number("qpasi"), Decimal(1000));
  EXPECT_EQ(b.liabilities.back().amount, Decimal(200));
  EXPECT_EQ(b.liabilities.back().name, "Výsledek hospodaření");
}

TEST(BalanceSheet, PeriodAndDateLimits) {
  BalanceFirm f;
  // The limits depend on the firm's current day, so two postings are dated relative to it. The
  // amounts 10, 20, 40 and 80 add up differently for every choice, so a wrong sum tells which
  // postings were taken.
  const Date today = f.s.today();
  f.posting(Decimal(10), "211.00", "602.00", Date::ymd(2024, 2, 1));
  f.posting(Decimal(20), "211.00", "602.00", Date::ymd(2023, 12, 1));
  f.posting(Decimal(40), "211.00", "602.00", today);
  f.posting(Decimal(80), "211.00", "602.00", today.addDays(1));
  struct Case {
    const char* what;
    bool period;
    Date from, to;
    Decimal cash, result;
  } cases[] = {
      {"period movements only", true, Date::ymd(2024, 1, 1), Date::ymd(2024, 2, 29), Decimal(10), Decimal(10)},
      {"to today: later postings count", false, {}, today, Decimal(1000 + 150), Decimal(150)},
      {"to yesterday: today's does not", false, {}, today.addDays(-1), Decimal(1000 + 30), Decimal(30)},
  };
  // For a period only its own movement counts: 10, without the opening 1000 or the 20 from 2023.
  // With today as the limit all four postings count, 10 + 20 + 40 + 80 = 150, even tomorrow's.
  // With yesterday as the limit only 10 + 20 = 30 remain.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every value is set again in each case, because the shared values outlive the loop pass.
    f.s.values().set("oddo", c.period);
    f.s.values().set("datod", c.from);
    f.s.values().set("datdo", c.to);
    f.s.values().set("dat", c.to);
    ProfitLossOptions o = BalanceFirm::analytic();
    // The period is given twice, to the journal selection through oddo and to the sheet through
    // the options. The two must agree, or the turnovers and the openings would follow different
    // rules.
    o.period = c.period;
    const BalanceSheet b = f.run(readBalanceJournalSelection(f.s.values(), today), o);
    EXPECT_EQ(b.assets.front().amount, c.cash);
    EXPECT_EQ(b.result, c.result);
  }
}

TEST(BalanceSheet, CentreConditionAndCaption) {
  SharedValues v;
  v.set("qoddo", 1);
  v.set("qanal", 1);
  v.set("datdo", Date::ymd(2024, 12, 31));
  // The trailing star makes the centre a prefix: the caption shows it as typed, while the
  // selection holds A1 without it.
  applyBalanceConditions(v, "A1*", "Dílna Brno");
  EXPECT_EQ(v.text("qstredinaz"), "Středisko: A1* Dílna Brno");
  EXPECT_EQ(v.text("qnadp"), "K datumu: 31.12.2024");
  const JournalSelection sel = readBalanceJournalSelection(v, Date::ymd(2025, 1, 1));
  ASSERT_EQ(sel.centreMode, JournalSelection::Centre::Prefix);
  EXPECT_EQ(sel.centre, "A1");
  // Applying empty conditions must clear the earlier centre from the same values, or the next
  // balance sheet would still be limited to A1.
  applyBalanceConditions(v, "", "");
  EXPECT_EQ(v.text("qstredinaz"), "");
  EXPECT_EQ(readBalanceJournalSelection(v, Date::ymd(2025, 1, 1)).centreMode, JournalSelection::Centre::Any);
}

TEST(BalanceSheet, SyntheticListingKeepsTheResultRowWhole) {
  BalanceFirm f;
  f.account("211.10", "A", "Pokladna 2");
  f.posting(Decimal(5), "211.10", "602.00");
  ProfitLossOptions o = BalanceFirm::analytic();
  o.analytic = false;
  // The first three characters form the group: 211.00 with 1000 and 211.10 with 5 become one row
  // 211 of 1005, under the name of 211.00. The result row keeps its full number 710.00.
  o.groupLength = 3;
  const BalanceSheet b = f.run(BalanceFirm::toDate(Date::ymd(2024, 12, 31)), o);
  ASSERT_GE(b.assets.size(), 2u);
  EXPECT_EQ(b.assets[0].account, "211");
  EXPECT_EQ(b.assets[0].name, "Pokladna");
  EXPECT_EQ(b.assets[0].amount, Decimal(1005));
  EXPECT_EQ(b.liabilities.back().account, "710.00");
}

TEST(BalanceSheet, ASheetWithTheTotalsAsValues) {
  BalanceFirm f;
  test::requireOpenpyxl(f.dir.path());
  f.posting(Decimal(5), "211.00", "602.00");
  // The returned sheet is not needed here: the workbook is written from the table qpraso and the
  // shared totals, both filled by this run.
  f.run(BalanceFirm::toDate(Date::ymd(2024, 12, 31)));
  const auto file = f.dir / "rozvaha.xlsx";
  ASSERT_TRUE(writeBalanceWorkbook(f.s.data().get("qpraso"), f.s.values(), f.s.values().number("qakti"),
                                   f.s.values().number("qpasi"), file)
                  .ok);
  const std::string sheet = test::readXlsx(file, f.dir.path());
  // Three rows (the result closing the liabilities), so the totals stand in row 12.
  for (const char* line : {"A1 text \"ROZVAHA\"", "B12 text \"Aktiva celkem : \"", "C12 number 1005 | #0.00",
                           "F12 text \"Pasiva celkem : \"", "G12 number 1005 | #0.00"})
    EXPECT_NE(sheet.find(line), std::string::npos) << line << "\n" << sheet;
}

}  // namespace
}  // namespace obr::outputs
