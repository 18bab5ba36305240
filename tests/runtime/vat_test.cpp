/*
 * Checks the VAT calculation DPH and the document rounding ZAOKDOKLAD against tables of worked
 * amounts. DPH returns its result from its arguments, with one overload taking the rounding
 * setting from the session. ZAOKDOKLAD returns the rounded total but does the rest through shared
 * values: it reads the settings, rates and bands, then writes back the changed band and the
 * difference in qhalere. The rounding tests therefore fill the shared values first, call once and
 * compare all the bands afterwards.
 */
#include "runtime/vat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_dialogs.h"

using namespace obr;

namespace {

// Amounts are given as text so that values such as 33.33 never pass through binary floating point.
Decimal d(const char* text) { return Decimal::parse(text).value(); }

// A kind starting with S or s means the amount already includes VAT; the other kinds used here,
// empty, blank and Z, mean it is the base. The rate is in percent.
struct DphCase {
  const char* amount;
  const char* kind;
  const char* rate;
  int qzaokc;
  const char* expected;
};

TEST(VatDph, TableOfCases) {
  // With VAT included, the coefficient is rate / (100 + rate): 21 / 121 gives 0.173553719. A rate
  // of -100 would make the divisor zero, and the result is then 0. Rounding 867768.80499999999 to
  // nine places first would give 867768.805 and so 867768.81, one hundredth too much.
  const std::vector<DphCase> cases = {
      // the amount is the base
      {"1000", "", "21", 2, "210.00"},
      {"33.33", " ", "21", 2, "7.00"},  // 6.9993
      {"10.25", "Z", "10", 2, "1.03"},  // 1.025, half away from zero
      {"-10.25", "", "10", 2, "-1.03"},
      {"-100", "", "21", 2, "-21.00"},
      {"999", "", "0", 2, "0"},
      // the amount includes VAT: coefficient rounded to nine places first
      {"1210", "S", "21", 2, "210.00"},    // 1210 × 0.173553719 = 209.99999999
      {"100", "s", "15", 2, "13.04"},      // 100 × 0.130434783
      {"1211", "Sazba", "21", 2, "210.17"},
      {"-1211", "S", "21", 2, "-210.17"},
      {"500", "S", "-100", 2, "0"},        // no coefficient exists
      // the product is rounded once: to nine places first it would end in a half
      {"5000001.21", "S", "21", 2, "867768.80"},  // 867768.80499999999
      {"0.14", "S", "12", 2, "0.01"},              // 0.14 × 0.107142857 = 0.01499999998
      {"-555554.38", "S", "15", 2, "-72463.61"},   // × 0.130434783 = -72463.61499999954
      // tenths: plus 0.04 for a positive amount, minus 0.04 otherwise
      {"1000", "", "21", 1, "210.0"},      // 210.04
      {"123.45", "", "21", 1, "26.0"},     // 25.9245 + 0.04
      {"101", "", "21", 1, "21.3"},        // 21.25 half away from zero
      {"100.9", "", "21", 1, "21.2"},      // 21.229
      {"-101", "", "21", 1, "-21.3"},      // -21.21 - 0.04
      {"-100.9", "", "21", 1, "-21.2"},
      {"0", "", "21", 1, "0"},
      {"121", "S", "21", 1, "21.0"},       // 20.999999999 + 0.04
      {"1.21", "S", "21", 1, "0.2"},       // 0.20999999999 + 0.04 is below the half
      // any setting other than 1 means hundredths
      {"101", "", "21", 0, "21.21"},
      {"101", "", "21", 3, "21.21"},
  };
  for (const DphCase& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + " '" + c.kind + "' " + c.rate + " qzaokc " + std::to_string(c.qzaokc));
    EXPECT_EQ(DPH(d(c.amount), c.kind, d(c.rate), Decimal(c.qzaokc)), d(c.expected));
  }
}

