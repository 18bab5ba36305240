// The VAT recapitulation of a document being composed: band sums, the
// document rounding, the currency conversion and "Zaokrouhlit".

#include "invoices/issuing/recapitulation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "invoices/issuing/issuing_firm.h"

using namespace obr;
using namespace obr::invoices;
using test::money;

namespace {

// One firm and session serve a whole test, so values set through v last from one fazaokza call to
// the next. The references s and v point into firm, which must stay declared before them.
class Recapitulation : public ::testing::Test {
 protected:
  test::IssuingFirm firm;
  Session& s = firm.s;
  SharedValues& v = s.values();
};

TEST_F(Recapitulation, TableOfDocuments) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    // CZK base, VAT, total; in the currency base and total; qhalere
    Decimal base, vat, total, curBase, curTotal, halere;
  };
  // Each prepare step runs after the reset in the loop, so it states just its lines and the
  // settings that differ. In the first case 100.30 × 0.21 = 21.063, which gives VAT 21.06 and
  // total 121.36.
  const std::vector<Case> cases = {
      {"100.30 at 21 from the band's base",
       [&] { firm.addLine("a", money(10030), money(12136), 21); }, money(10030), money(2106), money(12136), 0, 0, 0},
      {"the same rounded through the form of payment",
       [&] {
         firm.addLine("a", money(10030), money(12136), 21);
         // The total 121.36 becomes 121.00 and the difference of -0.36 lands in qhalere. Base and
         // VAT must still add up to the rounded total, hence 100.00 + 21.00.
         firm.header().set("formau", "hotově");
       },
       money(10000), money(2100), money(12100), 0, 0, money(-36)},
      {"the same rounded through Qzaokfakt, qzaokdokl other than 2 rounds nothing",
       [&] {
         firm.addLine("a", money(10030), money(12136), 21);
         v.set("Qzaokfakt", true);
         v.set("qzaokdokl", 1);
       },
       money(10030), money(2106), money(12136), 0, 0, 0},
      {"without VAT", [&] {
         firm.addLine("a", money(10030), money(12136), 21);
         // The line keeps its gross price of 121.36, yet the total has to equal the bare base of
         // 100.30.
         v.set("QBEZD", true);
       }, money(10030), 0, money(10030), 0, 0, 0},
      {"itemised VAT: the sum of the lines",
       [&] {
         v.set("Qtfbezd", false);
         v.set("QBEZD", true);  // changes nothing here
         firm.addLine("a", money(1000), money(1210), 21);
         firm.addLine("b", money(1000), money(1210), 21);
       },
       money(2000), money(420), money(2420), 0, 0, 0},
      {"a rate of no band counts nowhere",
       [&] {
         firm.addLine("a", money(1000), money(1210), 21);
         // The 10.00 and 11.50 of this line must show up in neither the base nor the total.
         firm.addLine("b", money(1000), money(1150), 15);
       },
       money(1000), money(210), money(1210), 0, 0, 0},
      {"EUR lines at 25.125, never rounded",
       [&] {
         firm.addLine("a", money(10000), money(12100), 21);
         // The lines are multiplied by the rate: 100.00 × 25.125 = 2512.50. VAT of 527.625 rounds
         // to 527.63, and the total 3040.13 keeps its fraction although Qzaokfakt is set.
         v.set("Qkurzh", Decimal::fromUnits(25125, 3));
         v.set("QFAKVKC", 2);
         v.set("Qzaokfakt", true);
       },
       money(251250), money(52763), money(304013), money(10000), money(12100), 0},
      {"CZK lines shown in EUR",
       [&] {
         firm.addLine("a", money(251250), money(304013), 21);
         v.set("Qtfbezd", false);
         v.set("Qkurzh", Decimal::fromUnits(25125, 3));
         // Here the lines are already in CZK and the rate divides: 2512.50 / 25.125 = 100.00, and
         // 3040.13 / 25.125 gives 121.00 after rounding.
         v.set("QFAKVKC", 1);
       },
       money(251250), money(52763), money(304013), money(10000), money(12100), 0},
      {"a rate for one forint below 1 is foreign too",
       [&] {
         firm.addLine("a", money(1000000), money(1000000), 0);
         // 10000.00 × 0.0635 = 635.00. A check for rates above 1 would miss this case.
         v.set("Qkurzh", Decimal::fromUnits(635, 4));
         v.set("QFAKVKC", 2);
       },
       money(63500), 0, money(63500), money(1000000), money(1000000), 0},
      {"rate 1: no currency values",
       [&] {
         firm.addLine("a", money(10000), money(12100), 21);
         v.set("Qkurzh", 1);
         v.set("QFAKVKC", 2);
       },
       money(10000), money(2100), money(12100), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one session, so everything a case may change is put back first. A new case
    // that sets another value needs its reset here, or it leaks into the cases after it.
    firm.lines().zap();
    for (const char* name : {"QBEZD", "Qzaokfakt"}) v.set(name, false);
    v.set("Qtfbezd", true);
    v.set("qzaokdokl", 2);
    v.set("Qkurzh", 1);
    v.set("QFAKVKC", 1);
    firm.header().set("formau", "Příkazem");
    c.prepare();
    const FullRecap r = fazaokza(s, firm.lines());
    EXPECT_EQ(v.number("qzabdphc"), c.base);
    EXPECT_EQ(v.number("qdphc"), c.vat);
    EXPECT_EQ(v.number("qcelkemc"), c.total);
    EXPECT_EQ(v.number("qzazdphc"), c.curBase);
    EXPECT_EQ(v.number("qcelkezc"), c.curTotal);
    EXPECT_EQ(v.number("qhalere"), c.halere);
    EXPECT_EQ(r.czk.totalSum, c.total);
    EXPECT_EQ(v.text("qCISDOKL"), std::string(6, ' '));
  }
}

