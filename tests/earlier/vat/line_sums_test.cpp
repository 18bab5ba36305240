/*
 * Feeds hand-computed line values to the sum functions of four return layouts and checks the lines
 * they derive. Each function changes the values in place and ends in a pair of lines for the
 * difference between tax and deduction, where one side gets the amount and the other zero. Equal
 * sides must clear both lines, so those cases start with stale values in them.
 */
#include "earlier/vat/line_sums.h"

#include <gtest/gtest.h>

#include "earlier_vat_firm.h"

namespace obr::earlier::vat {
namespace {

// The parse result is dereferenced unchecked, so the text has to be a valid number.
Decimal dec(const char* text) { return *Decimal::parse(text); }

TEST(VatLineSums, Sum20AddsTheSuppliesAndSplitsTheResult) {
  LineValues r{{"i11", dec("100.40")}, {"i16", 200}, {"i17", 0}, {"i18", 50}, {"i19", dec("0.20")}, {"i2", 1000},
               {"i37", 600}, {"i38", dec("49.50")}};
  // Here the sum is rounded, not its operands: 100.40 + 200 + 50 + 0.20 = 350.60 gives 351, where
  // rounding first would give 350. Likewise 600 + 49.50 becomes 650, and 1351 - 650 leaves 701 in
  // i54.
  eisumdph::sum20(r);
  EXPECT_EQ(r["i20"], Decimal(351));
  EXPECT_EQ(r["i51"], Decimal(1351));
  EXPECT_EQ(r["i52"], Decimal(650));
  EXPECT_EQ(r["i54"], Decimal(701));
  EXPECT_EQ(r["i53"], Decimal());
  LineValues equal{{"i2", 500}, {"i37", 500}, {"i53", 9}, {"i54", 9}};
  eisumdph::sum20(equal);
  EXPECT_EQ(equal["i53"], Decimal());
  EXPECT_EQ(equal["i54"], Decimal());
  // Deductions exceed the tax by 300 - 100, so the difference moves to i53.
  LineValues excess{{"i2", 100}, {"i37", 300}};
  eisumdph::sum20(excess);
  EXPECT_EQ(excess["i53"], Decimal(200));
  EXPECT_EQ(excess["i54"], Decimal());
}

TEST(VatLineSums, TheCoefficientOfTheEarlierLayoutBoundsTheDeduction) {
  struct Case {
    Decimal exempt, taxed, restricted, coefficient, deduction;
  };
  // i400a are the supplies without right of deduction, i410a those with it.
  const Case cases[] = {
      {95, 5, 1000, dec("0.05"), 0},       // at most 0.05: nothing
      {5, 95, 1000, dec("0.95"), 1000},    // at least 0.95: all of it
      {1, 1, 1001, dec("0.5"), 501},       // 500.5 away from zero
      {2, 1, 300, dec("0.3333"), 100},     // four places
      {0, 0, 300, 0, 0},                   // nothing to divide by
  };
  for (const Case& c : cases) {
    LineValues r{{"i400a", c.exempt}, {"i410a", c.taxed}, {"i331b", c.restricted}};
    eisu1dph::sum21(r);
    EXPECT_EQ(r["i340b"], c.restricted);
    // The coefficient is taxed / (exempt + taxed) and is stored as computed even at the bounds: 5
    // / 100 stays 0.05 although the deduction drops to 0, and 0.95 stays although the whole 1000
    // is deducted. In between it multiplies the amount, 0.3333 * 300 = 99.99, rounded to 100.
    EXPECT_EQ(r["i360a"], c.coefficient) << c.exempt.toString(0) << "/" << c.taxed.toString(0);
    EXPECT_EQ(r["i360b"], c.deduction) << c.exempt.toString(0) << "/" << c.taxed.toString(0);
  }
}

TEST(VatLineSums, Sum21OfTheFirstLayoutRoundsEveryOperand) {
  LineValues r{{"i201b", dec("100.50")}, {"i204b", dec("0.50")}, {"i301b", dec("10.40")}, {"i305b", 20},
               {"i410a", 1}, {"i450b", 3}, {"i444c", 100}, {"i445c", dec("0.60")}, {"i451c", 10}, {"i534c", 5},
               {"i535c", dec("0.49")}};
  // Unlike sum20, operands are rounded before adding: 100.50 and 0.50 become 101 and 1, while
  // their plain sum would be 101.
  eisu1dph::sum21(r);
  EXPECT_EQ(r["i210b"], Decimal(102));  // 101 + 1
  EXPECT_EQ(r["i310b"], Decimal(30));
  EXPECT_EQ(r["i360a"], Decimal(1));
  EXPECT_EQ(r["i651b"], Decimal(135));  // 102 + 30 + 0 + 3
  EXPECT_EQ(r["i652c"], Decimal(106));  // 100 + 1 + 10 - 5 - 0
  // 135 - 106, the tax side being larger, so i753c stays zero.
  EXPECT_EQ(r["i754b"], Decimal(29));
  EXPECT_EQ(r["i753c"], Decimal());
  LineValues equal{{"i201b", 100}, {"i444c", 100}, {"i753c", 7}, {"i754b", 7}};
  eisu1dph::sum21(equal);
  EXPECT_EQ(equal["i753c"], Decimal());
  EXPECT_EQ(equal["i754b"], Decimal());
}

TEST(VatLineSums, Sum21OfTheSecondLayoutTakesRow370Crosswise) {
  LineValues r{{"i310b", 210}, {"i310c", 40}, {"i365b", 5}, {"i365c", 1}, {"i370a", 7}, {"i370b", 3},
               {"i550a", dec("0.5")}, {"i560b", 2}, {"i570a", 1}, {"i580a", 1}, {"i210b", 420}, {"i275b", 10},
               {"i600a", 20}, {"i710a", 1}, {"i210a", 2000}, {"i520a", 100}};
  eisu2dph::sum21(r);
  EXPECT_EQ(r["i380a"], Decimal(44));   // 40 + 1 + line 370's b
  EXPECT_EQ(r["i390a"], Decimal(222));  // 210 + 5 + line 370's a
  // The coefficient 0.5 applied to the 44 of i380a.
  EXPECT_EQ(r["i550b"], Decimal(22));
  // 222 + 22 + 2 + 1 + 1, the deductions that i753a then takes from i730a: 411 - 248 = 163.
  EXPECT_EQ(r["i750a"], Decimal(248));
  EXPECT_EQ(r["i730a"], Decimal(411));
  EXPECT_EQ(r["i510a"], Decimal(2100));
  EXPECT_EQ(r["i753a"], Decimal(163));
  EXPECT_EQ(r["i754a"], Decimal());
  LineValues equal{{"i210b", 100}, {"i310b", 100}, {"i753a", 1}, {"i754a", 1}};
  eisu2dph::sum21(equal);
  EXPECT_EQ(equal["i753a"], Decimal());
  EXPECT_EQ(equal["i754a"], Decimal());
}

TEST(VatLineSums, Sum21OfTheNinthLayoutOnItsTable) {
  test::Vat16Firm f;
  f.add("u2vy9dph", {{{"i1b", 2100}, {"i3a", 1000}, {"i3b", 210}, {"i42a", 100}, {"i42b", 21}, {"i4b", 12},
                      {"i40b", 500}, {"i40c", 100}, {"i52a", dec("0.85")}, {"i53b", 10}, {"i62", 300}}});
  db::Table& t = f.table("u2vy9dph");
  t.goTop();
  // Works on the current record, hence the goTop before it, and leaves storing the changes to the
  // caller.
  applyToRecord(t, eisu9dph::sum21);
  EXPECT_EQ(t.number("i44a"), Decimal(900));
  EXPECT_EQ(t.number("i44b"), Decimal(189));
  EXPECT_EQ(t.number("i45b"), Decimal(12));
  EXPECT_EQ(t.number("i47b"), Decimal(722));  // 500 + 21 + 189 + 12
  EXPECT_EQ(t.number("i47c"), Decimal(100));
  // 0.85 of the 100 in i47c; i64 is then 722 + 85 + 10 = 817, and i65 is 2022 - 817 = 1205.
  EXPECT_EQ(t.number("i52b"), Decimal(85));
  EXPECT_EQ(t.number("i64"), Decimal(817));
  EXPECT_EQ(t.number("i63"), Decimal(2022));  // 2100 + 210 + 12 - 300
  EXPECT_EQ(t.number("i65"), Decimal(1205));
  EXPECT_EQ(t.number("i66"), Decimal());
  EXPECT_TRUE(t.hasChanges()) << "set, not stored";
  LineValues equal{{"i1b", 100}, {"i40b", 100}, {"i65", 3}, {"i66", 3}};
  eisu9dph::sum21(equal);
  EXPECT_EQ(equal["i65"], Decimal());
  EXPECT_EQ(equal["i66"], Decimal());
}

}  // namespace
}  // namespace obr::earlier::vat
