// The conditions of the cash book (each alone, then together), the work
// tables of the prints and the totals before the period.
#include "cash/cash_selection.h"

#include <gtest/gtest.h>

#include "cash/cash_book.h"
#include "cash/cash_firm.h"

using namespace obr;
using namespace obr::cash;

namespace {

// Takes hundredths, so money(12100) is 121.00 with no floating point involved.
Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// The conditions live in the session's shared values. A test sets them by name, conditionsFrom()
// gathers them, and the gathered conditions then drive a filter, a print table or the totals.
class CashSelection : public ::testing::Test {
 protected:
  CashSelection() {
    firm.addRegister("P1", "Hlavní");
    // The reset comes first, then the register. "000.00" stands for no account condition: with it
    // in both fields all rows of the register are selected.
    resetConditions(s.values(), Date::ymd(2024, 12, 31));
    s.values().set("qpozn", std::string("P1"));
    s.values().set("qmd", std::string("000.00"));
    s.values().set("qdal", std::string("000.00"));
  }
  db::Table& poklad() { return firm.table("poklad"); }

  // The item texts of the rows selected, in record order.
  std::vector<std::string> selected(bool currency = false) {
    // Sets the filter, reads the visible rows and clears the filter again. The table is shared
    // with the test body, which goes on to seed and edit it, so a filter left behind would hide
    // rows from later steps.
    db::Table& p = poklad();
    p.setFilter(selection(p.structure(), conditionsFrom(s.values(), currency)));
    std::vector<std::string> out = firm.shown("poklad", "polozka");
    p.clearFilter();
    return out;
  }