TEST_F(Recapitulation, AnExemptLineCountsOnceWhateverMarksTheSecondReducedBandUnused) {
  // With 0 the unused band has the same rate as the exempt line, which could then match two bands.
  // The total must be 50.00 + 121.00 = 171.00; counting the line twice would give 221.00.
  for (int unused : {99, 0}) {
    SCOPED_TRACE(unused);
    v.set("QsazbaN", unused);
    firm.lines().zap();
    firm.addLine("osvobozeno", money(5000), money(5000), 0);
    firm.addLine("základní", money(10000), money(12100), 21);
    fazaokza(s, firm.lines());
    EXPECT_EQ(v.number("qzabdph0"), money(5000));
    EXPECT_EQ(v.number("qzabdphn"), Decimal());
    EXPECT_EQ(v.number("qcelkemc"), money(17100));
  }
}

TEST_F(Recapitulation, ZaokrouhlitAppendsTheDifferenceAtRateZero) {
  firm.addLine("a", money(10030), money(12136), 21);
  fazaokza(s, firm.lines());
  EXPECT_EQ(v.number("qcelkemc"), money(12136));  // no rounding through the form of payment
  // roundDocument returns what it added: 121.00 - 121.36 = -0.36.
  EXPECT_EQ(roundDocument(s, firm.lines(), "K00000001 17"), money(-36));
  // The shared total is already up to date here, without another fazaokza call.
  EXPECT_EQ(v.number("qcelkemc"), money(12100));
  EXPECT_EQ(firm.column("text"), (std::vector<std::string>{"a", "zaokrouhlení"}));
  db::Table& l = firm.lines();
  l.goBottom();
  EXPECT_EQ(l.number("sazba"), Decimal());
  EXPECT_EQ(l.number("celkem"), money(-36));
  EXPECT_EQ(l.number("cenamj"), money(-36));
  EXPECT_EQ(l.text("typ"), "P");
  EXPECT_EQ(text::trim(l.text("vazkli")), "K00000001 17");
  // Recomputing from the stored lines must agree: 100.30 + 21.06 - 0.36 = 121.00. The 21 % base
  // stays unrounded because the difference sits at rate zero.
  fazaokza(s, firm.lines());
  EXPECT_EQ(v.number("qzabdph0"), money(-36));
  EXPECT_EQ(v.number("qzabdph22"), money(10030));
  EXPECT_EQ(v.number("qcelkemc"), money(12100));
  // A whole total gives a line of 0.
  EXPECT_EQ(roundDocument(s, firm.lines(), "K00000001 17"), Decimal());
  // The second call appends its own line instead of reusing the first rounding line.
  EXPECT_EQ(firm.column("text").size(), 3u);
}

}  // namespace
