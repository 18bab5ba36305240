// The balance of an account or an account prefix over a date range.
#include "journal/balance.h"

#include <gtest/gtest.h>

#include "posting_firm.h"

using namespace obr;
using namespace obr::journal;

namespace {

// Checks the balance of one account, or of all accounts sharing a prefix, against amounts worked
// out by hand. A test puts accounts into the chart and postings into the journal, and the balance
// is then computed from these tables and from the date range and account held in the session
// values. The closing balance is returned with its parts and also left in the session. The last
// test checks that the computation does not disturb a journal the user is looking at.
Decimal d(const char* s) { return Decimal::parse(s).value(); }

// The range is February 2024 unless a test sets other dates, and the three fixed dates lie before,
// within and after it.
class Balance : public ::testing::Test {
 protected:
  Balance() {
    s.values().set("datod", Date::ymd(2024, 2, 1));
    s.values().set("datdo", Date::ymd(2024, 2, 29));
  }

  void chartAccount(const char* ucet, const char* druh, const char* zustatek) {
    firm.add("rozvrh", {{{"ucet", ucet}, {"druh", druh}, {"zustatek", d(zustatek)}}});
  }
  void posting(Date datum, const char* md, const char* dal, const char* castka) {
    firm.add("denik", {{{"datum", datum}, {"md", md}, {"dal", dal}, {"castka", d(castka)}}});
  }
  // The account is handed over as a session value, as are the dates, so a changed date holds for
  // every later call in the same test.
  AccountBalance balanceOf(const char* account) {
    s.values().set("Qucet", std::string(account));
    return computeBalance(s);
  }

