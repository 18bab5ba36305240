#include "checks/check_rules.h"

#include <gtest/gtest.h>

namespace obr::checks {
namespace {

TEST(CheckRules, TheThreeComparisons) {
  struct Case {
    const char* a;
    const char* b;
    bool agree, begins, occurs;
  };
  // agrees(a, b), beginsWith(a, b), occursWithin(a, b)
  const Case cases[] = {
      {"321", "321.00", true, false, true},
      {"321.00", "321", true, true, false},
      {" 311.50 ", "311", true, true, false},
      {"", "343.10", true, false, false},   // an empty text agrees with all, never occurs
      {"343.10", "", true, true, false},    // every text begins with nothing
      {"343.20", "343.10", false, false, false},
      {"p", "1AP", false, false, true},     // case ignored only where it occurs
      {"1A", "1", true, true, false},
      {"M ", "M", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(agrees(c.a, c.b), c.agree);
    EXPECT_EQ(beginsWith(c.a, c.b), c.begins);
    EXPECT_EQ(occursWithin(c.a, c.b), c.occurs);
  }
}

TEST(CheckRules, AnEmptyStartTakesEmptyDates) {
  const Date d = Date::ymd(2024, 5, 1);
  EXPECT_TRUE(inRange(Date(), Date(), d));
  EXPECT_FALSE(inRange(Date(), Date::ymd(2024, 1, 1), d));
  EXPECT_TRUE(inRange(d, d, d));
}

}  // namespace
}  // namespace obr::checks
