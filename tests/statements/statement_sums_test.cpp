/*
 * Checks the step in which sum lines are computed from formulas such as e[1]+e[2] and amounts in
 * crowns are turned into thousands. The fixture builds line tables in memory under the aliases the
 * summing code looks up; a test picks a layout, a kind and a column, runs the sums and reads back
 * lines, session values and the table's position. Formulas work on crowns in the order given by
 * cvyps, and thousands are rounded from the resulting crowns line by line. Reading a line through
 * the fixture moves the table, so a position has to be checked before values are read.
 */
#include "statements/statement_sums.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "runtime/dialogs.h"
#include "statement_firm.h"
#include "statements/working_tables.h"

namespace obr::statements {
namespace {

using test::StatementFirm;

// A line of a fixture table: a sum line when it has a formula.
struct Fixed {
  int line;
  // An empty text makes a plain line; anything else sets sumrad and is stored in text4.
  const char* formula;
  int order;
  std::map<std::string, Decimal> values;
};

class Sums : public ::testing::Test, public StatementFirm {
 protected:
  // A line table of `count` lines in memory under `alias`, with the
  // catalogue's columns and tags of the full profit and loss or balance sheet.
  db::Table& table(const char* alias, bool profitLoss, int count, const std::vector<Fixed>& fixed, bool tags = true) {
    const data::TableSpec& spec = *data::Catalogue::instance().find(profitLoss ? "VZZ" : "VROZ");
    db::Table& t = s.data().cursor(alias, spec.fields);
    // Tags can be left out because the abbreviated tables are built without them, and a run has to
    // work there too.
    if (tags)
      for (const data::TagSpec& tag : spec.tags) t.addTag(tag.build(t.structure()));
    for (int n = 1; n <= count; ++n) {
      t.appendBlank();
      char number[8];
      std::snprintf(number, sizeof number, profitLoss ? "%3d" : "%03d", n);
      t.set("cradku", db::Value(number));
      if (!profitLoss) t.set("aktiva", db::Value(n < 78));
    }
    for (const Fixed& f : fixed) {
      // Rows were appended from 1 up, so record and line numbers coincide and a fixture may list
      // its lines in whatever sequence it likes.
      EXPECT_TRUE(t.go(f.line));
      t.set("sumrad", db::Value(*f.formula != '\0'));
      t.set("text4", db::Value(f.formula));
      t.set("cvyps", db::Value(Decimal(f.order)));
      for (const auto& [field, value] : f.values) t.set(field, db::Value(value));
    }
    t.goTop();
    return t;
  }

  // Leaves the table on the line it read. Tests of the position left by a run therefore look at
  // recno first, and one test uses the move to write to that line.
  Decimal at(const char* alias, int line, const char* field) {
    db::Table& t = s.data().get(alias);
    EXPECT_TRUE(t.go(line));
    return t.number(field);
  }

  SumsOutcome run(SumLayout layout, int kind, const char* column) {
    // The kind travels in the session value qdrvyka and not as an argument, so it must be set
    // before the call.
    s.values().set("qdrvyka", kind);
    return sumStatement(s, layout, column);
  }