  test::PostingFirm firm;
  // Refers into firm, so it has to be declared after it: members are built in the order they are
  // declared.
  Session& s = firm.s;
  const Date before = Date::ymd(2024, 1, 10);
  const Date within = Date::ymd(2024, 2, 10);
  const Date after = Date::ymd(2024, 3, 10);
};

// The side decides the sign of the turnovers. Case and blanks around the kind do not matter, and a
// kind that is empty or unknown has no side.
TEST_F(Balance, TheKindGivesTheSide) {
  struct Case {
    const char* kind;
    BalanceSide side;
  };
  const Case cases[] = {{"A", BalanceSide::Debit},  {"1", BalanceSide::Debit},   {"N", BalanceSide::Debit},
                        {"n", BalanceSide::Debit},  {"V", BalanceSide::Credit},  {"2", BalanceSide::Credit},
                        {"P", BalanceSide::Credit}, {" p", BalanceSide::Credit}, {"", BalanceSide::None},
                        {"X", BalanceSide::None}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(balanceSide(c.kind), c.side);
  }
}

TEST_F(Balance, ASyntheticPrefixSumsItsAnalyticAccounts) {
  chartAccount("311.10", "A", "100.00");
  chartAccount("311.20", "A", "50.00");
  chartAccount("321.00", "P", "999.00");
  posting(before, "311.10", "602.00", "30.00");
  posting(within, "221.00", "311.20", "20.00");
  posting(after, "311.10", "602.00", "500.00");
  AccountBalance b = balanceOf("311.");
  EXPECT_EQ(b.kind, "A");
  EXPECT_EQ(b.chartOpening, d("150.00"));
  EXPECT_EQ(b.opening, d("180.00"));
  EXPECT_EQ(b.debit, d("0"));
  EXPECT_EQ(b.credit, d("20.00"));
  EXPECT_EQ(b.closing, d("160.00"));
  EXPECT_EQ(s.values().number("Qstav"), d("160.00"));
}

TEST_F(Balance, ByKindAndRange) {
  chartAccount("321.00", "P", "1000.00");
  chartAccount("501.00", "N", "0");
  chartAccount("701.00", "", "40.00");
  chartAccount("999.00", "X", "0");
  posting(within, "321.00", "221.00", "300.00");
  posting(within, "221.00", "321.00", "500.00");
  posting(before, "501.00", "321.00", "70.00");
  posting(within, "501.00", "211.00", "15.00");
  posting(Date::ymd(2024, 2, 1), "701.00", "999.00", "5.00");   // the first day counts
  posting(Date::ymd(2024, 2, 29), "999.00", "701.00", "2.00");  // the last day too
  struct Case {
    const char* account;
    const char* opening;
    const char* debit;
    const char* credit;
    const char* closing;
  };
  // For 321.00 the opening is 1000.00 + 70.00 = 1070.00, and the closing balance 1070.00 - 300.00
  // + 500.00 = 1270.00.
  const Case cases[] = {
      // liability: opening plus credit before minus debit before; then minus debit plus credit
      {"321.00", "1070.00", "300.00", "500.00", "1270.00"},
      {"501", "70.00", "15.00", "0", "85.00"},
      // no side: the chart opening is shown, the closing balance is 0
      {"701.00", "40.00", "5.00", "2.00", "0"},
      {"999.00", "0", "2.00", "5.00", "0"},
      // an account the chart does not have
      {"600.", "0", "0", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    AccountBalance b = balanceOf(c.account);
    EXPECT_EQ(b.opening, d(c.opening));
    EXPECT_EQ(b.debit, d(c.debit));
    EXPECT_EQ(b.credit, d(c.credit));
    EXPECT_EQ(b.closing, d(c.closing));
  }
}

TEST_F(Balance, ALiabilityWithTurnoversInTheRange) {
  chartAccount("321.00", "P", "1000.00");
  posting(within, "321.00", "221.00", "300.00");
  posting(within, "504.00", "321.00", "500.00");
  EXPECT_EQ(balanceOf("321.00").closing, d("1200.00"));
}

// An empty date sorts before every real one, so an empty start puts all postings into the range,
// and an empty end leaves none in it.
TEST_F(Balance, EmptyDatesAndPostingsWithinOneSyntheticAccount) {
  chartAccount("311.10", "A", "10.00");
  chartAccount("311.20", "A", "0");
  posting(before, "311.10", "602.00", "30.00");
  // With an empty start the debit is 30.00 + 25.00 = 55.00 and the credit 25.00, so the closing
  // balance is 10.00 + 55.00 - 25.00 = 40.00.
  posting(within, "311.10", "311.20", "25.00");  // counts on both sides
  s.values().set("datod", Date());
  AccountBalance all = balanceOf("311");
  EXPECT_EQ(all.opening, d("10.00"));  // nothing is before an empty start
  EXPECT_EQ(all.debit, d("55.00"));
  EXPECT_EQ(all.credit, d("25.00"));
  EXPECT_EQ(all.closing, d("40.00"));
  s.values().set("datod", Date::ymd(2024, 2, 1));
  // Now the 30.00 from January moves into the opening, 40.00, and the posting of February falls
  // out because nothing lies up to an empty end.
  s.values().set("datdo", Date());
  AccountBalance none = balanceOf("311");
  EXPECT_EQ(none.opening, d("40.00"));
  EXPECT_EQ(none.debit, d("0"));
  EXPECT_EQ(none.credit, d("0"));
  EXPECT_EQ(none.closing, d("40.00"));
}

// The computation reads the whole journal whatever order, filter and key range are set on it, and
// puts all of these and the current row back.
TEST_F(Balance, TheJournalCountsWholeAndIsLeftAsItWas) {
  chartAccount("311.00", "A", "0");
  posting(before, "311.00", "602.00", "30.00");
  posting(within, "311.00", "602.00", "12.00");
  posting(within, "311.00", "602.00", "8.00");
  db::Table& denik = firm.table("denik");
  denik.setOrder("md");
  // The filter leaves 30.00 and 12.00 visible and hides 8.00, which the debit of 20.00 still has
  // to include.
  denik.setFilter([castka = denik.field("castka")](const db::Row& r) { return r.get(castka).number() > Decimal(10); });
  denik.setKeyRange({std::string("311"), std::string("311")});
  ASSERT_TRUE(denik.goTop());
  // Moves off the first row, so that a journal left at its top would be noticed.
  ASSERT_TRUE(denik.skip(1));
  const std::int64_t at = denik.recno();

  AccountBalance b = balanceOf("311.00");
  EXPECT_EQ(b.opening, d("30.00"));
  EXPECT_EQ(b.debit, d("20.00"));  // the filtered-out 8.00 counts
  EXPECT_EQ(denik.recno(), at);
  EXPECT_TRUE(text::equalNoCase(denik.order(), "md"));
  ASSERT_TRUE(denik.filter());
  ASSERT_TRUE(denik.keyRange().low.has_value());
  EXPECT_EQ(denik.countVisible(), 2u);
}

}  // namespace
