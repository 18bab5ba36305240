/*
 * Holds a calendar day as one Julian day number and works out year, month and day from it when
 * they are needed. Parsed texts are split into parts and go through fromYmd, which refuses days
 * that do not exist; output runs the other way, from the number through civilFromDays to
 * zero-padded digits. Adding days works on the number itself, adding months goes through year and
 * month and back. Day number 0 is the empty value, so it is tested before a conversion. DateTime
 * adds the milliseconds since midnight and leaves the day to Date.
 */
#include "runtime/date.h"

#include <stdexcept>

namespace obr {

namespace {

// Julian day number of 1 January 1970, the origin of the civil-day formulas.
constexpr std::int64_t kJdnOf19700101 = 2'440'588;

struct Ymd {
  int year;
  int month;
  int day;
};

// Days since 1.1.1970 of a proleptic Gregorian date (H. Hinnant's
// days_from_civil); valid for any year, which keeps month arithmetic simple.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
  // The year is counted from March, so January and February belong to the year before and the leap
  // day falls at the very end, where it shifts no other month.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;                                  // [0, 399]
  // With March as month 0, (153 * month + 2) / 5 gives the days before the month: 0 for March, 31
  // for April, 61 for May.
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365]
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;          // [0, 146096]
  return era * 146'097 + doe - 719'468;
}

// The inverse of daysFromCivil.
Ymd civilFromDays(std::int64_t z) {
  z += 719'468;
  // Division truncates toward zero, so a negative day is moved down first to land in the era that
  // contains it.
  const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
  const std::int64_t doe = z - era * 146'097;                                     // [0, 146096]
  // The leap days are taken out before dividing by 365. The last day of an era shows why each term
  // is there: 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;  // [0, 399]
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // [0, 365]
  const std::int64_t mp = (5 * doy + 2) / 153;                                    // [0, 11]
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const auto y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  return {y, m, d};
}