TEST(VatDph, SessionOverloadReadsTheRoundingSetting) {
  test::ScriptedDialogs dialogs;
  Session s({.dialogs = &dialogs});
  EXPECT_EQ(DPH(s, d("101"), "", d("21")), d("21.21"));  // missing: hundredths
  s.values().set("qzaokc", std::string("1"));             // not a number: hundredths
  EXPECT_EQ(DPH(s, d("101"), "", d("21")), d("21.21"));
  // The upper-case name reaches the same value as qzaokc above. Now 21.21 + 0.04 = 21.25 rounds to
  // 21.3, where rounding 21.21 directly would give 21.2.
  s.values().set("QZAOKC", Decimal(1));
  EXPECT_EQ(DPH(s, d("101"), "", d("21")), d("21.3"));
  EXPECT_EQ(DPH(s, d("-101"), "", d("21")), d("-21.3"));
}

// The shared values ZAOKDOKLAD reads and writes, in one place.
struct Bands {
  // The zero defaults let a case name only the bands it uses. Band 2 is the basic one, 1 the
  // reduced, n the second reduced; band 0 is exempt and has no VAT amount.
  const char* base2 = "0";
  const char* vat2 = "0";
  const char* base1 = "0";
  const char* vat1 = "0";
  const char* basen = "0";
  const char* vatn = "0";
  const char* base0 = "0";
};

// The expected halere is result minus total, so it carries a sign: 1210.40 rounded to 1210 gives
// -0.40.
struct RoundingCase {
  const char* name;
  const char* total;
  int qzaokdokl;
  Bands before;
  const char* result;
  const char* halere;
  Bands after;
};

// Writes all seven values, zeros included, so that nothing the previous case left in a band
// survives.
void put(SharedValues& v, const Bands& b) {
  v.set("qzaklad2", d(b.base2));
  v.set("qdph2", d(b.vat2));
  v.set("qzaklad1", d(b.base1));
  v.set("qdph1", d(b.vat1));
  v.set("qzakladn", d(b.basen));
  v.set("qdphn", d(b.vatn));
  v.set("qzaklad0", d(b.base0));
}

void expectBands(const SharedValues& v, const Bands& b) {
  EXPECT_EQ(v.number("qzaklad2"), d(b.base2)) << "qzaklad2";
  EXPECT_EQ(v.number("qdph2"), d(b.vat2)) << "qdph2";
  EXPECT_EQ(v.number("qzaklad1"), d(b.base1)) << "qzaklad1";
  EXPECT_EQ(v.number("qdph1"), d(b.vat1)) << "qdph1";
  EXPECT_EQ(v.number("qzakladn"), d(b.basen)) << "qzakladn";
  EXPECT_EQ(v.number("qdphn"), d(b.vatn)) << "qdphn";
  EXPECT_EQ(v.number("qzaklad0"), d(b.base0)) << "qzaklad0";
}

class VatRounding : public ::testing::Test {
 protected:
  // The rates belong to the bands of the same suffix. The setting qzaokc is left undefined on
  // purpose: SetsTheVatRoundingWhenUndefined depends on that.
  VatRounding() {
    s.values().set("qsazba2", Decimal(21));
    s.values().set("qsazba1", Decimal(12));
    s.values().set("qsazban", Decimal(10));
  }
  test::ScriptedDialogs dialogs;
  Session s{{.dialogs = &dialogs}};
};

