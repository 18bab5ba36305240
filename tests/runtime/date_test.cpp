/*
 * Checks Date and DateTime: the calendar from year 1 to 9999, arithmetic, text forms, ordering and
 * the empty value. Most tests run a table of cases in which days are plain number triples, so that
 * a table can also name days that do not exist. Julian day numbers are the common measure behind
 * weekdays, day arithmetic and the carry of milliseconds into days. The empty date runs through
 * all parts: it is a valid value that parses from blanks, survives arithmetic and sorts first,
 * whereas text that is no day gives nullopt.
 */
#include "runtime/date.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace obr {

// Failure messages show the day, not its bytes.
static void PrintTo(const Date& d, std::ostream* os) { *os << '"' << d.format() << '"'; }
// GoogleTest finds these overloads by argument-dependent lookup, so they must stand in the
// namespace of Date and DateTime and not in the unnamed one below.
static void PrintTo(const DateTime& d, std::ostream* os) { *os << '"' << d.format() << '"'; }

namespace {

// An unchecked triple. It can hold 31 April or month 0, which Date refuses, so tables can list
// invalid input.
struct Ymd {
  int y;
  int m;
  int d;
};

TEST(DateCalendar, LeapYearsAndMonthLengths) {
  struct Case {
    int year;
    bool leap;
  };
  // 1900 and 2100 are divisible by 100 but not by 400 and so are common years; 1600, 2000 and 2400
  // are leap years.
  const Case cases[] = {{1900, false}, {2000, true}, {2024, true}, {2023, false}, {2100, false},
                        {2400, true},  {1600, true}, {4, true},    {1, false},    {9996, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(Date::isLeapYear(c.year), c.leap);
    EXPECT_EQ(Date::daysInMonth(c.year, 2), c.leap ? 29 : 28);
    EXPECT_EQ(Date::fromYmd(c.year, 2, 29).has_value(), c.leap);
    int total = 0;
    for (int m = 1; m <= 12; ++m) total += Date::daysInMonth(c.year, m);
    EXPECT_EQ(total, c.leap ? 366 : 365);
  }
  const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(Date::daysInMonth(2023, m), lengths[m - 1]) << m;
  // A month outside 1 to 12 has length 0 and raises no error.
  EXPECT_EQ(Date::daysInMonth(2023, 0), 0);
  EXPECT_EQ(Date::daysInMonth(2023, 13), 0);
}

TEST(DateCalendar, OnlyExistingDaysAreDates) {
  struct Case {
    Ymd ymd;
    bool valid;
  };
  const Case cases[] = {
      {{2024, 2, 29}, true},  {{2023, 2, 29}, false}, {{1900, 2, 29}, false}, {{2000, 2, 29}, true},
      {{2024, 4, 31}, false}, {{2024, 4, 30}, true},  {{2024, 6, 31}, false}, {{2024, 9, 31}, false},
      {{2024, 11, 31}, false}, {{2024, 12, 31}, true}, {{2024, 13, 1}, false}, {{2024, 0, 1}, false},
      {{2024, 1, 0}, false},  {{2024, 1, 32}, false}, {{2024, -1, 1}, false}, {{0, 1, 1}, false},
      {{10000, 1, 1}, false}, {{1, 1, 1}, true},      {{9999, 12, 31}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ymd.d) + "." + std::to_string(c.ymd.m) + "." + std::to_string(c.ymd.y));
    const auto d = Date::fromYmd(c.ymd.y, c.ymd.m, c.ymd.d);
    // Stops the test on a mismatch, because the valid branch dereferences d.
    ASSERT_EQ(d.has_value(), c.valid);
    if (c.valid) {
      EXPECT_FALSE(d->isEmpty());
      EXPECT_EQ(d->year(), c.ymd.y);
      EXPECT_EQ(d->month(), c.ymd.m);
      EXPECT_EQ(d->day(), c.ymd.d);
      EXPECT_EQ(Date::ymd(c.ymd.y, c.ymd.m, c.ymd.d), *d);
    } else {
      // ymd is the throwing twin of fromYmd: the same triples that give nullopt there throw here.
      EXPECT_THROW(Date::ymd(c.ymd.y, c.ymd.m, c.ymd.d), std::invalid_argument);
    }
  }
}

TEST(DateCalendar, JulianDaysAndWeekdays) {
  struct Case {
    Ymd ymd;
    std::int64_t jdn;
    int weekday;
  };
  // Weekdays run from 1 for Monday to 7 for Sunday and agree with the day number: 2451545 % 7 is
  // 5, and 5 + 1 gives 6, a Saturday. Days before October 1582 are counted in the Gregorian
  // calendar too, so 1.1.0001 is day 1721426, a Monday.
  const Case cases[] = {
      {{2000, 1, 1}, 2451545, 6},   {{1970, 1, 1}, 2440588, 4},  {{1582, 10, 15}, 2299161, 5},
      {{1900, 1, 1}, 2415021, 1},   {{1, 1, 1}, 1721426, 1},     {{9999, 12, 31}, 5373484, 5},
      {{2024, 2, 29}, 2460370, 4},  {{1918, 10, 28}, 2421895, 1}, {{1989, 11, 17}, 2447848, 5},
      {{2100, 3, 1}, 2488129, 1},   {{1600, 2, 29}, 2305507, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.jdn);
    const Date d = Date::ymd(c.ymd.y, c.ymd.m, c.ymd.d);
    EXPECT_EQ(d.julianDay(), c.jdn);
    EXPECT_EQ(Date::fromJulianDay(c.jdn), d);
    EXPECT_EQ(d.isoWeekday(), c.weekday);
    // The remainder makes 7 wrap to 1. For 31.12.9999 this steps one day past the range fromYmd
    // accepts, and addDays must still give a day with weekday 6.
    EXPECT_EQ(d.addDays(1).isoWeekday(), c.weekday % 7 + 1);
  }
  EXPECT_EQ(Date().isoWeekday(), 0);
}

TEST(DateCalendar, EveryDayOfYearsOneToNineThousandRoundTrips) {
  // Walks the whole supported calendar day by day: each Julian day maps to a
  // valid day, back to the same number, and the next number is the next day.
  const std::int64_t first = Date::ymd(1, 1, 1).julianDay();
  const std::int64_t last = Date::ymd(9999, 12, 31).julianDay();
  // The day before the first one. Being day 31 of month 12 it takes the last branch below, which
  // leads to 1.1.0001.
  Ymd prev{0, 12, 31};
  std::int64_t mismatches = 0;
  for (std::int64_t j = first; j <= last; ++j) {
    // The expected day is worked out from the previous one with daysInMonth alone, so the
    // conversion from Julian days is not checked against itself.
    const Ymd next = prev.d < Date::daysInMonth(prev.y, prev.m) ? Ymd{prev.y, prev.m, prev.d + 1}
                     : prev.m < 12                                ? Ymd{prev.y, prev.m + 1, 1}
                                                                  : Ymd{prev.y + 1, 1, 1};
    const Date d = Date::fromJulianDay(j);
    const Ymd cur{d.year(), d.month(), d.day()};
    const auto back = Date::fromYmd(cur.y, cur.m, cur.d);
    // back is tested before it is dereferenced, as fromYmd gives nullopt for a day that does not
    // exist.
    const bool ok = cur.y == next.y && cur.m == next.m && cur.d == next.d && back && back->julianDay() == j;
    // All mismatches are counted but only the first four are printed, since a systematic error
    // could otherwise report millions of days.
    if (!ok && ++mismatches < 5) ADD_FAILURE() << "julian day " << j;
    // Going on from the day actually returned, not the expected one, keeps a single wrong day from
    // making all later days fail.
    prev = cur;
  }
  EXPECT_EQ(mismatches, 0);
  // The usual leap year count: 3649635 + 2499 - 99 + 24 = 3652059 days.
  EXPECT_EQ(last - first + 1, 9999LL * 365 + 9999 / 4 - 9999 / 100 + 9999 / 400);
}

TEST(DateArithmetic, AddMonthsClampsToMonthEnd) {
  struct Case {
    Ymd from;
    int months;
    Ymd to;
  };
  // The day is cut to the length of the target month only, not of the months passed on the way:
  // 29.2.2024 plus 48 months is 29.2.2028 again, although 2025 to 2027 have no such day. 31.5.2024
  // minus 15 months lands in February 2023 and becomes the 28th.
  const Case cases[] = {
      {{2024, 1, 31}, 1, {2024, 2, 29}},  {{2023, 1, 31}, 1, {2023, 2, 28}},  {{2024, 3, 31}, -1, {2024, 2, 29}},
      {{2024, 3, 31}, 1, {2024, 4, 30}},  {{2024, 11, 15}, 3, {2025, 2, 15}}, {{2024, 12, 31}, 2, {2025, 2, 28}},
      {{2024, 2, 29}, 12, {2025, 2, 28}}, {{2024, 2, 29}, 48, {2028, 2, 29}}, {{2024, 5, 31}, -15, {2023, 2, 28}},
      {{2024, 1, 15}, -1, {2023, 12, 15}}, {{2024, 1, 15}, -13, {2022, 12, 15}}, {{2024, 7, 10}, 0, {2024, 7, 10}},
      {{1899, 12, 31}, 2, {1900, 2, 28}}, {{1999, 12, 31}, 2, {2000, 2, 29}}, {{2000, 1, 1}, 1200, {2100, 1, 1}},
  };
  for (const auto& c : cases) {
    const Date from = Date::ymd(c.from.y, c.from.m, c.from.d);
    SCOPED_TRACE(from.format() + " + " + std::to_string(c.months));
    EXPECT_EQ(from.addMonths(c.months), Date::ymd(c.to.y, c.to.m, c.to.d));
  }
  EXPECT_TRUE(Date().addMonths(1).isEmpty());
}

TEST(DateArithmetic, DaysAndMonthBounds) {
  struct Case {
    Ymd from;
    std::int64_t days;
    Ymd to;
    Ymd first;
    Ymd last;
  };
  // The long steps count leap days. The years 2000 to 2099 have 25 of them, 36525 days in all, so
  // 36524 days after 1.1.2000 is 31.12.2099. The last row goes back a hundred years over 25 leap
  // days.
  const Case cases[] = {
      {{2024, 2, 28}, 1, {2024, 2, 29}, {2024, 2, 1}, {2024, 2, 29}},
      {{2023, 2, 28}, 1, {2023, 3, 1}, {2023, 2, 1}, {2023, 2, 28}},
      {{1900, 2, 28}, 1, {1900, 3, 1}, {1900, 2, 1}, {1900, 2, 28}},
      {{2024, 12, 31}, 1, {2025, 1, 1}, {2024, 12, 1}, {2024, 12, 31}},
      {{2025, 1, 1}, -1, {2024, 12, 31}, {2025, 1, 1}, {2025, 1, 31}},
      {{2024, 1, 1}, 366, {2025, 1, 1}, {2024, 1, 1}, {2024, 1, 31}},
      {{2000, 1, 1}, 36524, {2099, 12, 31}, {2000, 1, 1}, {2000, 1, 31}},
      {{2024, 4, 17}, -365 * 100 - 25, {1924, 4, 17}, {2024, 4, 1}, {2024, 4, 30}},
  };
  for (const auto& c : cases) {
    const Date from = Date::ymd(c.from.y, c.from.m, c.from.d);
    SCOPED_TRACE(from.format() + " + " + std::to_string(c.days));
    const Date to = from.addDays(c.days);
    EXPECT_EQ(to, Date::ymd(c.to.y, c.to.m, c.to.d));
    // daysSince undoes addDays and keeps its sign, so the rows going back give negative numbers.
    EXPECT_EQ(to.daysSince(from), c.days);
    // The expected bounds belong to the month of from, not to that of the day reached.
    EXPECT_EQ(from.firstOfMonth(), Date::ymd(c.first.y, c.first.m, c.first.d));
    EXPECT_EQ(from.lastOfMonth(), Date::ymd(c.last.y, c.last.m, c.last.d));
  }
  EXPECT_TRUE(Date().addDays(5).isEmpty());
  EXPECT_TRUE(Date().firstOfMonth().isEmpty());
  EXPECT_TRUE(Date().lastOfMonth().isEmpty());
}

TEST(DateText, ParseAcceptsScreenForms) {
  struct Case {
    const char* text;
    std::optional<Ymd> ymd;  // nullopt: the empty date
  };
  // Blanks may stand before each number and around the whole text, and day and month may have one
  // digit. A form with nothing but blanks and dots is the empty date, which counts as a successful
  // parse.
  const Case cases[] = {
      {"29.02.2024", Ymd{2024, 2, 29}},
      {"1.2.2024", Ymd{2024, 2, 1}},
      {"01.2.2024", Ymd{2024, 2, 1}},
      {"1.02.2024", Ymd{2024, 2, 1}},
      {" 1. 2.2024", Ymd{2024, 2, 1}},
      {"1. 2. 2024", Ymd{2024, 2, 1}},
      {"  31.12.9999  ", Ymd{9999, 12, 31}},
      {"01.01.0001", Ymd{1, 1, 1}},
      {"", std::nullopt},
      {"          ", std::nullopt},
      {"  .  .    ", std::nullopt},
      {"..", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto d = Date::parse(c.text);
    ASSERT_TRUE(d.has_value());
    if (!c.ymd) {
      EXPECT_TRUE(d->isEmpty());
      continue;
    }
    EXPECT_EQ(*d, Date::ymd(c.ymd->y, c.ymd->m, c.ymd->d));
  }
}

TEST(DateText, ParseRejectsWhatIsNotADay) {
  // The year needs exactly four digits, and day and month at most two. A blank after a number, as
  // in "1 .2.2024", is refused, and so is a partly filled form such as "01.  .2024": only a wholly
  // blank one is the empty date.
  const char* const cases[] = {
      "29.02.2023", "31.04.2024", "29.02.1900", "00.01.2024", "01.00.2024", "32.01.2024", "01.13.2024",
      "1.2.24",     "1.2.224",    "1.2.02024",  "001.2.2024", "1.002.2024", "01.01.0000", "2024-02-29",
      "20240229",   "1.2.2024x",  "1 .2.2024",  "1..2024",    "  .  .2024", "01.  .2024", ".",
      "1.2.",       "1.2",        "a.b.cccc",   "12.12.20 24", "1.2.2024 10:00",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Date::parse(text), std::nullopt);
  }
}

TEST(DateText, FieldsAndScreenFormsRoundTrip) {
  struct Case {
    Ymd ymd;
    const char* screen;
    const char* field;
  };
  const Case cases[] = {
      {{2024, 2, 29}, "29.02.2024", "20240229"},
      {{1, 1, 1}, "01.01.0001", "00010101"},
      {{9999, 12, 31}, "31.12.9999", "99991231"},
      {{1999, 10, 5}, "05.10.1999", "19991005"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    const Date d = Date::ymd(c.ymd.y, c.ymd.m, c.ymd.d);
    EXPECT_EQ(d.format(), c.screen);
    EXPECT_EQ(d.toField(), c.field);
    EXPECT_EQ(Date::parse(c.screen), std::optional<Date>(d));
    EXPECT_EQ(Date::parseField(c.field), std::optional<Date>(d));
  }
  // The empty date keeps the width of a real one in both forms, ten characters on the screen and
  // eight in a field, and both blank forms parse back to it.
  EXPECT_EQ(Date().format(), "  .  .    ");
  EXPECT_EQ(Date().toField(), "        ");
  EXPECT_EQ(Date::parse(Date().format()), std::optional<Date>(Date()));
  EXPECT_EQ(Date::parseField(Date().toField()), std::optional<Date>(Date()));
}

TEST(DateText, ParseFieldRejectsGarbage) {
  // A field value must be eight digits that form an existing day. Eight zeros are therefore an
  // error and not the empty date.
  const char* const cases[] = {"20230229", "20241301", "20240100", "00000000", "2024022",  "202402290",
                               "2024 229", " 2024022", "2024-2-9", "2024022x", "29.02.24", "********"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Date::parseField(text), std::nullopt);
  }
  // Blank fields count as empty whatever their length, including no characters at all.
  const char* const blanks[] = {"", " ", "        "};
  for (const char* text : blanks) {
    SCOPED_TRACE(std::string("'") + text + "'");
    const auto d = Date::parseField(text);
    ASSERT_TRUE(d.has_value());
    EXPECT_TRUE(d->isEmpty());
  }
}

TEST(DateOrdering, EmptyDateSortsBeforeEveryRealDate) {
  const std::vector<Date> ascending = {Date(),
                                       Date::ymd(1, 1, 1),
                                       Date::ymd(1582, 10, 15),
                                       Date::ymd(1900, 2, 28),
                                       Date::ymd(1900, 3, 1),
                                       Date::ymd(2024, 2, 29),
                                       Date::ymd(2024, 3, 1),
                                       Date::ymd(9999, 12, 31)};
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      // Each pair is compared in both directions and with itself, so an order that is not strict
      // would fail too.
      EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;
      EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " " << j;
      // Tables sort by the stored field; its order must agree.
      if (i > 0 && j > 0) {
        // The field form puts the year first and pads with zeros, so text order is day order:
        // "00010101" comes before "15821015".
        EXPECT_EQ(ascending[i].toField() < ascending[j].toField(), i < j) << i << " " << j;
      }
    }
  }
  EXPECT_TRUE(Date().isEmpty());
  EXPECT_EQ(Date().year(), 0);
}