std::int64_t jdnOf(std::int64_t y, int m, int d) { return daysFromCivil(y, m, d) + kJdnOf19700101; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads 1..maxDigits digits at text[i]; -1 when there are none or too many.
int readNumber(std::string_view text, std::size_t& i, int maxDigits, int minDigits = 1) {
  int value = 0;
  int n = 0;
  while (i < text.size() && isDigit(text[i])) {
    // The digit limit also keeps the value far from overflow. On this exit i stands in the middle
    // of the digits, so callers give up on -1 and do not read on.
    if (++n > maxDigits) return -1;
    value = value * 10 + (text[i] - '0');
    ++i;
  }
  return n >= minDigits ? value : -1;
}

void skipBlanks(std::string_view text, std::size_t& i) {
  while (i < text.size() && isBlank(text[i])) ++i;
}

// The result is a view into the caller's text, and tabs count as blanks here.
std::string_view trim(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Writes v as exactly `width` digits at out (v must fit).
void putDigits(char* out, int v, int width) {
  // Filled from the right, so short values get leading zeros: 7 in width 2 becomes "07".
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
}

constexpr std::int64_t kMsPerDay = 86'400'000;

}  // namespace

// --- Date --------------------------------------------------------------------

bool Date::isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int Date::daysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<Date> Date::fromYmd(int year, int month, int day) {
  // The year limits keep real days away from the empty value: 1.1.0001 is already day number
  // 1721426. They also keep the year within the four digits that the texts have room for.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return std::nullopt;
  Date d;
  d.jdn_ = jdnOf(year, month, day);
  return d;
}

Date Date::ymd(int year, int month, int day) {
  const auto d = fromYmd(year, month, day);
  if (!d) throw std::invalid_argument("Date::ymd: no such day");
  return *d;
}

Date Date::fromJulianDay(std::int64_t jdn) {
  Date d;
  // Taken without a range check; 0 gives the empty date.
  d.jdn_ = jdn;
  return d;
}

int Date::year() const { return isEmpty() ? 0 : civilFromDays(jdn_ - kJdnOf19700101).year; }
int Date::month() const { return isEmpty() ? 0 : civilFromDays(jdn_ - kJdnOf19700101).month; }
int Date::day() const { return isEmpty() ? 0 : civilFromDays(jdn_ - kJdnOf19700101).day; }

int Date::isoWeekday() const {
  if (isEmpty()) return 0;
  // Julian day 0 was a Monday.
  std::int64_t w = jdn_ % 7;
  // The remainder of a negative number is negative in C++. For 1.1.2000, 2451545 % 7 is 5, which
  // gives 6, a Saturday.
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

Date Date::addDays(std::int64_t days) const { return isEmpty() ? Date() : fromJulianDay(jdn_ + days); }

Date Date::addMonths(int months) const {
  if (isEmpty()) return Date();
  const Ymd c = civilFromDays(jdn_ - kJdnOf19700101);
  // Months are counted in one row from year 0, so a carry over the year end needs no special case.
  // For 31.1.2024 plus 1 the index is 24289, that is year 2024 and month 2, and the day is clamped
  // to 29.
  const std::int64_t index = static_cast<std::int64_t>(c.year) * 12 + (c.month - 1) + months;
  std::int64_t y = index / 12;
  std::int64_t m0 = index % 12;
  // Floors the division for an index before year 0, so that the month stays in 0..11.
  if (m0 < 0) {
    m0 += 12;
    --y;
  }
  const int m = static_cast<int>(m0) + 1;
  const int last = daysInMonth(static_cast<int>(y), m);
  return fromJulianDay(jdnOf(y, m, c.day < last ? c.day : last));
}

Date Date::firstOfMonth() const {
  if (isEmpty()) return Date();
  const Ymd c = civilFromDays(jdn_ - kJdnOf19700101);
  return fromJulianDay(jdn_ - (c.day - 1));
}

Date Date::lastOfMonth() const {
  if (isEmpty()) return Date();
  const Ymd c = civilFromDays(jdn_ - kJdnOf19700101);
  return fromJulianDay(jdn_ + (daysInMonth(c.year, c.month) - c.day));
}

std::optional<Date> Date::parse(std::string_view text) {
  const std::string_view t = trim(text);
  // The empty date as screens show it: nothing but the two dots.
  bool onlyDots = true;
  int dots = 0;
  for (char c : t) {
    if (c == '.')
      ++dots;
    else if (!isBlank(c))
      onlyDots = false;
  }
  // One dot alone is not an empty date; it goes on and fails at the day number.
  if (onlyDots && (dots == 0 || dots == 2)) return Date();

  // d.m.yyyy, blanks allowed before each part ("1. 2. 2024", " 1. 2.2024").
  std::size_t i = 0;
  // Blanks may follow a dot but not precede it: "1. 2. 2024" is read, "1 .2.2024" is refused.
  const int d = readNumber(t, i, 2);
  if (d < 0 || i >= t.size() || t[i] != '.') return std::nullopt;
  ++i;
  skipBlanks(t, i);
  const int m = readNumber(t, i, 2);
  if (m < 0 || i >= t.size() || t[i] != '.') return std::nullopt;
  ++i;
  skipBlanks(t, i);
  // Exactly four digits, so "1.2.24" is refused and no century is ever guessed.
  const int y = readNumber(t, i, 4, 4);
  if (y < 0 || i != t.size()) return std::nullopt;
  return fromYmd(y, m, d);
}

std::optional<Date> Date::parseField(std::string_view text) {
  // Read for every date field of every row a table scan touches: bytes only.
  bool blank = true;
  for (char c : text) {
    if (c != ' ') {
      blank = false;
      break;
    }
  }
  if (blank) return Date();
  // Blanks of any length, even no characters at all, have already given the empty date; everything
  // else must be exactly eight digits. "00000000" passes the digit test but is refused by fromYmd,
  // since year 0 is out of range.
  if (text.size() != 8) return std::nullopt;
  int v[8];
  for (int i = 0; i < 8; ++i) {
    v[i] = text[static_cast<std::size_t>(i)] - '0';
    if (v[i] < 0 || v[i] > 9) return std::nullopt;
  }
  return fromYmd(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
}

std::string Date::format() const {
  if (isEmpty()) return "  .  .    ";
  const Ymd c = civilFromDays(jdn_ - kJdnOf19700101);
  // There is no terminating zero, so the string is built with an explicit length.
  char buf[10] = {0, 0, '.', 0, 0, '.', 0, 0, 0, 0};
  putDigits(buf, c.day, 2);
  putDigits(buf + 3, c.month, 2);
  putDigits(buf + 6, c.year, 4);
  return std::string(buf, sizeof buf);
}

std::string Date::toField() const {
  if (isEmpty()) return std::string(8, ' ');
  const Ymd c = civilFromDays(jdn_ - kJdnOf19700101);
  char buf[8];
  putDigits(buf, c.year, 4);
  putDigits(buf + 4, c.month, 2);
  putDigits(buf + 6, c.day, 2);
  return std::string(buf, sizeof buf);
}

// --- DateTime ----------------------------------------------------------------

DateTime::DateTime(Date date, int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
      millisecond > 999)
    throw std::invalid_argument("DateTime: time of day out of range");
  date_ = date;
  // An empty moment has no time of day, so all empty values compare equal.
  ms_ = date.isEmpty() ? 0 : ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
}

DateTime DateTime::fromJulianDayMs(std::int64_t jdn, std::int64_t msOfDay) {
  // Milliseconds beyond a day (or before it) carry into the day number.
  std::int64_t days = msOfDay / kMsPerDay;
  // One millisecond before midnight shows the borrow: -1 gives day 0 and remainder -1, which
  // become day -1 and 86399999.
  std::int64_t ms = msOfDay % kMsPerDay;
  if (ms < 0) {
    ms += kMsPerDay;
    --days;
  }
  DateTime dt;
  dt.date_ = Date::fromJulianDay(jdn + days);
  dt.ms_ = dt.date_.isEmpty() ? 0 : ms;
  return dt;
}

std::string DateTime::format() const {
  if (isEmpty()) return std::string(19, ' ');
  std::string out = date_.format();
  char buf[9] = {' ', 0, 0, ':', 0, 0, ':', 0, 0};
  putDigits(buf + 1, hour(), 2);
  putDigits(buf + 4, minute(), 2);
  putDigits(buf + 7, second(), 2);
  out.append(buf, sizeof buf);
  return out;
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
  const std::string_view t = trim(text);
  // The time, when present, is the last blank-separated part and holds ':'.
  std::size_t split = t.size();
  while (split > 0 && !isBlank(t[split - 1])) --split;
  const std::string_view last = t.substr(split);
  // A single word takes this way too, so "12:30" alone is tried as a date and refused. "1. 2.
  // 2024" also comes here, because its last part has no colon.
  if (split == 0 || last.find(':') == std::string_view::npos) {
    const auto d = Date::parse(t);
    if (!d) return std::nullopt;
    return DateTime(*d, 0, 0, 0);
  }

  const auto d = Date::parse(t.substr(0, split));
  if (!d || d->isEmpty()) return std::nullopt;  // a time without a day is not a moment
  std::size_t i = 0;
  const int h = readNumber(last, i, 2);
  if (h < 0 || i >= last.size() || last[i] != ':') return std::nullopt;
  ++i;
  // The hour may have one digit, but minutes and seconds need two: "7:05" is read, "7:5" is not.
  const int mi = readNumber(last, i, 2, 2);
  if (mi < 0) return std::nullopt;
  int s = 0;
  if (i < last.size()) {
    if (last[i] != ':') return std::nullopt;
    ++i;
    s = readNumber(last, i, 2, 2);
    if (s < 0 || i != last.size()) return std::nullopt;
  }
  if (h > 23 || mi > 59 || s > 59) return std::nullopt;
  return DateTime(*d, h, mi, s);
}

}  // namespace obr