TEST_F(VatRounding, TableOfCases) {
  const Bands basic{.base2 = "1000.33", .vat2 = "210.07"};
  // The difference goes into the first band whose base is not 0, in the order basic, reduced,
  // second reduced, exempt. VAT is then recomputed from the band's new gross amount and the base
  // takes the remainder. For 1210.50: 1000.41 + 210.09 + 0.50 = 1211, VAT 1211 × 0.173553719 =
  // 210.17, base 1000.83. With no base anywhere, only qhalere records the difference.
  const std::vector<RoundingCase> cases = {
      {"whole total", "1210", 2, basic, "1210", "0", basic},
      {"no document rounding", "1210.40", 1, basic, "1210.40", "0", basic},
      {"no document rounding, setting 0", "1210.40", 0, basic, "1210.40", "0", basic},
      {"down into the basic band", "1210.40", 2, basic, "1210", "-0.40", {.base2 = "1000.00", .vat2 = "210.00"}},
      {"up into the basic band", "1210.50", 2, {.base2 = "1000.41", .vat2 = "210.09"}, "1211", "0.50",
       {.base2 = "1000.83", .vat2 = "210.17"}},
      {"negative total, half away from zero", "-1210.50", 2, {.base2 = "-1000.41", .vat2 = "-210.09"}, "-1211",
       "-0.50", {.base2 = "-1000.83", .vat2 = "-210.17"}},
      {"reduced band when the basic base is 0", "560.30", 2, {.base1 = "500.27", .vat1 = "60.03"}, "560", "-0.30",
       {.base1 = "500.00", .vat1 = "60.00"}},
      {"second reduced band", "110.45", 2, {.basen = "100.41", .vatn = "10.04"}, "110", "-0.45",
       {.basen = "100.00", .vatn = "10.00"}},
      {"exempt band takes the difference", "99.60", 2, {.base0 = "99.60"}, "100", "0.40", {.base0 = "100.00"}},
      {"a band without VAT keeps 0", "1000.60", 2, {.base2 = "1000.60"}, "1001", "0.40", {.base2 = "1001.00"}},
      {"only the first band with a base", "1770.70", 2,
       {.base2 = "1000.33", .vat2 = "210.07", .base1 = "500.27", .vat1 = "60.03", .base0 = "10"}, "1771", "0.30",
       {.base2 = "1000.58", .vat2 = "210.12", .base1 = "500.27", .vat1 = "60.03", .base0 = "10"}},
      {"the basic band before a negative reduced one", "-0.70", 2,
       {.base2 = "100", .vat2 = "21", .base1 = "-108.66", .vat1 = "-13.04"}, "-1", "-0.30",
       {.base2 = "99.75", .vat2 = "20.95", .base1 = "-108.66", .vat1 = "-13.04"}},
      {"no band with a base", "0.40", 2, {}, "0", "-0.40", {}},
  };
  for (const RoundingCase& c : cases) {
    SCOPED_TRACE(c.name);
    put(s.values(), c.before);
    s.values().set("qzaokdokl", Decimal(c.qzaokdokl));
    // A value that no case expects, so the check below also proves that qhalere is written when
    // the difference is 0.
    s.values().set("qhalere", d("9.99"));
    EXPECT_EQ(ZAOKDOKLAD(s, d(c.total)), d(c.result));
    EXPECT_EQ(s.values().get("qhalere"), Value(d(c.halere)));
    expectBands(s.values(), c.after);
  }
}

TEST_F(VatRounding, BandVatFollowsTheTenthsSetting) {
  s.values().set("qzaokc", Decimal(1));
  s.values().set("qzaokdokl", Decimal(2));
  // The base is what remains after the rounded VAT: 1211 - 210.2 = 1000.80. Band and total thus
  // still agree although the VAT has only tenths.
  put(s.values(), {.base2 = "1000.41", .vat2 = "210.09"});
  EXPECT_EQ(ZAOKDOKLAD(s, d("1210.50")), d("1211"));
  // 1211 × 0.173553719 = 210.173553709, + 0.04, to tenths
  expectBands(s.values(), {.base2 = "1000.80", .vat2 = "210.2"});
  // A setting that already has a value is kept, not replaced by the default 2.
  EXPECT_EQ(s.values().number("qzaokc"), Decimal(1));
}

TEST_F(VatRounding, SetsTheVatRoundingWhenUndefined) {
  s.values().set("qzaokdokl", Decimal(2));
  put(s.values(), {});
  ASSERT_FALSE(s.values().exists("qzaokc"));
  // The total is already whole and all bands are 0, yet the call must still define qzaokc.
  EXPECT_EQ(ZAOKDOKLAD(s, d("10")), d("10"));
  EXPECT_EQ(s.values().get("qzaokc"), Value(Decimal(2)));

  // The first call has just set it to 2, so it is removed before being declared again without a
  // value.
  s.values().remove("qzaokc");
  s.values().declare("qzaokc");  // exists without a value
  EXPECT_EQ(ZAOKDOKLAD(s, d("10.20")), d("10"));
  EXPECT_EQ(s.values().get("qzaokc"), Value(Decimal(2)));
}

}  // namespace
