#include "statements/statement_cells.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/open.h"
#include "fill_firm.h"

namespace obr::statements {
namespace {

// The helpers move the current record of the table they touch, and it stays where they put it.
// Values written by put reach no other field or line until a cell is left, which lets a test
// prepare states that typing would not produce.
class Cells : public ::testing::Test, public FillFirm {
 protected:
  // Sets fields of one line (by record) straight in the working table.
  void put(const char* alias, int record, std::initializer_list<std::pair<const char*, Decimal>> fields) {
    db::Table& t = s.data().get(alias);
    // A fatal check inside a helper ends the helper and not the test, so the fields are not
    // written to a wrong record. With an empty field list the call merely positions the table.
    ASSERT_TRUE(t.go(record));
    for (const auto& [f, v] : fields) t.set(f, db::Value(v));
  }
  Decimal at(const char* alias, int record, const char* field) {
    db::Table& t = s.data().get(alias);
    // Not a fatal check, because those can be used only in functions that return void.
    EXPECT_TRUE(t.go(record));
    return t.number(field);
  }
  Decimal bs(int record, const char* field) { return at(kBalanceSheetAlias, record, field); }
  Decimal pl(int record, const char* field) { return at(kProfitAndLossAlias, record, field); }
  // The flag changed says whether the cell was typed into or merely passed through; the crowns are
  // rewritten from the thousands only in the first case.
  void leave(AmountCell cell, int record, bool changed) { ASSERT_TRUE(leaveCell(s, cell, record, changed).done); }
};

TEST_F(Cells, TypedGrossWritesCrownsAndNetAndEverySumLineNamingItFollows) {
  // Corrections are stored as negative amounts, so net is gross plus correction: 120 - 20 = 100
  // thousand, and 120 000 - 20 000 = 100 000 crowns. The gross crowns are left out here, since the
  // leave must derive them.
  put(kBalanceSheetAlias, 5, {{"korekce", -20}, {"ckorekce", -20000}, {"brutto", 120}});
  leave(AmountCell::AssetsGross, 5, true);
  // The line left stays the current line.
  EXPECT_EQ(s.data().get(kBalanceSheetAlias).recno(), 5);
  EXPECT_EQ(bs(5, "cbrutto"), Decimal(120000));
  EXPECT_EQ(bs(5, "netto"), Decimal(100));
  EXPECT_EQ(bs(5, "cnetto"), Decimal(100000));
  // 005 is summed into 004, 003 and 001, whose net reaches the result line 099.
  for (int line : {4, 3, 1}) {
    EXPECT_EQ(bs(line, "cbrutto"), Decimal(120000)) << line;
    EXPECT_EQ(bs(line, "netto"), Decimal(100)) << line;
  }
  EXPECT_EQ(bs(99, "netto"), Decimal(100));
  EXPECT_EQ(s.values().number("netto1"), Decimal(100));
  EXPECT_TRUE(comparisonColours(s.values()).currentDiffers);
  EXPECT_FALSE(comparisonColours(s.values()).previousDiffers);
  // Its page remembers it; it is the popup's target.
  EXPECT_EQ(s.values().number("qpamrakt"), Decimal(5));
  EXPECT_EQ(s.values().text("qnaznapln"), "u2rozvcwq.brutto");
}

TEST_F(Cells, PassingThroughAFilledCellKeepsItsCrownsTypingRewritesThem) {
  struct Case {
    AmountCell cell;
    const char* alias;
    int record;
    const char* thousandsField;
    const char* crowns;
  } cases[] = {{AmountCell::AssetsGross, kBalanceSheetAlias, 5, "brutto", "cbrutto"},
               {AmountCell::AssetsCorrection, kBalanceSheetAlias, 5, "korekce", "ckorekce"},
               {AmountCell::AssetsPreviousNet, kBalanceSheetAlias, 5, "mnetto", "cmnetto"},
               {AmountCell::LiabilitiesCurrent, kBalanceSheetAlias, 81, "netto", "cnetto"},
               {AmountCell::LiabilitiesPrevious, kBalanceSheetAlias, 81, "mnetto", "cmnetto"},
               {AmountCell::ProfitLossCurrent, kProfitAndLossAlias, 1, "sledo", "csledo"},
               {AmountCell::ProfitLossPrevious, kProfitAndLossAlias, 1, "minul", "cminul"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.crowns);
    // 12 345 crowns show as 12 thousand. Rewriting them from the thousands on a mere pass would
    // lose the 345 crowns; typing 13 is meant to replace them by 13 000.
    put(c.alias, c.record, {{c.crowns, 12345}, {c.thousandsField, 12}});
    leave(c.cell, c.record, false);
    EXPECT_EQ(at(c.alias, c.record, c.crowns), Decimal(12345));
    put(c.alias, c.record, {{c.thousandsField, 13}});
    leave(c.cell, c.record, true);
    EXPECT_EQ(at(c.alias, c.record, c.crowns), Decimal(13000));
    EXPECT_EQ(at(c.alias, c.record, c.thousandsField), Decimal(13));
  }
}

TEST_F(Cells, EachCellRunsTheSumsItNeeds) {
  // Crowns standing unsummed in both statements: which sum lines a leave
  // brings up to date shows which runs it made.
  put(kBalanceSheetAlias, 5, {{"cmnetto", 3000}, {"ckorekce", -2000}});
  put(kProfitAndLossAlias, 1, {{"minul", 4}});
  // Leaving the previous profit and loss cell also runs the previous net sums of the balance
  // sheet, as both sides of that comparison must be current. The waiting correction of -2 000
  // stays unsummed and shows that the other sums did not run.
  leave(AmountCell::ProfitLossPrevious, 1, true);
  EXPECT_EQ(pl(1, "cminul"), Decimal(4000));
  EXPECT_EQ(s.values().number("minul1"), pl(55, "minul"));
  // Without this the comparison above would also hold if neither side had been summed and both
  // were 0.
  EXPECT_NE(pl(55, "minul"), Decimal(0));
  EXPECT_EQ(bs(4, "cmnetto"), Decimal(3000));  // the balance sheet's previous net summed too
  EXPECT_EQ(bs(4, "ckorekce"), Decimal(0));    // but not its correction
  EXPECT_EQ(s.values().number("qdrvyka"), Decimal(4));

  put(kProfitAndLossAlias, 1, {{"sledo", 6}});
  leave(AmountCell::ProfitLossCurrent, 1, true);
  EXPECT_EQ(bs(4, "ckorekce"), Decimal(-2000));
  EXPECT_EQ(s.values().number("sledo1"), pl(55, "sledo"));
  EXPECT_NE(s.values().number("sledo1"), Decimal(0));
  EXPECT_TRUE(comparisonColours(s.values()).currentDiffers);

  // The liabilities current cell re-rounds both statements: a profit-and-loss
  // crowns value left without its thousands is shown again.
  put(kProfitAndLossAlias, 2, {{"csledo", 2600}, {"sledo", 0}});
  put(kBalanceSheetAlias, 81, {{"netto", 9}});
  leave(AmountCell::LiabilitiesCurrent, 81, true);
  EXPECT_EQ(bs(81, "cnetto"), Decimal(9000));
  // 2 600 crowns round to 3 thousand. The profit and loss line was not the one left, so only a
  // rounding run over that table can have set it.
  EXPECT_EQ(pl(2, "sledo"), Decimal(3));
  EXPECT_EQ(s.values().number("qpamrpas"), Decimal(81));
  EXPECT_EQ(s.values().text("qnaznapln"), "u2rozvcwq.netto");
  EXPECT_EQ(s.values().text("qnazprom"), "Běžné období");
}

TEST_F(Cells, ComparisonIsJudgedPairByPair) {
  // Current amounts are compared with each other and previous ones likewise. In the last case 3
  // stands against -3, which must count as a difference although the size is the same.
  struct Case {
    int sledo, netto, minul, mnetto;
    bool current, previous;
  } cases[] = {{7, 7, 3, 3, false, false}, {7, 8, 3, 3, true, false}, {7, 7, 3, -3, false, true}};
  for (const Case& c : cases) {
    put(kProfitAndLossAlias, 55, {{"sledo", c.sledo}, {"minul", c.minul}});
    put(kBalanceSheetAlias, 99, {{"netto", c.netto}, {"mnetto", c.mnetto}});
    readComparison(s);
    const ComparisonColours k = comparisonColours(s.values());
    EXPECT_EQ(k.currentDiffers, c.current) << c.netto;
    EXPECT_EQ(k.previousDiffers, c.previous) << c.mnetto;
  }
}

TEST_F(Cells, PopupAddsToTheRememberedCellAndCanGiveBackTheShadowValue) {
  const struct {
    const char* crowns;
    int thousands;
  } rounding[] = {{"1499.99", 1}, {"-2500", -3}, {"499.99", 0}, {"500", 1}};
  // Crowns round to the nearest thousand with halves going away from zero: 500 gives 1 and -2 500
  // gives -3, while 1 499.99 stays at 1.
  for (const auto& r : rounding) EXPECT_EQ(unassignedThousands(*Decimal::parse(r.crowns)), Decimal(r.thousands));

  AmountCell cell;
  std::int64_t record;
  // A record number of 0 means that no cell is remembered. Both calls then refuse, and the two
  // variables are not read before a later call has succeeded.
  s.values().set("qrecnos", 0);
  EXPECT_FALSE(rememberedCell(s.values(), cell, record));
  EXPECT_FALSE(storeIntoRememberedCell(s, Decimal(5)));

  put(kBalanceSheetAlias, 5, {{"brutto", 100}, {"cbrutto", 100000}, {"brutto2", 7}});
  // Remembering copies two amounts into the session: the cell's present thousands, 100, into
  // qnapln and its shadow from brutto2, 7, into qpuvod.
  rememberCell(s, AmountCell::AssetsGross, 5);
  EXPECT_EQ(s.values().number("qnapln"), Decimal(100));
  EXPECT_EQ(s.values().number("qpuvod"), Decimal(7));
  EXPECT_EQ(s.values().text("qnazprom"), "Brutto (běžné)");
  // Any other cell is no target and leaves the remembered one.
  rememberCell(s, AmountCell::AssetsCorrection, 6);
  ASSERT_TRUE(rememberedCell(s.values(), cell, record));
  EXPECT_EQ(cell, AmountCell::AssetsGross);
  EXPECT_EQ(record, 5);

  const Decimal sum = s.values().number("qnapln") + unassignedThousands(*Decimal::parse("1499.99"));
  ASSERT_TRUE(storeIntoRememberedCell(s, sum));
  leave(cell, record, true);
  EXPECT_EQ(bs(5, "brutto"), Decimal(101));
  EXPECT_EQ(bs(5, "cbrutto"), Decimal(101000));
  EXPECT_EQ(bs(4, "brutto"), Decimal(101));

  // The shadow outlived the earlier change, so the cell can be taken back to 7 thousand and its
  // crowns to 7 000.
  ASSERT_TRUE(storeIntoRememberedCell(s, s.values().number("qpuvod")));
  leave(cell, record, true);
  EXPECT_EQ(bs(5, "cbrutto"), Decimal(7000));
}

TEST_F(Cells, JournalLinesBehindALineAreCutAsTheFillCutsTheList) {
  // The session lets go of both tables before rows are added to them in the firm's folder.
  s.data().close("rozvrh");
  s.data().close("denik");
  addAccounts(firm, {{"501100", "N", 10}, {"502100", "N", 20}, {"503100", "N", 40}, {"311000", "A", 80}});
  addPostings(firm, {{Date::ymd(2024, 8, 1), "501100", "311000", 100},
                     {Date::ymd(2024, 8, 2), "311000", "502100", 200},
                     {Date::ymd(2024, 8, 3), "503100", "311000", 400},
                     {Date::ymd(2024, 8, 4), "502100", "501100", 800}});
  // An entry counts only when a semicolon closes it. For "501;502;" the debits are 100 + 800, the
  // credits 200 + 800 and the opening balances 10 + 20, on three journal lines. In " 501;502 "
  // just 501 is an entry. A list without entries sums to 0 and leaves the four journal lines
  // visible, while "7;" is an entry that matches none and hides them all.
  struct Case {
    const char* list;
    int debit, credit, opening;
    std::size_t lines;
  } cases[] = {{"501;502;", 900, 1000, 30, 3},
               {" 501;502 ", 100, 800, 10, 2},
               {"", 0, 0, 0, 4},
               {"501", 0, 0, 0, 4},
               {"7;", 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const JournalLines j = showJournalLines(s, c.list);
    EXPECT_EQ(j.debit, Decimal(c.debit));
    EXPECT_EQ(j.credit, Decimal(c.credit));
    EXPECT_EQ(j.opening, Decimal(c.opening));
    EXPECT_EQ(s.values().number("qmd"), Decimal(c.debit));
    EXPECT_EQ(s.values().number("qzustatek"), Decimal(c.opening));
    EXPECT_EQ(s.values().text("qtext"), c.list);
    // The journal itself is left filtered to the matching lines, so the count of visible rows
    // shows the filter and not just the sums.
    EXPECT_EQ(data::firmTable(s, "denik").countVisible(), c.lines);
  }

  // After a fill that read the previous year's folder the current year's journal shows.
  previousYear();
  addAccounts(previous, {{"501100", "N", 0}, {"311000", "A", 0}});
  addPostings(previous, {{Date::ymd(2023, 8, 1), "501100", "311000", 5}});
  ASSERT_TRUE(run(2).done);
  const JournalLines j = showJournalLines(s, "501;");
  // The 100 comes from the current year's posting; the previous year's journal would give 5.
  EXPECT_EQ(j.debit, Decimal(100));
  EXPECT_EQ(data::firmTable(s, "denik").countVisible(), 2u);
}

TEST_F(Cells, OpeningDateAndClosing) {
  put(kBalanceSheetAlias, 1, {});
  s.data().get(kBalanceSheetAlias).set("kdatu", db::Value(Date()));
  // With no date stored on the first line a default is proposed, and it goes into datdo as well as
  // being returned. Once a date is stored on the line, that one is taken instead.
  EXPECT_EQ(openingDate(s), Date::ymd(2025, 6, 30));
  EXPECT_EQ(s.values().date("datdo"), Date::ymd(2025, 6, 30));
  s.data().get(kBalanceSheetAlias).go(1);
  s.data().get(kBalanceSheetAlias).set("kdatu", db::Value(Date::ymd(2024, 12, 31)));
  EXPECT_EQ(openingDate(s), Date::ymd(2024, 12, 31));
  EXPECT_EQ(s.values().date("qdatum"), Date::ymd(2024, 12, 31));

  const std::string list = s.values().text("qpraso");
  // An empty name would be found in every file name, so the check after closing would say nothing
  // about the list's files.
  ASSERT_FALSE(list.empty());
  closeStatements(s);
  EXPECT_FALSE(s.data().isOpen(kUnassignedAlias));
  for (const std::string& f : files(firm)) EXPECT_EQ(f.find(list), std::string::npos) << f;
  // Closing ends the statements' own tables and leaves the chart of accounts open for the rest of
  // the session.
  EXPECT_TRUE(s.data().isOpen("rozvrh"));
  EXPECT_FALSE(s.data().isOpen(kBalanceSheetAlias));
}

}  // namespace
}  // namespace obr::statements
