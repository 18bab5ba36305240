/*
 * Runs the fixed line sums over line tables built in memory and reads back what the lines hold
 * afterwards. A test builds a table under the alias its kind works on, or selects one of its own
 * for the full balance sheet, then puts the kind into qdrvyka and calls the sums. Results are read
 * from the lines and, for the profit and loss, also from the session values sledo1 and minul1. A
 * line's number is its record number throughout, so the rows are appended in order and never
 * filtered.
 */
#include "statements/fixed_sums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "runtime/dialogs.h"
#include "statement_firm.h"

namespace obr::statements {
namespace {

using test::StatementFirm;

class FixedSums : public ::testing::Test, public StatementFirm {
 protected:
  // A line table of `count` blank lines in memory under `alias`, with the
  // columns of the full profit and loss or balance sheet; `values` by line.
  db::Table& table(const char* alias, bool profitLoss, int count,
                   const std::map<int, std::map<std::string, Decimal>>& values = {}) {
    const data::TableSpec& spec = *data::Catalogue::instance().find(profitLoss ? "VZZ" : "VROZ");
    db::Table& t = s.data().cursor(alias, spec.fields);
    // All lines are appended blank before any value is set, which makes record n line n and lets
    // go(line) reach each line up to `count`. A value given for a line beyond that fails the test.
    for (int n = 1; n <= count; ++n) t.appendBlank();
    for (const auto& [line, fields] : values) {
      EXPECT_TRUE(t.go(line));
      for (const auto& [field, value] : fields) t.set(field, db::Value(value));
    }
    t.goTop();
    return t;
  }

  // Moves the record pointer to the line it reads, so a check of recno has to come before the
  // first call.
  Decimal at(db::Table& t, int line, const char* field) {
    EXPECT_TRUE(t.go(line));
    return t.number(field);
  }