  // The session reference below is bound to this member, so the firm has to be declared first.
  test::CashFirm firm;
  Session& s = firm.s;
};

TEST_F(CashSelection, EachConditionNarrowsTheRegistersRows) {
  // Number 25 is there as a receipt and as an expense, and again in register P2. The P2 row is in
  // no expected list, which shows that the register condition holds in each case.
  firm.addLines({
      {.kind = "P", .number = "25", .total = money(50000), .date = Date::ymd(2024, 1, 10), .item = "Tržba leden",
       .partner = "Novák", .dal = "602.00", .centre = "st1", .cashier = "Jana"},
      {.kind = "V", .number = "25", .total = money(-50000), .date = Date::ymd(2024, 2, 5), .item = "Nákup papíru",
       .partner = "Papírnictví", .md = "501.00", .dal = "211.00"},
      {.kind = "P", .number = "3", .total = money(12100), .date = Date::ymd(2024, 3, 1), .item = "Tržba březen",
       .dal = "604.00"},
      {.reg = "P2", .kind = "P", .number = "25", .total = money(50000), .item = "Jiná pokladna"},
  });
  struct Case {
    const char* name;
    std::function<void(SharedValues&)> set;
    std::vector<std::string> items;
  };
  // An end number without a start is an exact match: 25 alone leaves number 3 out, although 3 lies
  // between 0 and 25. Only with both ends set is it a range, as 3 to 24 shows. The amount is
  // compared with its sign, so 500 does not find the expense of -500.
  const std::vector<Case> cases = {
      {"no condition: the register's rows", [](SharedValues&) {},
       {"Tržba leden", "Nákup papíru", "Tržba březen"}},
      {"a range 0 to 25 is number 25 only", [](SharedValues& v) { v.set("qporci2", 25); },
       {"Tržba leden", "Nákup papíru"}},
      {"a start alone is that number", [](SharedValues& v) { v.set("qporci1", 3); }, {"Tržba březen"}},
      {"a range", [](SharedValues& v) { v.set("qporci1", 3); v.set("qporci2", 24); }, {"Tržba březen"}},
      {"amount 500 finds the receipt, not the expense", [](SharedValues& v) { v.set("qcastka", 500); },
       {"Tržba leden"}},
      {"receipts", [](SharedValues& v) { v.set("qvybvse", 1); }, {"Tržba leden", "Tržba březen"}},
      {"expenses", [](SharedValues& v) { v.set("qvybvse", 2); }, {"Nákup papíru"}},
      {"dates, both ends included",
       [](SharedValues& v) { v.set("datod", Date::ymd(2024, 2, 5)); v.set("datdo", Date::ymd(2024, 3, 1)); },
       {"Nákup papíru", "Tržba březen"}},
      {"a start after the end selects nothing",
       [](SharedValues& v) { v.set("datod", Date::ymd(2024, 4, 1)); v.set("datdo", Date::ymd(2024, 3, 1)); }, {}},
      {"the item text anywhere, case ignored", [](SharedValues& v) { v.set("qretez", std::string(" tržba ")); },
       {"Tržba leden", "Tržba březen"}},
      {"the partner", [](SharedValues& v) { v.set("Qkomu", std::string("papír")); }, {"Nákup papíru"}},
      {"the cashier", [](SharedValues& v) { v.set("Qpokladnik", std::string("JANA")); }, {"Tržba leden"}},
      {"the centre, case ignored", [](SharedValues& v) { v.set("qstredi", std::string("ST1 ")); }, {"Tržba leden"}},
      {"the debit account", [](SharedValues& v) { v.set("qmd", std::string("501.00")); }, {"Nákup papíru"}},
      {"the credit account", [](SharedValues& v) { v.set("qdal", std::string("604.00")); }, {"Tržba březen"}},
      {"a text that would be a filter expression is only a text",
       [](SharedValues& v) { v.set("qretez", std::string("\") .OR. (.T.")); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from cleared conditions, so nothing carries over from the one before. The
    // two accounts are set again after the reset; the register chosen in the constructor is not,
    // and the cases rely on it staying.
    resetConditions(s.values(), Date::ymd(2024, 12, 31));
    s.values().set("qmd", std::string("000.00"));
    s.values().set("qdal", std::string("000.00"));
    c.set(s.values());
    EXPECT_EQ(selected(), c.items);
  }
}

TEST_F(CashSelection, ACurrencyRegisterComparesTheAmountInItsCurrency) {
  firm.addLines({{.kind = "P", .number = "1", .total = money(250000), .item = "EUR příjem"}});
  poklad().goTop();
  // The row now has 2500.00 in celkem and 100 in celkemv. An amount of 100 therefore finds it only
  // when the currency column is compared.
  poklad().set("celkemv", Decimal(100));
  ASSERT_TRUE(poklad().commit().ok);
  s.values().set("qcastka", 100);
  EXPECT_EQ(selected(true), (std::vector<std::string>{"EUR příjem"}));
  EXPECT_TRUE(selected(false).empty());
}

TEST_F(CashSelection, TheVoucherPrintHasOneRowPerDocumentWithItsSumInWords) {
  // The receipt stands between the entries of expense 2, so entries of one document have to be
  // brought together even when they are not neighbours in the book.
  firm.addLines({{.kind = "V", .number = "2", .total = money(-10000), .item = "a", .md = "501.00"},
                 {.kind = "P", .number = "1", .total = money(10000), .item = "b", .dal = "602.00"},
                 {.kind = "V", .number = "2", .total = money(-2000), .item = "c", .md = "502.00"},
                 {.kind = "V", .number = "2", .total = money(-100), .item = "d", .md = "518.00"}});
  // Kinds are 1 for receipts, 2 for expenses and 3 for both. With both, md and dal are each kept
  // and the receipt shows its 211.00 in md. With one kind there is no dal column, and md holds the
  // account opposite the cash: 602.00 for the receipt, 518.00 for the expense.
  struct Case {
    int kinds;
    std::vector<std::string> accounts;  // the md column
    bool hasDal;
  };
  for (const Case& c : {Case{3, {"211.00", "518.00"}, true}, Case{1, {"602.00"}, false}, Case{2, {"518.00"}, false}}) {
    SCOPED_TRACE(c.kinds);
    s.values().set("qvybvse", c.kinds);
    const CashConditions cond = conditionsFrom(s.values(), false);
    // The columns depend on the kinds, so the work table is made after the conditions are read,
    // from the same conditions that fill it.
    db::Table& work = s.data().workTable(firm.dir.path(), "soubor", voucherPrintFields(poklad().structure(), cond.kinds));
    fillVoucherPrint(poklad(), cond, work);
    EXPECT_EQ(work.structure().has("dal"), c.hasDal);
    EXPECT_EQ(firm.shown("soubor", "md"), c.accounts);
    if (c.kinds != 1) {
      // Receipts come before expenses, so the last row is expense 2 whether or not the receipt is
      // printed.
      work.goBottom();
      // -100 - 20 - 1 = -121. The words in slovy2 are those of the amount without its sign.
      EXPECT_EQ(work.number("celkem1"), money(-12100));  // three entries, one row
      EXPECT_EQ(text::trim(work.text("slovy2")), "stodvacetjedna/00");
      EXPECT_EQ(text::trim(work.text("polozka")), "d");  // from the last entry
    }
    // The next pass needs other columns under the same alias, so this table is closed first.
    s.data().close("soubor");
  }
}

TEST_F(CashSelection, ThePrintsByAccountsItemsAndCumulatedItems) {
  firm.addLines({{.kind = "P", .number = "1", .total = money(12100), .date = Date::ymd(2024, 1, 5), .dal = "604.00"},
                 {.kind = "V", .number = "1", .total = money(-5000), .date = Date::ymd(2024, 2, 1), .md = "501.00",
                  .dal = "211.00"},
                 {.kind = "V", .number = "1", .total = money(-1000), .date = Date::ymd(2024, 2, 3), .md = "518.00",
                  .dal = "211.00"},
                 {.kind = "P", .number = "2", .total = money(3000), .date = Date::ymd(2024, 1, 20), .dal = "602.00"}});
  poklad().goTop();
  // Gives the first receipt a base and VAT that add up to its total, 100 + 21 = 121, so that the
  // cumulated print has a base to carry over.
  poklad().set("castka23", Decimal(100));
  poklad().set("dandph23", Decimal(21));
  ASSERT_TRUE(poklad().commit().ok);
  const CashConditions c = conditionsFrom(s.values(), false);

  db::Table& accounts = s.data().workTable(firm.dir.path(), "ucty", accountPrintFields(poklad().structure()));
  EXPECT_EQ(fillAccountPrint(poklad(), c, accounts), 4u);
  // One row per entry, ordered by the account opposite the cash: the debit account of an expense
  // and the credit account of a receipt.
  EXPECT_EQ(firm.shown("ucty", "madat"), (std::vector<std::string>{"501.00", "518.00", "602.00", "604.00"}));

  db::Table& items = s.data().workTable(firm.dir.path(), "polozky", itemPrintFields(poklad().structure()));
  fillItemPrint(poklad(), c, items);
  // Receipts first, then expenses, where the book has the second receipt last.
  EXPECT_EQ(firm.numbers("polozky", "celkem"), (std::vector<Decimal>{money(12100), money(3000), money(-5000), money(-1000)}));
  // Here md carries the credit account of each entry, which for an expense is the cash account
  // 211.00.
  EXPECT_EQ(firm.shown("polozky", "md"), (std::vector<std::string>{"604.00", "602.00", "211.00", "211.00"}));
  // Receipts and expenses are summed apart and keep their signs: 121 + 30 = 151 and -50 - 10 =
  // -60.
  setWorkTableTotals(items, s.values());
  EXPECT_EQ(s.values().number("qcelkemp"), money(15100));
  EXPECT_EQ(s.values().number("qcelkemv"), money(-6000));

  db::Table& cumulated = s.data().workTable(firm.dir.path(), "kumul", cumulatedPrintFields(poklad().structure()));
  // The two entries of expense 1 become one row of -60, so four entries give three rows. Receipt 1
  // has the same number but stays apart, because the kind is part of what makes a document.
  EXPECT_EQ(fillCumulatedPrint(poklad(), c, cumulated), 3u);
  EXPECT_EQ(firm.numbers("kumul", "celkem"), (std::vector<Decimal>{money(12100), money(3000), money(-6000)}));
  EXPECT_FALSE(cumulated.structure().has("castkan"));
  cumulated.goTop();
  EXPECT_EQ(cumulated.number("castka23"), Decimal(100));
}

TEST_F(CashSelection, TheTotalsBeforeThePeriod) {
  firm.addLines({{.kind = "P", .number = "1", .total = money(12100), .date = Date::ymd(2024, 1, 5)},
                 {.kind = "V", .number = "1", .total = money(-5000), .date = Date::ymd(2024, 2, 1)},
                 {.kind = "P", .number = "2", .total = money(3000), .date = Date::ymd(2024, 3, 20)}});
  poklad().goTop();
  poklad().set("castka23", Decimal(100));
  poklad().set("castkan", Decimal(7));
  ASSERT_TRUE(poklad().commit().ok);
  SharedValues& v = s.values();

  // With no start date there is nothing before the period.
  v.set("qcelkemn", 99);
  setTotalsBefore(poklad(), conditionsFrom(v, false), false, v);
  for (const char* name : {"qcelkemc", "qcelkem0", "qcelkem23", "qcelkem5", "qcelkemn", "qdph23", "qdph5", "qdphn"})
    EXPECT_EQ(v.number(name), Decimal(0)) << name;

  v.set("datod", Date::ymd(2024, 3, 1));
  setTotalsBefore(poklad(), conditionsFrom(v, false), false, v);
  // 121 - 50 = 71. The receipt of 20 March lies after the start date and is not counted.
  EXPECT_EQ(v.number("qcelkemc"), money(7100));
  EXPECT_EQ(v.number("qcelkem23"), Decimal(100));
  EXPECT_EQ(v.number("qcelkemn"), Decimal(7));

  // Before the period the other conditions hold too; the cumulated print leaves the second reduced band.
  v.set("qvybvse", 1);
  v.set("qcelkemn", 99);
  setTotalsBefore(poklad(), conditionsFrom(v, false), true, v);
  // With receipts only, the expense of -50 drops out and 121 remains.
  EXPECT_EQ(v.number("qcelkemc"), money(12100));
  // The third argument is now true, so qcelkemn keeps its 99; the call with false wrote the 7 from
  // castkan there.
  EXPECT_EQ(v.number("qcelkemn"), Decimal(99));
}

}  // namespace