  void sentinels() {
    // No run here has −7 as its result, so a value still at −7 was not written.
    for (const char* v : {"sledo1", "minul1", "netto1", "mnetto1"}) s.values().set(v, db::Value(Decimal(-7)));
  }
};

TEST_F(Sums, EachLineIsRoundedToThousandsOnItsOwnHalvesAwayFromZero) {
  struct Case {
    // Halves go away from zero, so 500 gives 1 and −500 gives −1. 499.99 gives 0, which shows that
    // it is not rounded to 500 crowns first.
    Decimal crowns, thousands;
  } cases[] = {{1400, 1}, {1400, 1}, {2800, 3}, {500, 1}, {-500, -1}, {1500, 2}, {-1500, -2}, {499, 0},
               {*Decimal::parse("499.99"), 0}, {*Decimal::parse("-499.99"), 0}};
  for (const Case& c : cases) EXPECT_EQ(thousands(c.crowns), c.thousands) << c.crowns.toString();
  // On the lines: 1 400 and 1 400 crowns show 1 and 1, their sum line (2 800) 3.
  table(kProfitAndLossAlias, true, 56,
        {{1, "", 0, {{"csledo", 1400}}},
         {2, "", 0, {{"csledo", 1400}}},
         {3, "e[1]+e[2]", 1, {}},
         {4, "", 0, {{"csledo", 500}, {"cminul", -500}}},
         {5, "", 0, {{"csledo", 1500}, {"cminul", -1500}}}});
  ASSERT_TRUE(run(SumLayout::Current, 2, "csledo").done);
  const std::pair<int, const char*> lines[] = {{1, "sledo"}, {2, "sledo"}, {3, "sledo"}, {4, "sledo"},
                                               {4, "minul"}, {5, "sledo"}, {5, "minul"}};
  const int expected[] = {1, 1, 3, 1, -1, 2, -2};
  for (std::size_t i = 0; i < std::size(lines); ++i)
    EXPECT_EQ(at(kProfitAndLossAlias, lines[i].first, lines[i].second), Decimal(expected[i])) << i;
  EXPECT_EQ(at(kProfitAndLossAlias, 3, "csledo"), Decimal(2800));
}

TEST_F(Sums, AFormulaSeesEarlierSumsNewAndLaterSumsAsTheyWere) {
  for (const SumLayout layout : {SumLayout::Current, SumLayout::Older}) {
    SCOPED_TRACE(layout == SumLayout::Current ? "current" : "earlier");
    table(kBalanceSheetAlias, false, 143,
          {{2, "e[3]", 3, {{"cnetto", 20}}},
           {3, "", 0, {{"cnetto", 30}}},
           {4, "e[2]+e[5]", 1, {}},  // before line 2: its 20
           {5, "", 0, {{"cnetto", 5}}},
           {6, "e[2]", 4, {}},  // after line 2: its 30
           // The result line's formula as firms store it, on lines of their own.
           {99, "e[1]-e[80]-e[84]-e[92]-e[95]+e[100]-e[101]-e[141] ", 2, {}},
           {1, "", 0, {{"cnetto", 1000000}}},
           {80, "", 0, {{"cnetto", 200000}}},
           {84, "", 0, {{"cnetto", 30000}}},
           {92, "", 0, {{"cnetto", 4000}}},
           {95, "", 0, {{"cnetto", 500}}},
           {100, "", 0, {{"cnetto", -60}}},
           {101, "", 0, {{"cnetto", 7}}},
           {141, "", 0, {{"cnetto", 1}}}});
    ASSERT_TRUE(run(layout, 4, "cnetto").done);
    EXPECT_EQ(at(kBalanceSheetAlias, 4, "cnetto"), Decimal(25));
    EXPECT_EQ(at(kBalanceSheetAlias, 2, "cnetto"), Decimal(30));
    EXPECT_EQ(at(kBalanceSheetAlias, 6, "cnetto"), Decimal(30));
    // 1 000 000 − 200 000 − 30 000 − 4 000 − 500 + (−60) − 7 − 1.
    EXPECT_EQ(at(kBalanceSheetAlias, 99, "cnetto"), Decimal(765432));
    EXPECT_EQ(at(kBalanceSheetAlias, 99, "netto"), Decimal(765));
    s.data().close(kBalanceSheetAlias);
  }
}

TEST_F(Sums, ARunSumsItsOwnColumnOnSumLinesAndDerivesEveryThousandsColumn) {
  // A net amount typed apart from gross and correction (line 7) counts as typed.
  table(kBalanceSheetAlias, false, 143,
        {{5, "", 0, {{"cbrutto", 1000}, {"ckorekce", -300}, {"cnetto", 700}}},
         {6, "e[7]+e[8]", 1, {{"cbrutto", 999}, {"ckorekce", 999}, {"cnetto", 0}, {"korekce", 55}}},
         {7, "", 0, {{"cbrutto", 50}, {"cnetto", 40}, {"mbrutto", 9}}},
         {4, "e[5]+e[6]+e[9]+e[10]+e[11]", 2, {}}});
  ASSERT_TRUE(run(SumLayout::Current, 4, "cnetto").done);
  struct Expected {
    int line;
    const char* field;
    Decimal value;
  } sheet[] = {{6, "cnetto", 40},   {6, "cbrutto", 999}, {6, "ckorekce", 999}, {6, "korekce", 1},
               {6, "netto", 0},     {4, "cnetto", 740},  {4, "cbrutto", 0},    {5, "cnetto", 700},
               {5, "korekce", 0},   {7, "mbrutto", 0},   {7, "cnetto", 40}};
  for (const Expected& e : sheet) EXPECT_EQ(at(kBalanceSheetAlias, e.line, e.field), e.value) << e.line << e.field;

  table(kProfitAndLossAlias, true, 56,
        {{1, "", 0, {{"csledo", 2400}, {"cminul", 2500}, {"sledo", 9}}},
         {3, "e[1]", 1, {{"csledo", 0}, {"cminul", 7}, {"minul", 9}}}});
  ASSERT_TRUE(run(SumLayout::Current, 2, "csledo").done);
  const Expected profit[] = {{1, "csledo", 2400}, {1, "sledo", 2}, {1, "minul", 3}, {3, "csledo", 2400},
                             {3, "cminul", 7},    {3, "sledo", 2}, {3, "minul", 0}};
  for (const Expected& e : profit)
    EXPECT_EQ(at(kProfitAndLossAlias, e.line, e.field), e.value) << e.line << e.field;
}

TEST_F(Sums, KindsWithoutSumsChangeNothing) {
  table(kProfitAndLossAlias, true, 65, {{1, "", 0, {{"csledo", 4000}}}, {3, "e[1]", 1, {}}});
  table(kBalanceSheetAlias, false, 143, {{5, "", 0, {{"cnetto", 4000}}}, {4, "e[5]", 1, {}}});
  struct Case {
    SumLayout layout;
    int kind;
  } cases[] = {{SumLayout::Current, 1}, {SumLayout::Current, 3}, {SumLayout::Older, 0}, {SumLayout::Older, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    sentinels();
    for (const char* column : {"csledo", "cnetto"}) {
      // Such a kind is neither done nor an error; the empty message is what tells it from a
      // stopped run.
      const SumsOutcome o = run(c.layout, c.kind, column);
      EXPECT_FALSE(o.done);
      EXPECT_EQ(o.message, "");
    }
    EXPECT_EQ(at(kProfitAndLossAlias, 3, "csledo"), Decimal(0));
    EXPECT_EQ(at(kProfitAndLossAlias, 1, "sledo"), Decimal(0));
    EXPECT_EQ(at(kBalanceSheetAlias, 4, "cnetto"), Decimal(0));
    EXPECT_EQ(at(kBalanceSheetAlias, 5, "netto"), Decimal(0));
    for (const char* v : {"sledo1", "minul1", "netto1", "mnetto1"}) EXPECT_EQ(s.values().number(v), Decimal(-7)) << v;
  }
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(Sums, TheCallerGetsItsFilterAndLineBackExceptAProfitAndLossBeyondItsGuardedLines) {
  // A line far down is given up for a fixed one: 70 becomes 55 in the current layout and 60 in the
  // earlier one, and 45 becomes 40 on the abbreviated statement. In the earlier layout the line
  // directly after the fixed one is still kept, 61 and 41.
  struct Case {
    SumLayout layout;
    int kind;
    int from;  // 0: past the last line
    int to;
  } cases[] = {
      {SumLayout::Current, 2, 70, 55}, {SumLayout::Current, 2, 30, 30}, {SumLayout::Current, 2, 0, 55},
      {SumLayout::Older, 2, 70, 60},   {SumLayout::Older, 2, 61, 61},   {SumLayout::Older, 1, 45, 40},
      {SumLayout::Older, 1, 41, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " from " + std::to_string(c.from));
    // The abbreviated profit and loss has no tags; its formulas may name any line of it.
    const char* alias = c.kind == 1 ? kAbbreviatedProfitAndLossAlias : kProfitAndLossAlias;
    db::Table& t = c.kind == 1 ? table(alias, true, 50, {{44, "e[45]+e[46]", 1, {}}, {45, "", 0, {{"csledo", 3}}},
                                                         {46, "", 0, {{"csledo", 4}}}, {40, "e[44]", 2, {}}},
                                                   false)
                               : table(alias, true, 75, {{60, "e[70]", 1, {}}, {70, "", 0, {{"csledo", 2500}}}});
    if (c.from)
      t.go(c.from);
    else
      t.goBottom(), t.skip(1);
    ASSERT_TRUE(run(c.layout, c.kind, "csledo").done);
    EXPECT_EQ(t.recno(), c.to);
    // The run leaves zcvyps set on the full statement; the abbreviated table has no tags and so
    // ends without an order.
    EXPECT_EQ(text::lower(t.order()), c.kind == 1 ? "" : "zcvyps");
    EXPECT_EQ(s.data().selected(), &t);
    if (c.kind == 1) EXPECT_EQ(at(alias, 40, "csledo"), Decimal(7));
    s.data().close(alias);
  }
  for (const SumLayout layout : {SumLayout::Current, SumLayout::Older}) {
    db::Table& t = table(kBalanceSheetAlias, false, 143, {{4, "e[5]", 1, {}}, {5, "", 0, {{"cbrutto", 2000}}}});
    t.setFilter([f = t.field("aktiva")](const db::Row& r) { return r.logical(f); });
    t.setOrder("cvyps");
    t.go(40);
    ASSERT_TRUE(run(layout, 4, "cbrutto").done);
    EXPECT_EQ(t.recno(), 40);
    // Unlike the filter and the line, the order is not given back: cvyps was set before the run.
    EXPECT_EQ(t.order(), "");
    EXPECT_EQ(t.countVisible(), 77u);
    EXPECT_EQ(at(kBalanceSheetAlias, 4, "brutto"), Decimal(2));
    s.data().close(kBalanceSheetAlias);
  }
}

TEST_F(Sums, AFormulaThatCannotBeEvaluatedStopsTheRunNamingItsLine) {
  const HeldHandler nobody = [](const db::DbError& e, const std::string&) {
    ADD_FAILURE() << e.what();
    return false;
  };
  ASSERT_TRUE(openWorkingTables(s, nobody));  // the shipped lines: 143 and 56
  const std::string stop = "; součty výkazu nebyly přepočteny.";
  const std::string bad = " (povoleny jsou jen odkazy e[n] se znaménkem + nebo -)" + stop;
  struct Case {
    // The first four are refused as written: x is no number, * is no allowed sign, 0 is no line
    // and an empty text has no reference. e[500] is well formed but points beyond the 143 lines,
    // so it gets a message of its own.
    const char* formula;
    std::string message;
  } cases[] = {
      {"e[1]+e[x]", "Řádek 004 má chybný vzorec \"e[1]+e[x]\"" + bad},
      {"e[1]*e[2]", "Řádek 004 má chybný vzorec \"e[1]*e[2]\"" + bad},
      {"e[0]", "Řádek 004 má chybný vzorec \"e[0]\"" + bad},
      {"", "Řádek 004 má chybný vzorec \"\"" + bad},
      {"e[500]", "Vzorec \"e[500]\" řádku 004 odkazuje mimo sčítané řádky výkazu (1 až 143)" + stop},
  };
  db::Table& t = s.data().get(kBalanceSheetAlias);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    ASSERT_TRUE(t.go(4));
    t.set("text4", db::Value(c.formula));
    t.set("cnetto", db::Value(Decimal(11)));
    ASSERT_TRUE(t.go(5));
    t.set("cnetto", db::Value(Decimal(3000)));
    t.go(30);
    sentinels();
    dialogs.expect(c.message, Icon::Information, {kOk}, kOk, kInfoTitle);
    const SumsOutcome o = run(SumLayout::Current, 4, "cnetto");
    EXPECT_FALSE(o.done);
    EXPECT_EQ(o.message, c.message);
    EXPECT_EQ(at(kBalanceSheetAlias, 4, "cnetto"), Decimal(11));
    EXPECT_EQ(at(kBalanceSheetAlias, 3, "cnetto"), Decimal(0));  // sums before line 4 are not written either
    EXPECT_EQ(at(kBalanceSheetAlias, 5, "netto"), Decimal(0));
    EXPECT_EQ(s.values().number("netto1"), Decimal(-7));
  }
  // The earlier full profit and loss has its result on line 60.
  const std::string shortTable = "Výkaz má jen 56 řádků, výsledek je na řádku 60" + stop;
  dialogs.expect(shortTable, Icon::Information, {kOk}, kOk, kInfoTitle);
  EXPECT_EQ(run(SumLayout::Older, 2, "csledo").message, shortTable);
  EXPECT_EQ(s.values().number("sledo1"), Decimal(-7));
}

TEST_F(Sums, OfTheEarlierAbbreviatedBalanceSheetOnlyTheFirst25LinesAreSummed) {
  db::Table& t = table(kAbbreviatedBalanceSheetAlias, false, 28,
                       {{19, "e[1]+e[2]", 1, {}}, {1, "", 0, {{"cnetto", 1500}}}, {2, "", 0, {{"cnetto", 1500}}},
                        {27, "", 0, {{"cnetto", 2500}}}},
                       false);
  sentinels();
  ASSERT_TRUE(run(SumLayout::Older, 3, "cnetto").done);
  EXPECT_EQ(at(kAbbreviatedBalanceSheetAlias, 19, "cnetto"), Decimal(3000));
  EXPECT_EQ(at(kAbbreviatedBalanceSheetAlias, 27, "netto"), Decimal(3));  // every line gets its thousands
  EXPECT_EQ(s.values().number("netto1"), Decimal(3));
  // A formula naming line 26 reaches beyond them.
  ASSERT_TRUE(t.go(19));
  t.set("text4", db::Value("e[1]+e[26]"));
  const std::string message =
      "Vzorec \"e[1]+e[26]\" řádku 019 odkazuje mimo sčítané řádky výkazu (1 až 25); součty výkazu nebyly přepočteny.";
  dialogs.expect(message, Icon::Information, {kOk}, kOk, kInfoTitle);
  EXPECT_EQ(run(SumLayout::Older, 3, "cnetto").message, message);
  EXPECT_EQ(at(kAbbreviatedBalanceSheetAlias, 19, "cnetto"), Decimal(3000));
}

TEST_F(Sums, TheEarlierLayoutComparesLines60And84AndItsResumChangesNoCrowns) {
  db::Table& profit =
      table(kProfitAndLossAlias, true, 65,
            {{60, "e[1]+e[2]", 1, {{"csledo", 12345}, {"cminul", -2500}, {"sledo", 777}}},
             {1, "", 0, {{"csledo", 12000}, {"cminul", -2000}, {"sledo", 777}}},
             {2, "", 0, {{"csledo", 345}, {"cminul", -500}, {"minul", 777}}}});
  db::Table& sheet = table(kBalanceSheetAlias, false, 143,
                           {{84, "e[85]", 1, {{"cnetto", 99500}, {"cbrutto", 5}, {"netto", 777}}},
                            {85, "", 0, {{"cnetto", 99500}, {"cbrutto", 9}, {"cmnetto", 499}}}});
  ASSERT_TRUE(run(SumLayout::Older, 2, "cminul").done);
  // Only cminul was summed, yet both session values are set: 12 345 gives 12 and −2 500 gives −3.
  EXPECT_EQ(s.values().number("sledo1"), Decimal(12));
  EXPECT_EQ(s.values().number("minul1"), Decimal(-3));
  ASSERT_TRUE(run(SumLayout::Older, 4, "CMNETTO").done);  // letter case does not matter
  EXPECT_EQ(s.values().number("netto1"), Decimal(100));
  EXPECT_EQ(s.values().number("mnetto1"), Decimal(0));
  EXPECT_EQ(at(kBalanceSheetAlias, 84, "cmnetto"), Decimal(499));

  // The re-sum: line 84's gross of 5 crowns disagrees with its formula (9) and stays.
  at(kProfitAndLossAlias, 2, "sledo");
  profit.set("sledo", db::Value(Decimal(777)));
  profit.setFilter([](const db::Row&) { return false; });
  sheet.setFilter([](const db::Row&) { return false; });
  // Back to −7, so the four values checked at the end must come from the re-sum and not from the
  // two runs above.
  sentinels();
  ASSERT_TRUE(eisumpq(s).done);
  EXPECT_EQ(at(kBalanceSheetAlias, 84, "cbrutto"), Decimal(5));
  EXPECT_EQ(at(kProfitAndLossAlias, 60, "cminul"), Decimal(-2500));
  for (const char* alias : {kProfitAndLossAlias, kBalanceSheetAlias}) {
    const bool profitLoss = std::string(alias) == kProfitAndLossAlias;
    db::Table& t = s.data().get(alias);
    EXPECT_FALSE(t.filter()) << alias;
    EXPECT_EQ(t.recno(), profitLoss ? 60 : 84);
    EXPECT_EQ(text::lower(t.order()), profitLoss ? "zcvyps" : "");
    t.setOrder("");
    const std::vector<std::pair<const char*, const char*>> columns =
        profitLoss ? std::vector<std::pair<const char*, const char*>>{{"csledo", "sledo"}, {"cminul", "minul"}}
                   : std::vector<std::pair<const char*, const char*>>{
                         {"cbrutto", "brutto"}, {"ckorekce", "korekce"}, {"cnetto", "netto"},
                         {"cmbrutto", "mbrutto"}, {"cmkorekce", "mkorekce"}, {"cmnetto", "mnetto"}};
    t.scan([&](db::Table& r) {
      for (const auto& [crowns, shown] : columns)
        EXPECT_EQ(r.number(shown), thousands(r.number(crowns))) << alias << " " << r.recno() << " " << shown;
    });
  }
  EXPECT_EQ(s.values().number("sledo1"), Decimal(12));
  EXPECT_EQ(s.values().number("minul1"), Decimal(-3));
  EXPECT_EQ(s.values().number("netto1"), Decimal(100));
  EXPECT_EQ(s.values().number("mnetto1"), Decimal(0));
  // The re-sum ends with the balance sheet, so kind 4 and that table stay selected.
  EXPECT_EQ(s.values().number("qdrvyka"), Decimal(4));
  EXPECT_EQ(s.data().selected(), &sheet);
}

}  // namespace
}  // namespace obr::statements
