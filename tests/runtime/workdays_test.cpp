#include "runtime/workdays.h"

#include <gtest/gtest.h>

#include <vector>

using namespace obr;

namespace {

// The rule told step by step, to hold the fast path against.
Date stepByStep(Date d, int n) {
  const int dir = n >= 0 ? 1 : -1;
  for (int left = n >= 0 ? n : -n; left > 0;) {
    d = d.addDays(dir);
    if (d.isoWeekday() <= 5) --left;
  }
  return d;
}

struct Case {
  Date from;
  int n;
  Date expected;
};

TEST(Workdays, TableOfCases) {
  // 5.6.2026 is a Friday.
  const std::vector<Case> cases = {
      {Date::ymd(2026, 6, 5), 0, Date::ymd(2026, 6, 5)},
      {Date::ymd(2026, 6, 6), 0, Date::ymd(2026, 6, 6)},    // Saturday itself
      {Date::ymd(2026, 6, 5), 1, Date::ymd(2026, 6, 8)},    // Friday + 1: Monday
      {Date::ymd(2026, 6, 1), 4, Date::ymd(2026, 6, 5)},    // Monday + 4: Friday
      {Date::ymd(2026, 6, 1), 5, Date::ymd(2026, 6, 8)},
      {Date::ymd(2026, 6, 6), 1, Date::ymd(2026, 6, 8)},    // Saturday + 1: Monday
      {Date::ymd(2026, 6, 7), 5, Date::ymd(2026, 6, 12)},   // Sunday + 5: Friday
      {Date::ymd(2026, 6, 6), 10, Date::ymd(2026, 6, 19)},  // Saturday + 10: a Friday, not the weekend after
      {Date::ymd(2026, 12, 31), 1, Date::ymd(2027, 1, 1)},  // a holiday counts
      {Date::ymd(2024, 2, 28), 2, Date::ymd(2024, 3, 1)},   // through 29.2.
      {Date::ymd(2026, 6, 8), -1, Date::ymd(2026, 6, 5)},   // backwards: Monday - 1: Friday
      {Date::ymd(2026, 6, 7), -5, Date::ymd(2026, 6, 1)},   // Sunday - 5: Monday
      {Date(), 3, Date()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.format() + " + " + std::to_string(c.n));
    EXPECT_EQ(PDEN(c.from, c.n), c.expected);
  }
}

TEST(Workdays, LongSpansAgreeWithSingleSteps) {
  for (int start = 0; start < 7; ++start) {
    const Date from = Date::ymd(2026, 6, 1).addDays(start);
    for (int n : {-23, -11, -6, 6, 7, 10, 11, 16, 250, 1000}) {
      SCOPED_TRACE(from.format() + " + " + std::to_string(n));
      EXPECT_EQ(PDEN(from, n), stepByStep(from, n));
    }
  }
}

}  // namespace
