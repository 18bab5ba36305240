#pragma once
// Calendar dates and date-times of the books.
//
// A Date is a day of the Gregorian calendar or empty (the blank date of a
// table field, which sorts before every real date). Screens and reports show
// dd.mm.yyyy; tables store yyyymmdd.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace obr {

class Date {
 public:
  constexpr Date() = default;  // empty
  // nullopt for a day that does not exist (31.4., 29.2. of a common year),
  // and for years outside 1..9999.
  static std::optional<Date> fromYmd(int year, int month, int day);
  // As fromYmd, but asserts validity; for constants in code and tests.
  static Date ymd(int year, int month, int day);
  // Julian day number (1 January 4713 BC = 0; 1 January 2000 = 2451545).
  static Date fromJulianDay(std::int64_t jdn);

  // "dd.mm.yyyy", also "d.m.yyyy"; blanks or "  .  .    " give an empty date.
  // Two-digit years are not accepted. nullopt when not a date.
  static std::optional<Date> parse(std::string_view text);
  // A dBase date field: "yyyymmdd", blanks for empty. nullopt when garbage.
  static std::optional<Date> parseField(std::string_view text);

  bool isEmpty() const { return jdn_ == 0; }
  int year() const;
  int month() const;
  int day() const;
  std::int64_t julianDay() const { return jdn_; }
  // 1 Monday .. 7 Sunday (ISO). 0 for an empty date.
  int isoWeekday() const;
  static int daysInMonth(int year, int month);
  static bool isLeapYear(int year);

  // Day arithmetic; on an empty date they return an empty date.
  Date addDays(std::int64_t days) const;
  // Same day n months later, clamped to the month's last day (31.1. + 1 = 28.2. or 29.2.).
  Date addMonths(int months) const;
  Date firstOfMonth() const;
  Date lastOfMonth() const;
  // Days from other to this (this - other); both must be non-empty.
  std::int64_t daysSince(Date other) const { return jdn_ - other.jdn_; }

  std::string format() const;       // "dd.mm.yyyy", empty date "  .  .    "
  std::string toField() const;      // "yyyymmdd", empty date 8 blanks

  friend constexpr bool operator==(Date a, Date b) { return a.jdn_ == b.jdn_; }
  friend constexpr std::strong_ordering operator<=>(Date a, Date b) { return a.jdn_ <=> b.jdn_; }

 private:
  std::int64_t jdn_ = 0;  // 0 = empty (day 0 of the Julian period never occurs in the books)
};

// A moment to the millisecond, without time zone (local time of the office),
// or empty.
class DateTime {
 public:
  constexpr DateTime() = default;
  DateTime(Date date, int hour, int minute, int second, int millisecond = 0);
  static DateTime fromJulianDayMs(std::int64_t jdn, std::int64_t msOfDay);

  bool isEmpty() const { return date_.isEmpty(); }
  Date date() const { return date_; }
  std::int64_t msOfDay() const { return ms_; }
  int hour() const { return static_cast<int>(ms_ / 3'600'000); }
  int minute() const { return static_cast<int>(ms_ / 60'000 % 60); }
  int second() const { return static_cast<int>(ms_ / 1000 % 60); }
  int millisecond() const { return static_cast<int>(ms_ % 1000); }

  // "dd.mm.yyyy hh:mm:ss", empty: blanks of that length.
  std::string format() const;
  // "dd.mm.yyyy hh:mm:ss" or "dd.mm.yyyy hh:mm" or a plain date.
  static std::optional<DateTime> parse(std::string_view text);

  friend bool operator==(const DateTime&, const DateTime&) = default;
  friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    if (auto c = a.date_ <=> b.date_; c != 0) return c;
    return a.ms_ <=> b.ms_;
  }

 private:
  Date date_;
  std::int64_t ms_ = 0;
};

}  // namespace obr