  // The kind has to be in the session before the call, as the sums take it from there. The
  // defaults suit the profit and loss, where one column is summed; the balance sheet passes netto
  // with its components brutto and korekce.
  FixedSumsOutcome run(int kind, const char* total = "sledo", const char* first = "", const char* second = "") {
    s.values().set("qdrvyka", kind);
    return eisumvyk(s, total, first, second);
  }
};

TEST_F(FixedSums, ProfitAndLossSumsItsLinesAndTheCheckLineAddsTheSumsToo) {
  struct Case {
    int kind;
    const char* alias;
    int lines;
    std::vector<int> seventy;
    int check, result;
  } cases[] = {{2, kOldestProfitAndLossAlias, 62, {3, 11, 29, 52, 60, 61}, 62, 60},
               {1, kOldestAbbreviatedProfitAndLossAlias, 47, {3, 11, 23, 37, 45, 46}, 47, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The result line's `minul` stands apart from the summed column.
    db::Table& t = table(c.alias, true, c.lines, {{1, {{"sledo", 100}}}, {2, {{"sledo", 30}}},
                                                   {c.result, {{"minul", 9}}}});
    s.data().select(c.alias);
    // Any line but the first would do: the sums must bring the table back to the record it stood
    // on.
    ASSERT_TRUE(t.go(10));
    ASSERT_TRUE(run(c.kind).done);
    EXPECT_EQ(t.recno(), 10);
    for (int n = 1; n <= c.lines; ++n) {
      const Decimal expected = n == 1 ? 100 : n == 2 ? 30 : n == c.check ? 550
                               : std::count(c.seventy.begin(), c.seventy.end(), n) ? 70 : 0;
      EXPECT_EQ(at(t, n, "sledo"), expected) << n;
    }
    EXPECT_EQ(s.values().number("sledo1"), Decimal(70));
    // Only sledo was summed, yet minul1 is filled too, from what the result line already holds in
    // minul.
    EXPECT_EQ(s.values().number("minul1"), Decimal(9));
    s.data().close(c.alias);
  }
}

TEST_F(FixedSums, FormulasSubtractAndSeeEarlierSums) {
  // Kind 2: line 29 takes line 11 (3 + 4 − 8), less 12, 17, 18, plus 19 …; 60 is 52 + 58 − 59.
  db::Table& t = table(kOldestProfitAndLossAlias, true, 62,
                       {{1, {{"sledo", 10250}}},
                        {5, {{"sledo", 4}}},
                        {9, {{"sledo", 1}}},
                        {17, {{"sledo", 2}}},
                        {19, {{"sledo", 3}}},
                        {3, {{"sledo", 999}}},  // a sum line's old value does not count
                        {59, {{"sledo", 5}}}});
  ASSERT_TRUE(run(2).done);
  EXPECT_EQ(at(t, 3, "sledo"), Decimal(10250));   // in the column's units, not thousands
  EXPECT_EQ(at(t, 11, "sledo"), Decimal(10253));  // 10 250 + 4 − 1
  EXPECT_EQ(at(t, 29, "sledo"), Decimal(10254));  // 10 253 − 2 + 3
  EXPECT_EQ(at(t, 60, "sledo"), Decimal(10249));  // 10 254 − 5
  EXPECT_EQ(s.values().number("sledo1"), Decimal(10249));
}

// Each total is brutto plus korekce, so the corrections are added, not subtracted. The abbreviated
// sheet is found by its alias although another table is selected, and is the selected one
// afterwards; the full sheet is the table selected at the call, whatever its alias.
TEST_F(FixedSums, BalanceSheetSumsBothComponentsAndTheirTotal) {
  std::map<int, std::map<std::string, Decimal>> abbreviated;
  for (int n = 6; n <= 12; ++n) abbreviated[n] = {{"korekce", 1}};
  db::Table& t3 = table(kOldestAbbreviatedBalanceSheetAlias, false, 54, abbreviated);
  table("jiny", false, 1);
  s.data().select("jiny");
  ASSERT_TRUE(t3.go(10));
  ASSERT_TRUE(run(3, "netto", "brutto", "korekce").done);
  EXPECT_EQ(s.data().selected(), &t3);
  EXPECT_EQ(t3.recno(), 10);
  for (int n : {5, 3, 1}) {
    EXPECT_EQ(at(t3, n, "brutto"), Decimal(0)) << n;
    EXPECT_EQ(at(t3, n, "korekce"), Decimal(7)) << n;
    EXPECT_EQ(at(t3, n, "netto"), Decimal(7)) << n;
  }
  EXPECT_EQ(at(t3, 54, "korekce"), Decimal(28));
  EXPECT_EQ(at(t3, 54, "netto"), Decimal(28));
  EXPECT_EQ(at(t3, 6, "netto"), Decimal(0));  // a line that is no sum keeps its total

  std::map<int, std::map<std::string, Decimal>> full;
  for (int n = 57; n <= 60; ++n) full[n] = {{"brutto", 1}};
  db::Table& t4 = table("vybrana", false, 61, full);
  s.data().select("vybrana");
  ASSERT_TRUE(run(4, "netto", "brutto", "korekce").done);
  const std::pair<int, int> expected[] = {{56, 3}, {55, 4}, {1, 4}, {61, 15}};
  for (const auto& [line, value] : expected) {
    EXPECT_EQ(at(t4, line, "brutto"), Decimal(value)) << line;
    EXPECT_EQ(at(t4, line, "netto"), Decimal(value)) << line;
    EXPECT_EQ(at(t4, line, "korekce"), Decimal(0)) << line;
  }
}

TEST_F(FixedSums, AWrongSizeOrColumnWritesNothingAndSaysSo) {
  struct Case {
    int kind;
    const char* alias;
    int lines;
    const char* total;
  } cases[] = {{2, kOldestProfitAndLossAlias, 61, "sledo"},
               {2, kOldestProfitAndLossAlias, 63, "sledo"},
               {1, kOldestAbbreviatedProfitAndLossAlias, 48, "sledo"},
               {3, kOldestAbbreviatedBalanceSheetAlias, 53, "netto"},
               {2, kOldestProfitAndLossAlias, 62, "nesloupec"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.lines) + " " + c.total);
    db::Table& t = table(c.alias, c.kind <= 2, c.lines, {{1, {{c.kind <= 2 ? "sledo" : "brutto", 5}}}});
    // A value no sum here could give: finding it unchanged shows that the session's result was not
    // written either.
    s.values().set("sledo1", db::Value(Decimal(-7)));
    dialogs.expectStarting("Výkaz", Icon::Information, {kOk}, kOk, kInfoTitle);
    const FixedSumsOutcome o = run(c.kind, c.total, "brutto", "korekce");
    EXPECT_FALSE(o.done);
    EXPECT_NE(o.message.find("nebyly přepočteny"), std::string::npos) << o.message;
    for (int n = 2; n <= c.lines; ++n) EXPECT_EQ(at(t, n, c.kind <= 2 ? "sledo" : "netto"), Decimal(0)) << n;
    EXPECT_EQ(s.values().number("sledo1"), Decimal(-7));
    // The first two cases use the same alias with different numbers of lines, so each table is
    // closed before the next is built.
    s.data().close(c.alias);
  }
  // Another kind does nothing and says nothing.
  const FixedSumsOutcome other = run(5);
  EXPECT_FALSE(other.done);
  EXPECT_TRUE(other.message.empty());
}

TEST_F(FixedSums, TheQuietProgramOnlyMovesTheFullBalanceSheetToItsFirstLine) {
  db::Table& t = table("vybrana", false, 61);
  s.data().select("vybrana");
  for (int kind : {1, 2, 3, 7}) {
    ASSERT_TRUE(t.go(10));
    s.values().set("qdrvyka", kind);
    eisumvykq(s, "netto", "brutto", "korekce");
    EXPECT_EQ(t.recno(), 10) << kind;
  }
  s.values().set("qdrvyka", 4);
  // The table still stands on record 10 from the loop's last round, so ending on 1 is a real move.
  eisumvykq(s, "netto", "brutto", "korekce");
  EXPECT_EQ(t.recno(), 1);
}

}  // namespace
}  // namespace obr::statements
