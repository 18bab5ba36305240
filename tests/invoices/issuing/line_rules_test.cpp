// The line dialog's computation, field by field as the user goes through it.

#include "invoices/issuing/line_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace obr;
using namespace obr::invoices;

namespace {

Decimal m(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// The bands the tests compute with. 99 marks the second reduced band as unused, so 99 must not
// pass as a rate. Both flags are off by default, which is the ordinary dialog.
LineSettings settings(bool kruv = false, bool discounts = false) {
  LineSettings s;
  s.rates.basic = 21;
  s.rates.reduced = 12;
  s.rates.secondReduced = 99;
  s.kruv = kruv;
  s.discounts = discounts;
  return s;
}

// A new line of the adding loop, opened in a domestic block.
LineEdit newLine(LineSettings s = settings()) {
  LineEdit e(Line{}, s);
  // Opening as a new line outside a foreign block sets the basic rate, 21. The gross amounts
  // expected in the tests below rest on this.
  e.open(true, false);
  return e;
}

TEST(LineRules, FieldsAsTheUserLeavesThem) {
  struct Case {
    const char* what;
    // Makes the calls in the order in which a user would enter and leave the fields; the expected
    // values hold for that order.
    std::function<void(LineEdit&)> drive;
    Decimal cena, celkem, cenamj;
    const char* typ;
  };
  const std::vector<Case> cases = {
      {"12.50 x 3 at 21, gross entered, Zapsat",
       [](LineEdit& e) {
         // 12.50 x 3 = 37.50 is the base, and 37.50 x 1.21 = 45.375 is rounded to 45.38.
         e.line().cenamj = m(1250);
         e.unitPriceLeft();
         e.line().mnozstvi = 3;
         e.quantityLeft();
         e.baseLeft();
         e.grossEntered();
         EXPECT_EQ(e.line().celkem, m(4538));
         e.grossLeft();
         e.write();
       },
       m(3750), m(4538), m(1250), "P"},
      {"ks1: 2500 at 4.00 is for a thousand",
       [](LineEdit& e) {
         // With this unit the price is for a thousand: 4.00 x 2500 / 1000 = 10.00, with VAT 12.10.
         // The unit price itself must stay 4.00.
         e.line().mj = "ks1";
         e.line().cenamj = m(400);
         e.unitPriceLeft();
         e.line().mnozstvi = 2500;
         e.quantityLeft();
         e.baseLeft();
         e.grossEntered();
         e.grossLeft();
         EXPECT_EQ(e.line().cenamj, m(400));
         e.write();
       },
       m(1000), m(1210), m(400), "P"},
      {"a gross typed over a base of 50.00",
       [](LineEdit& e) {
         e.line().cena = m(5000);
         e.baseLeft();
         e.grossEntered();
         // A typed gross wins over the earlier base: 121.00 / 1.21 = 100.00 replaces the 50.00,
         // and the unit price follows.
         e.line().celkem = m(12100);
         e.grossLeft();
         e.write();
       },
       m(10000), m(12100), m(10000), "P"},
      {"base 100.00, Zapsat without entering the gross",
       [](LineEdit& e) {
         e.line().cena = m(10000);
         e.baseLeft();
         e.write();
       },
       m(10000), m(12100), m(10000), "P"},
      {"the rate changed after the gross was entered",
       [](LineEdit& e) {
         e.line().cena = m(10000);
         e.grossEntered();
         e.line().sazba = 12;
         // The gross was computed at 21 % as 121.00. The new rate makes it stale, so write()
         // computes it again from the base: 100.00 x 1.12 = 112.00.
         EXPECT_TRUE(e.grossStale());
         e.write();
       },
       m(10000), m(11200), m(10000), "P"},
      {"an empty line written is a text line",
       [](LineEdit& e) { e.write(); }, m(0), m(0), m(0), "T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LineEdit e = newLine();
    c.drive(e);
    EXPECT_EQ(e.line().cena, c.cena);
    EXPECT_EQ(e.line().celkem, c.celkem);
    EXPECT_EQ(e.line().cenamj, c.cenamj);
    EXPECT_EQ(e.line().typ, c.typ);
  }
}

TEST(LineRules, KruvKeepsABaseWithinACrownOfTheGrossOne) {
  struct Case {
    Decimal typedBase, expected;
  };
  // The gross of 121.00 gives a base of 100.00. The typed 100.40 and 99.01 differ from it by 0.40
  // and 0.99 and are kept; 98.00 differs by 2.00 and gives way to 100.00.
  for (const Case& c : {Case{m(10040), m(10040)}, Case{m(9800), m(10000)}, Case{m(9901), m(9901)}}) {
    SCOPED_TRACE(c.typedBase.toString(2));
    LineEdit e = newLine(settings(true));
    e.line().cena = c.typedBase;
    e.baseLeft();
    e.line().celkem = m(12100);
    EXPECT_FALSE(e.grossLeft());  // the base was left: the focus goes on
    EXPECT_EQ(e.line().cena, c.expected);
  }
  // Elsewhere the base always follows the gross.
  LineEdit e = newLine();
  e.line().cena = m(10040);
  e.line().celkem = m(12100);
  EXPECT_TRUE(e.grossLeft());  // the base never left: back to it
  EXPECT_EQ(e.line().cena, m(10000));
}

TEST(LineRules, RatesOfNoBandAreRefused) {
  LineEdit e = newLine();
  EXPECT_EQ(e.line().sazba, Decimal(21));
  e.line().sazba = 15;
  EXPECT_EQ(e.rateLeft(), std::optional<std::string>("Sazba DPH 15.00 není platná "));
  // The discount's check shows the rate as a whole number and computes nothing.
  e.line().cenamj = m(10000);
  e.line().sleva = 10;
  // A marker value that no computation here would produce, so it shows whether the refused
  // discount check has touched the price.
  e.line().cenaposl = m(1);
  EXPECT_EQ(e.discountLeft(), std::optional<std::string>("Sazba DPH 15 není platná "));
  EXPECT_EQ(e.line().cenaposl, m(1));
  // 0 is accepted although settings() names no such band. An empty result means that the rate is
  // valid.
  for (int rate : {21, 12, 0}) {
    e.line().sazba = rate;
    EXPECT_FALSE(e.rateLeft()) << rate;
  }
  e.line().sazba = 99;  // the second reduced band is not in use
  EXPECT_TRUE(e.rateLeft());
  e.line().sazba = 21;
  EXPECT_FALSE(e.discountLeft());
  // With a valid rate the discount is computed: 100.00 less 10 % is 90.00.
  EXPECT_EQ(e.line().cenaposl, m(9000));
}

TEST(LineRules, OpeningKeepsOrSetsTheRateAndAPriceListPickPricesTheLine) {
  Line stored;
  stored.sazba = 12;
  stored.cena = m(10000);
  stored.celkem = m(11200);
  stored.text = "uložený";
  LineEdit correction(stored, settings());
  correction.open(false, false);
  EXPECT_EQ(correction.line().sazba, Decimal(12));
  // finish() returns true when the line should be deleted, so false means it is kept. 100.00 x
  // 1.12 = 112.00 agrees with the stored gross, which is left as it is.
  EXPECT_FALSE(correction.finish());  // its gross stands
  EXPECT_EQ(correction.line().celkem, m(11200));
  EXPECT_EQ(correction.line().typ, "P");

  LineEdit foreign(stored, settings());
  foreign.open(true, true);  // the next line of the foreign block: the previous rate
  EXPECT_EQ(foreign.line().sazba, Decimal(12));

  for (bool discounts : {false, true}) {
    LineEdit e = newLine(settings(false, discounts));
    e.line().cenamj = m(20000);
    e.line().sleva = 10;
    // Taking a price sets the rate and a quantity of 1. The discount counts only if discounts are
    // switched on: 200.00 less 10 % is 180.00, so two pieces cost 360.00 instead of 400.00.
    e.priceTaken(12);
    EXPECT_EQ(e.line().sazba, Decimal(12));
    EXPECT_EQ(e.line().mnozstvi, Decimal(1));
    EXPECT_EQ(e.line().cenaposl, discounts ? m(18000) : m(20000));
    e.line().mnozstvi = 2;
    e.quantityLeft();
    EXPECT_EQ(e.line().cena, discounts ? m(36000) : m(40000));
  }
}

TEST(LineRules, KonecDeletesOnlyAnEmptyLine) {
  LineEdit empty = newLine();
  EXPECT_TRUE(empty.finish());
  LineEdit text = newLine();
  text.line().text = "jen text";
  EXPECT_FALSE(text.finish());
  EXPECT_EQ(text.line().typ, "T");
  LineEdit priced = newLine();
  priced.line().cena = m(5000);
  EXPECT_FALSE(priced.finish());  // its stale gross is brought up to date first
  // 50.00 x 1.21 = 60.50: finish() computes the missing gross before it decides about the line.
  EXPECT_EQ(priced.line().celkem, m(6050));
  EXPECT_EQ(priced.line().typ, "P");
  // Without VAT the gross is the base.
  LineSettings without = settings();
  without.withoutVat = true;
  LineEdit bare = newLine(without);
  bare.line().cena = m(5000);
  bare.write();
  EXPECT_EQ(bare.line().celkem, m(5000));
}

}  // namespace