TEST(DateTimeText, FormatAndParse) {
  struct Case {
    const char* text;
    std::optional<const char*> formatted;  // nullopt: not a moment
    std::int64_t ms;
  };
  // The time may be left out, which means midnight, and so may its seconds. The hour may have one
  // digit but minutes need two, so "7:30" passes and "12:5" does not. A time without a day is
  // refused, also after a blank date form. 13:05:09 is 47109 seconds, thus 47109000 ms.
  const Case cases[] = {
      {"29.02.2024 13:05:09", "29.02.2024 13:05:09", (13 * 3600 + 5 * 60 + 9) * 1000LL},
      {"29.02.2024 13:05", "29.02.2024 13:05:00", (13 * 3600 + 5 * 60) * 1000LL},
      {"1.2.2024 7:30", "01.02.2024 07:30:00", (7 * 3600 + 30 * 60) * 1000LL},
      {"1. 2. 2024 23:59:59", "01.02.2024 23:59:59", 86'399'000},
      {"29.02.2024", "29.02.2024 00:00:00", 0},
      {"  31.12.1999   00:00:00 ", "31.12.1999 00:00:00", 0},
      {"", "                   ", 0},
      {"  .  .    ", "                   ", 0},
      {"29.02.2024 24:00", std::nullopt, 0},
      {"29.02.2024 12:60", std::nullopt, 0},
      {"29.02.2024 12:00:60", std::nullopt, 0},
      {"29.02.2024 12:5", std::nullopt, 0},
      {"29.02.2024 12", std::nullopt, 0},
      {"29.02.2024 12:00:00:00", std::nullopt, 0},
      {"29.02.2024 :00", std::nullopt, 0},
      {"29.02.2023 12:00", std::nullopt, 0},
      {"  .  .     12:00", std::nullopt, 0},
      {"12:00", std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto dt = DateTime::parse(c.text);
    if (!c.formatted) {
      EXPECT_EQ(dt, std::nullopt);
      continue;
    }
    ASSERT_TRUE(dt.has_value());
    EXPECT_EQ(dt->format(), *c.formatted);
    EXPECT_EQ(dt->msOfDay(), c.ms);
    // format writes whole seconds and parse reads no finer unit, so the round trip is exact for
    // these values.
    EXPECT_EQ(DateTime::parse(dt->format()), dt);
  }
}

TEST(DateTimeValues, PartsCarryAndOrder) {
  const DateTime a(Date::ymd(2024, 2, 29), 23, 59, 58, 999);
  EXPECT_EQ(a.hour(), 23);
  EXPECT_EQ(a.minute(), 59);
  EXPECT_EQ(a.second(), 58);
  EXPECT_EQ(a.millisecond(), 999);
  EXPECT_EQ(a.format(), "29.02.2024 23:59:58");

  struct Carry {
    std::int64_t ms;
    Ymd date;
    std::int64_t msOfDay;
  };
  // Milliseconds outside one day move the date. For -1 the result is the last millisecond of the
  // day before, which a division rounding toward zero would miss; three days and 5 ms after
  // 29.2.2024 is 3.3.2024 with 5 ms.
  const Carry carries[] = {
      {0, {2024, 2, 29}, 0},
      {86'399'999, {2024, 2, 29}, 86'399'999},
      {86'400'000, {2024, 3, 1}, 0},
      {-1, {2024, 2, 28}, 86'399'999},
      {3 * 86'400'000LL + 5, {2024, 3, 3}, 5},
  };
  const std::int64_t jdn = Date::ymd(2024, 2, 29).julianDay();
  for (const auto& c : carries) {
    SCOPED_TRACE(c.ms);
    const DateTime dt = DateTime::fromJulianDayMs(jdn, c.ms);
    EXPECT_EQ(dt.date(), Date::ymd(c.date.y, c.date.m, c.date.d));
    EXPECT_EQ(dt.msOfDay(), c.msOfDay);
  }

  // The date decides before the time: the last millisecond of 28.2. comes before midnight of
  // 29.2., although its msOfDay is larger.
  const std::vector<DateTime> ascending = {
      DateTime(), DateTime(Date::ymd(1, 1, 1), 0, 0, 0), DateTime(Date::ymd(2024, 2, 28), 23, 59, 59, 999),
      DateTime(Date::ymd(2024, 2, 29), 0, 0, 0), DateTime(Date::ymd(2024, 2, 29), 0, 0, 0, 1), a};
  for (std::size_t i = 0; i < ascending.size(); ++i)
    for (std::size_t j = 0; j < ascending.size(); ++j) EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " " << j;

  EXPECT_TRUE(DateTime().isEmpty());
  // Without a day the time is dropped, so there is only one empty value and it equals the default
  // one.
  EXPECT_EQ(DateTime(Date(), 10, 0, 0), DateTime());
  const Date day = Date::ymd(2024, 1, 1);
  // Unlike fromJulianDayMs, the constructor does not carry. Each part is tried one past its
  // highest value, so 24:00 throws and does not become midnight of the next day.
  EXPECT_THROW(DateTime(day, 24, 0, 0), std::invalid_argument);
  EXPECT_THROW(DateTime(day, 0, 60, 0), std::invalid_argument);
  EXPECT_THROW(DateTime(day, 0, 0, 60), std::invalid_argument);
  EXPECT_THROW(DateTime(day, 0, 0, 0, 1000), std::invalid_argument);
  EXPECT_THROW(DateTime(day, -1, 0, 0), std::invalid_argument);
}

}  // namespace
}  // namespace obr
