/*
 * Checks a signed decimal number held as a 128-bit count of billionths, so with nine places after
 * the point. Almost every test walks a table of cases written as text, turns them into values
 * through dec(), and compares the outcome with an expected text or value. Rounding goes half away
 * from zero and happens once per operation; results outside the range throw, while text that
 * cannot be read gives an empty optional. Parsing is used by nearly all the other tests, so when
 * it breaks, look at the parse tests first. The later tests also write values out as text or
 * fixed-width fields and read them back.
 */
#include "runtime/decimal.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace obr {

// Failure messages show the value, not its bytes.
static void PrintTo(const Decimal& d, std::ostream* os) { *os << d.toString(); }

namespace {

// A value written in the plain form; the parser is tested on its own below.
Decimal dec(std::string_view text) {
  // A bad test value is reported as a non-fatal failure and replaced by zero. The ASSERT macros
  // cannot be used here, since they return without a value and this function must return one.
  const auto d = Decimal::parse(text);
  if (!d) {
    ADD_FAILURE() << "test value does not parse: " << text;
    return Decimal();
  }
  return *d;
}

// The largest value, 2^127 - 1 billionths.
const std::string kMax = "170141183460469231731687303715.884105727";

// Both signs are listed because rounding must be symmetric: 2.345 gives 2.35 and -2.345 gives
// -2.35, where rounding half up would give -2.34. Truncation just drops digits towards zero. A
// result of zero has no minus sign, so -0.004 at two places is "0".
TEST(DecimalRound, HalfAwayFromZeroAtEveryPlace) {
  struct Case {
    const char* value;
    int places;
    const char* rounded;
    const char* truncated;
  };
  // 2.344999999 must stay 2.34: rounding digit by digit from the right would first make it 2.345
  // and then 2.35. 1.999999999 at eight places checks that a carry runs through all the nines up
  // to the whole part.
  const Case cases[] = {
      {"2.345", 2, "2.35", "2.34"},
      {"-2.345", 2, "-2.35", "-2.34"},
      {"2.344999999", 2, "2.34", "2.34"},
      {"-2.344999999", 2, "-2.34", "-2.34"},
      {"0.005", 2, "0.01", "0"},
      {"-0.005", 2, "-0.01", "0"},
      {"0.004", 2, "0", "0"},
      {"-0.004", 2, "0", "0"},
      {"2.5", 0, "3", "2"},
      {"-2.5", 0, "-3", "-2"},
      {"0.499999999", 0, "0", "0"},
      {"1234.5678", 3, "1234.568", "1234.567"},
      {"-1234.5675", 3, "-1234.568", "-1234.567"},
      {"1.999999999", 8, "2", "1.99999999"},
      {"-1.999999995", 8, "-2", "-1.99999999"},
      {"0.000000005", 8, "0.00000001", "0"},
      {"12.345678901", 9, "12.345678901", "12.345678901"},
      {"99.95", 1, "100", "99.9"},
      {"-99.95", 1, "-100", "-99.9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " at " + std::to_string(c.places));
    EXPECT_EQ(dec(c.value).round(c.places).toString(), c.rounded);
    EXPECT_EQ(dec(c.value).truncate(c.places).toString(), c.truncated);
  }
}

// The digits past the ninth place are judged together. In 1.9999999994999 the rest is 0.4999 of a
// billionth, below a half, so the value stays 1.999999999; rounding to ten places first would turn
// it into an exact half and give 2.
TEST(DecimalRound, ParsingMoreThanNinePlacesRoundsHalfAwayFromZero) {
  struct Case {
    const char* text;
    const char* value;
  };
  const Case cases[] = {
      {"1.9999999995", "2"},
      {"-1.9999999995", "-2"},
      {"1.9999999994999", "1.999999999"},
      {"0.0000000005", "0.000000001"},
      {"-0.0000000005", "-0.000000001"},
      {"0.00000000049", "0"},
      {"3.14159265358979", "3.141592654"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(dec(c.text).toString(), c.value);
  }
}

TEST(DecimalArithmetic, AdditionAndSubtraction) {
  struct Case {
    const char* a;
    const char* b;
    const char* sum;
    const char* difference;
  };
  // The last case carries through every digit of a number near 10^20, whose count of billionths is
  // near 10^29 and far too big for 64 bits.
  const Case cases[] = {
      {"0.1", "0.2", "0.3", "-0.1"},
      {"1234.56", "-1234.56", "0", "2469.12"},
      {"-0.000000001", "0.000000001", "0", "-0.000000002"},
      {"99999999999999999999.999999999", "0.000000001", "100000000000000000000", "99999999999999999999.999999998"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " , " + c.b);
    EXPECT_EQ((dec(c.a) + dec(c.b)).toString(), c.sum);
    EXPECT_EQ((dec(c.b) + dec(c.a)).toString(), c.sum);
    EXPECT_EQ((dec(c.a) - dec(c.b)).toString(), c.difference);
    Decimal acc = dec(c.a);
    // Addition and subtraction are exact inside the range, so taking b away and adding it back
    // must give a again to the last billionth.
    acc -= dec(c.b);
    acc += dec(c.b);
    EXPECT_EQ(acc, dec(c.a));
  }
}

// Multiplying two counts of billionths gives a count of 10^-18 units, which is divided by 10^9
// with one rounding. For 1.5 * 1.5 that is 1500000000 * 1500000000 = 2.25 * 10^18, scaled back to
// 2250000000, or 2.25.
TEST(DecimalArithmetic, ProductIsRoundedOnceToNinePlaces) {
  struct Case {
    const char* a;
    const char* b;
    const char* product;
  };
  // Half of kMax ends in ...0528635, an exact half of a billionth, and so goes up to ...052864.
  // The product 170141183460469231727... differs from kMax only from its twentieth digit on, so it
  // shows that a large result just inside the range is not refused.
  const Case cases[] = {
      {"99999999999.99", "1.21", "120999999999.9879"},
      {"1.5", "1.5", "2.25"},
      {"0.000000001", "0.5", "0.000000001"},  // 0.0000000005 away from zero
      {"0.000000001", "0.4", "0"},
      {"1000.123456789", "0", "0"},
      {"0.333333333", "3", "0.999999999"},
      // These need the full 256-bit product before scaling back.
      {"123456789012345678901.123456789", "98765432.123456789", "12193263115378753061717422370.256668316"},
      {kMax.c_str(), "0.5", "85070591730234615865843651857.942052864"},
      {kMax.c_str(), "-0.999999999", "-170141183290328048271218071984.196802011"},
      {"-31415926535897932384.626433832", "2.718281828", "-85397342212314339263.902741654"},
      {"13043817825332782212.349571806", "13043817825.332782212", "170141183460469231727127552754.960186173"},
      {kMax.c_str(), "1", kMax.c_str()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " * " + c.b);
    const Decimal a = dec(c.a);
    const Decimal b = dec(c.b);
    const Decimal p = dec(c.product);
    EXPECT_EQ(a * b, p);
    EXPECT_EQ(b * a, p);
    // Rounding away from zero is the same on both sides, so flipping the sign of one factor only
    // flips the result. Rounding towards minus infinity would fail here on the half cases.
    EXPECT_EQ((-a) * b, -p);
    EXPECT_EQ((-a) * (-b), p);
    Decimal acc = a;
    acc *= b;
    EXPECT_EQ(acc, p);
  }
}

// The dividend's count is multiplied by 10^9 before dividing, so that the quotient is again in
// billionths: 1 / 3 is 10^18 / (3 * 10^9) = 333333333, or 0.333333333. Rounding looks at the
// remainder, which is why 2 / 3 ends in 7.
TEST(DecimalArithmetic, QuotientIsRoundedOnceToNinePlaces) {
  struct Case {
    const char* a;
    const char* b;
    const char* quotient;
  };
  // kMax / 7 fits the range easily, but kMax scaled by 10^9 does not fit 128 bits, so the
  // intermediate needs more width than the result. The pair that differs by one billionth must
  // give exactly 1, since the excess over 1 is far below half a billionth.
  const Case cases[] = {
      {"1", "3", "0.333333333"},
      {"2", "3", "0.666666667"},
      {"10", "4", "2.5"},
      {"1", "0.000000003", "333333333.333333333"},
      {"0.000000001", "2", "0.000000001"},  // 0.0000000005 away from zero
      {"0.000000001", "3", "0"},
      {"120999999999.9879", "1.21", "99999999999.99"},
      {"100000000000000000000", "12345678901.234567891", "8100000072.900000663"},
      // These scale the dividend beyond 128 bits before dividing.
      {kMax.c_str(), "7", "24305883351495604533098186245.126300818"},
      {"123456789012345678901.123456789", "98765432109876543210.987654321", "1.249999989"},
      {"-98765432109876543210.123456789", "0.000000007", "-14109347444268077601446208112.714285714"},
      {"170141183460469231731.687303715", "170141183460469231731.687303714", "1"},
      {kMax.c_str(), kMax.c_str(), "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const Decimal a = dec(c.a);
    const Decimal b = dec(c.b);
    const Decimal q = dec(c.quotient);
    EXPECT_EQ(a / b, q);
    EXPECT_EQ((-a) / b, -q);
    EXPECT_EQ(a / (-b), -q);
    EXPECT_EQ((-a) / (-b), q);
    Decimal acc = a;
    acc /= b;
    EXPECT_EQ(acc, q);
  }
}

TEST(DecimalArithmetic, MulDivIsExactUntilItsOneRounding) {
  struct Case {
    const char* a;
    const char* b;
    const char* c;
    int places;
    const char* add;
    const char* result;
  };
  // The addend joins before the rounding and keeps its own sign: -101 * 21 / 100 is -21.21, with
  // -0.04 it is -21.25, and that half goes away from zero to -21.3. With 101 and -0.30 it is
  // 20.91, so 20.9.
  const Case cases[] = {
      // Rounded to nine places first, each of these would end in a half and round up.
      {"5000001.21", "0.173553719", "1", 2, "0", "867768.80"},   // 867768.80499999999
      {"0.14", "0.107142857", "1", 2, "0", "0.01"},              // 0.01499999998
      {"97088.46", "16.47513", "1000", 2, "0", "1599.54"},       // a rate of 5 places per 1000 units
      {"830.1463", "16.473", "1000", 2, "0", "13.67"},           // a rate of 3 places: 13.6749999999
      {"1.21", "0.173553719", "1", 1, "0.04", "0.2"},            // 0.24999999999 after the nudge
      // exact halves go away from zero
      {"10.25", "10", "100", 2, "0", "1.03"},
      {"1234.50", "25.125", "100", 2, "0", "310.17"},            // 310.168125
      {"0.02", "25.125", "1", 2, "0", "0.50"},                   // 0.5025
      {"-0.0125", "22", "1", 2, "0", "-0.28"},                   // -0.275
      {"2", "1", "3", 9, "0", "0.666666667"},
      {"1", "1", "-3", 9, "0", "-0.333333333"},
      {"0", "21", "100", 1, "-0.04", "0"},                       // -0.04 to tenths
      {"-101", "21", "100", 1, "-0.04", "-21.3"},
      {"101", "21", "100", 1, "-0.30", "20.9"},                  // an addend against the product's sign
      // Intermediates far beyond 128 bits.
      {kMax.c_str(), "0.999999999", "0.999999999", 9, "0", kMax.c_str()},
      {"123456789012345678901.123456789", "98765432.123456789", "98765432.123456789", 9, "0",
       "123456789012345678901.123456789"},
      {"13043817825332782212.349571806", "13043817825.332782212", "7", 9, "0",
       "24305883351495604532446793250.708598025"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " * " + c.b + " / " + c.c + " + " + c.add + " to " + std::to_string(c.places));
    const Decimal result = dec(c.result);
    // The addend is left out in the calls below the loop, so it has a default; here it is always
    // passed.
    EXPECT_EQ(Decimal::mulDiv(dec(c.a), dec(c.b), dec(c.c), c.places, dec(c.add)), result);
    // The sign of the whole moves with the signs of the parts.
    EXPECT_EQ(Decimal::mulDiv(-dec(c.a), dec(c.b), dec(c.c), c.places, -dec(c.add)), -result);
    // Negating both b and c cancels out, so the addend keeps its sign and the result must not
    // change.
    EXPECT_EQ(Decimal::mulDiv(dec(c.a), -dec(c.b), -dec(c.c), c.places, dec(c.add)), result);
  }
  // The wide intermediate does not widen the result: twice kMax is refused once it has to fit the
  // range again.
  EXPECT_THROW(Decimal::mulDiv(dec(kMax), Decimal(2), Decimal(1), 9), std::overflow_error);
  EXPECT_THROW(Decimal::mulDiv(dec(kMax), Decimal(1), Decimal(1), 0), std::overflow_error);  // rounds up past the range
  // A zero divisor is a domain error, and ten places are more than the value can hold, so that is
  // an invalid argument and not a rounding to nine.
  EXPECT_THROW(Decimal::mulDiv(Decimal(1), Decimal(1), Decimal(), 2), std::domain_error);
  EXPECT_THROW(Decimal::mulDiv(Decimal(1), Decimal(1), Decimal(1), 10), std::invalid_argument);
}

TEST(DecimalArithmetic, ResultsBeyondTheRangeThrow) {
  const Decimal max = dec(kMax);
  // One billionth, the smallest step between two values.
  const Decimal tiny = Decimal::fromRaw(1);
  // The range is symmetric: -max - tiny is -2^127 billionths, which a signed 128-bit integer could
  // hold, yet it must throw. This keeps negation and abs() within the range. The 1e20 and 1e21
  // cases all come to 10^30 in size, above the limit of about 1.7 * 10^29, and max.round(0) would
  // have to go up to ...716.
  const std::vector<std::pair<const char*, std::function<Decimal()>>> overflowing = {
      {"max + tiny", [&] { return max + tiny; }},
      {"-max - tiny", [&] { return -max - tiny; }},
      {"max - -tiny", [&] { return max - (-tiny); }},
      {"max * 2", [&] { return max * Decimal(2); }},
      {"max * 1.000000001", [&] { return max * dec("1.000000001"); }},
      {"1e20 * 1e10", [&] { return dec("100000000000000000000") * dec("10000000000"); }},
      {"-1e20 * 1e10", [&] { return dec("-100000000000000000000") * dec("10000000000"); }},
      {"max / 0.5", [&] { return max / dec("0.5"); }},
      {"1e29 / 0.1", [&] { return dec("100000000000000000000000000000") / dec("0.1"); }},
      {"1e21 / tiny", [&] { return dec("1000000000000000000000") / tiny; }},
      {"max rounded up", [&] { return max.round(0); }},
  };
  // The lambdas hold max and tiny by reference, so they may only run inside this test.
  for (const auto& [name, op] : overflowing) {
    SCOPED_TRACE(name);
    EXPECT_THROW(op(), std::overflow_error);
  }
  // Just inside the range still works.
  EXPECT_EQ((dec("100000000000000000000") * dec("1000000000")).toString(), "100000000000000000000000000000");
  // Evaluated from the left, so the sum steps down first and never leaves the range; the other
  // order would throw.
  EXPECT_EQ((max - tiny + tiny), max);

  // Zero divided by zero and -max divided by zero must give the same domain error as 1 / 0, not a
  // zero or an overflow.
  const std::vector<Decimal> dividends = {Decimal(1), Decimal(), -max};
  for (const Decimal& a : dividends) EXPECT_THROW(a / Decimal(), std::domain_error);
}

TEST(DecimalParse, AcceptsBothSeparatorsSignsAndThousands) {
  struct Case {
    const char* text;
    const char* value;
  };
  // Some literals are split, as in "\xA0" "234", because a hex escape takes in every hex digit
  // that follows it; unsplit, the digits 234 would become part of the escape. Blanks are accepted
  // around the number and singly between digits of the whole part, and either side of the
  // separator may be empty, but not both.
  const Case cases[] = {
      {"123", "123"},
      {"-1234.5", "-1234.5"},
      {"1 234,50", "1234.5"},
      {"+0,1", "0.1"},
      {".5", "0.5"},
      {",5", "0.5"},
      {"-,25", "-0.25"},
      {"5.", "5"},
      {"  42  ", "42"},
      {"\t-7\t", "-7"},
      {"-0", "0"},
      {"007,50", "7.5"},
      {"1 234 567,891", "1234567.891"},
      {"1\xC2\xA0" "234\xC2\xA0" "567,5", "1234567.5"},      // no-break spaces
      {"\xC2\xA0-12,3\xC2\xA0", "-12.3"},                   // no-break spaces around
      {"12\xE2\x80\xAF" "345", "12345"},                    // narrow no-break space
      {"170141183460469231731687303715.884105727", "170141183460469231731687303715.884105727"},
      {"-170141183460469231731687303715,884105727", "-170141183460469231731687303715.884105727"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto d = Decimal::parse(c.text);
    // Must be the fatal form, since d is dereferenced next; a failure ends the whole test, not
    // just this case.
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->toString(), c.value);
  }
}

TEST(DecimalParse, RejectsWhatIsNotANumber) {
  // Only one separator may occur, so "1.234,50" is refused and not read as grouped thousands. A
  // blank may not be doubled, stand beside the separator or the sign, or split the decimals.
  // "1\xC2" is only the first byte of a no-break space. The value ending in 728 is 2^127
  // billionths, one above kMax: here too large a number gives nullopt, where arithmetic throws.
  const char* const cases[] = {
      "",
      "   ",
      "\xC2\xA0",
      "-",
      "+",
      ".",
      ",",
      "-.",
      "1,2,3",
      "1.234,50",
      "1,234.50",
      "12a",
      "a12",
      "1e5",
      "--1",
      "+-1",
      "- 1",
      "1 -",
      "1  234",
      "1 ,5",
      "1, 5",
      "0,123 456",
      "1\xC2",
      "***",
      "0x10",
      "170141183460469231731687303715.884105728",
      "1000000000000000000000000000000",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Decimal::parse(text), std::nullopt);
  }
}

// Stricter than parse() in its characters but milder on blanks: an empty or all-blank field is
// zero, while a decimal comma or a blank between digits is refused. Asterisks, which dBase writes
// when a number does not fit its field, give no value.
TEST(DecimalField, ParseFieldReadsDbaseNumbers) {
  struct Case {
    const char* text;
    std::optional<const char*> value;
  };
  const Case cases[] = {
      {"      12.50", "12.5"},
      {"     -12.50", "-12.5"},
      {"  -0.01", "-0.01"},
      {"   -.50", "-0.5"},
      {"12345", "12345"},
      {"12.5   ", "12.5"},
      {"+3", "3"},
      {"          ", "0"},
      {"", "0"},
      {"0.0000000005", "0.000000001"},
      {"99999999999999999999.99", "99999999999999999999.99"},
      {"170141183460469231731687303715.884105727", "170141183460469231731687303715.884105727"},
      {"**********", std::nullopt},
      {"   ***", std::nullopt},
      {"12,50", std::nullopt},
      {"1 2", std::nullopt},
      {"- 1", std::nullopt},
      {"  -", std::nullopt},
      {"   .", std::nullopt},
      {"1.2.3", std::nullopt},
      {"12x", std::nullopt},
      {"1e3", std::nullopt},
      {"170141183460469231731687303715.884105728", std::nullopt},
      {"9999999999999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto d = Decimal::parseField(c.text);
    // An empty expected value means the text must be refused, and there is then nothing to
    // dereference.
    if (!c.value) {
      EXPECT_EQ(d, std::nullopt);
      continue;
    }
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->toString(), *c.value);
  }
}

// The value is rounded to the decimals first and only then measured against the width, which
// counts the sign and the point. So 999.995 in N(6,2) becomes 1000.00, seven characters, and is
// refused, while 999.994 fits as 999.99.
TEST(DecimalField, ToFieldRightAlignsAndRefusesWhatDoesNotFit) {
  struct Case {
    const char* value;
    int width;
    int decimals;
    std::optional<const char*> field;
  };
  // Decimals beyond the ninth are filled with zeros: 1.25 with 11 of them takes 1 + 1 + 11 = 13
  // characters, so width 12 fails. With no decimals there is no point either, and 1.5 becomes "
  // 2". The cases around 9223372036.854775807 lie at the edge of a 64-bit count of billionths, and
  // the ones after them go beyond it.
  const Case cases[] = {
      {"12.5", 10, 2, "     12.50"},
      {"-12.5", 10, 2, "    -12.50"},
      {"0", 10, 2, "      0.00"},
      {"-0.004", 6, 2, "  0.00"},
      {"-0.005", 6, 2, " -0.01"},
      {"2.345", 5, 2, " 2.35"},
      {"1234", 4, 0, "1234"},
      {"12345", 4, 0, std::nullopt},
      {"999.995", 6, 2, std::nullopt},  // rounds to 1000.00
      {"999.994", 6, 2, "999.99"},
      {"-99.99", 6, 2, "-99.99"},
      {"-999.99", 6, 2, std::nullopt},
      {"1.5", 3, 0, "  2"},
      {"1.25", 12, 11, std::nullopt},
      {"1.25", 13, 11, "1.25000000000"},
      {"5", 0, 0, std::nullopt},
      {"9223372036.854775806", 22, 9, "  9223372036.854775806"},  // the last within 64 bits of billionths
      {"9223372036.854775807", 22, 9, "  9223372036.854775807"},
      {"-92233720368547758.075", 21, 2, "-92233720368547758.08"},
      {"-92233720368547758.075", 20, 2, std::nullopt},
      {"0.0000000005", 3, 0, "  0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " N(" + std::to_string(c.width) + "," + std::to_string(c.decimals) + ")");
    const auto field = dec(c.value).toField(c.width, c.decimals);
    if (!c.field) {
      EXPECT_EQ(field, std::nullopt);
      continue;
    }
    ASSERT_TRUE(field.has_value());
    EXPECT_EQ(*field, *c.field);
  }
}

TEST(DecimalField, RoundTripThroughAField) {
  struct Case {
    int width;
    int decimals;
  };
  // Each value has to fit each shape, or the assertion below stops the test. N(5,0) is the
  // tightest: 99999 and the rounded -9877 fill it completely, so a longer value cannot be added
  // without changing the shapes.
  const Case shapes[] = {{10, 2}, {12, 3}, {5, 0}, {20, 9}, {15, 4}};
  const char* const values[] = {"0", "1", "-1", "0.5", "-0.004", "123.456789", "-9876.54321", "99999", "0.000000001"};
  for (const auto& shape : shapes) {
    for (const char* v : values) {
      SCOPED_TRACE(std::string(v) + " N(" + std::to_string(shape.width) + "," + std::to_string(shape.decimals) + ")");
      const Decimal value = dec(v);
      const auto field = value.toField(shape.width, shape.decimals);
      ASSERT_TRUE(field.has_value());
      EXPECT_EQ(field->size(), static_cast<std::size_t>(shape.width));
      // The field keeps only its own decimals, so the value read back equals the rounded one, not
      // the original: 123.456789 in N(10,2) comes back as 123.46.
      EXPECT_EQ(Decimal::parseField(*field), std::optional<Decimal>(value.round(shape.decimals)));
    }
  }
}

TEST(DecimalText, ToStringWritesPlacesOrOnlySignificantOnes) {
  struct Case {
    Decimal value;
    int places;
    const char* text;
  };
  // A places value of -1 asks for just the significant decimals, without trailing zeros. fromRaw
  // counts billionths, so 12'500'000'000 is 12.5; fromUnits takes the scale as well, so 12345 with
  // 2 is 123.45. Rounding to zero also drops the sign, as in -0.004 at two places, "0.00".
  const Case cases[] = {
      {Decimal::fromRaw(12'500'000'000), -1, "12.5"},
      {Decimal(3), -1, "3"},
      {Decimal::fromRaw(-1'000'000), -1, "-0.001"},
      {Decimal::fromRaw(1), -1, "0.000000001"},
      {Decimal(), -1, "0"},
      {Decimal::fromRaw(-1'234'500'000'000), 2, "-1234.50"},
      {Decimal::fromRaw(-1'234'500'000'000), 0, "-1235"},
      {Decimal::fromRaw(-4'000'000), 2, "0.00"},
      {Decimal::fromRaw(7), 9, "0.000000007"},
      {Decimal(1), 11, "1.00000000000"},
      {Decimal(-1'000'000), 1, "-1000000.0"},
      {Decimal::fromUnits(12345, 2), -1, "123.45"},
      {Decimal::fromUnits(-5, 9), -1, "-0.000000005"},
      {Decimal::fromUnits(42, 0), 2, "42.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value.toString(c.places), c.text);
    // What toString writes, parse and parseField read back (rounded).
    EXPECT_EQ(Decimal::parse(c.value.toString(c.places)), std::optional<Decimal>(c.value.round(c.places < 0 ? 9 : c.places)));
    // toString writes a point and no grouping, which is what lets parseField read it. For -1 the
    // comparison rounds to nine places, which changes nothing, because round() itself refuses a
    // negative count.
    EXPECT_EQ(Decimal::parseField(c.value.toString(c.places)),
              std::optional<Decimal>(c.value.round(c.places < 0 ? 9 : c.places)));
  }
}

// Rounding comes before grouping, so 999.999 at two places becomes 1 000,00 with a new group.
// Groups of three are counted from the decimal comma to the left, and the minus sign stands
// directly before the first one.
TEST(DecimalText, FormatUsesDecimalCommaAndBlankThousands) {
  struct Case {
    const char* value;
    int places;
    bool thousands;
    const char* text;
  };
  const Case cases[] = {
      {"-1234.5", 2, true, "-1 234,50"},
      {"-1234.5", 2, false, "-1234,50"},
      {"0", 2, true, "0,00"},
      {"999.999", 2, true, "1 000,00"},
      {"999.994", 2, true, "999,99"},
      {"1234567.891", 0, true, "1 234 568"},
      {"1234567.891", 3, true, "1 234 567,891"},
      {"-123456", 2, true, "-123 456,00"},
      {"12345", 1, true, "12 345,0"},
      {"-0.001", 2, true, "0,00"},
      {"1000000000", 2, true, "1 000 000 000,00"},
      {"0.5", -1, true, "0,5"},
      {kMax.c_str(), 9, true, "170 141 183 460 469 231 731 687 303 715,884105727"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = dec(c.value).format(c.places, c.thousands);
    // Only parse() can read this form back; parseField refuses the comma and the blanks.
    EXPECT_EQ(text, c.text);
    // Screens read back what they show.
    EXPECT_EQ(Decimal::parse(text), std::optional<Decimal>(dec(c.value).round(c.places < 0 ? 9 : c.places)));
  }
}

TEST(DecimalQueries, SignIntegerPartAndPlaces) {
  struct Case {
    const char* value;
    int sign;
    std::optional<long long> whole;
    int places;
  };
  // toInt64 cuts towards zero, so -12.75 gives -12, and it gives no value when the whole part does
  // not fit 64 bits. The fraction does not count towards that limit: -9223372036854775808.5 still
  // fits. The lowest number is written as -9223372036854775807LL - 1 because its positive
  // counterpart is too big for a long long literal.
  const Case cases[] = {
      {"0", 0, 0, 0},
      {"-0.5", -1, 0, 1},
      {"12.75", 1, 12, 2},
      {"-12.75", -1, -12, 2},
      {"0.000000001", 1, 0, 9},
      {"9223372036854775807.999", 1, 9223372036854775807LL, 3},
      {"-9223372036854775808.5", -1, -9223372036854775807LL - 1, 1},
      {"9223372036854775808", 1, std::nullopt, 0},
      {"-9223372036854775809", -1, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const Decimal d = dec(c.value);
    EXPECT_EQ(d.sign(), c.sign);
    EXPECT_EQ(d.isZero(), c.sign == 0);
    EXPECT_EQ(d.isNegative(), c.sign < 0);
    EXPECT_EQ(d.abs().sign(), c.sign == 0 ? 0 : 1);
    EXPECT_EQ(d.toInt64(), c.whole);
    EXPECT_EQ(d.significantPlaces(), c.places);
  }
}

TEST(DecimalQueries, ConstructionAndOrdering) {
  // Must stay strictly ascending without equal values, since the loops take the index order as the
  // expected order. It mixes the int, long, long long, raw and units ways of building a value,
  // with 0.01 from fromUnits(1, 2).
  const std::vector<Decimal> ascending = {dec("-" + kMax), Decimal(-5'000'000'000LL), Decimal(-1),
                                          Decimal::fromRaw(-1), Decimal(), Decimal::fromRaw(1),
                                          Decimal::fromUnits(1, 2), Decimal(1L), dec(kMax)};
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    // Every pair is compared in both directions, and i == j also checks that a value is not less
    // than itself.
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
    }
  }
  // The cast makes the multiplication run in 128 bits; a whole number is stored as 10^9 times
  // itself.
  EXPECT_EQ(Decimal(-5'000'000'000LL).raw(), static_cast<__int128>(-5'000'000'000LL) * 1'000'000'000);
  // The scale must lie between 0 and 9. Likewise round() takes no negative count, although
  // toString and format accept -1.
  EXPECT_THROW(Decimal::fromUnits(1, 10), std::invalid_argument);
  EXPECT_THROW(Decimal::fromUnits(1, -1), std::invalid_argument);
  EXPECT_THROW(Decimal(1).round(-1), std::invalid_argument);
}

}  // namespace
}  // namespace obr
