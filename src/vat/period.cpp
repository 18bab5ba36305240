/*
 * Computes the dates of VAT periods and keeps the state of the period dialog consistent.
 * openingChoice() sets the first state, leave() rebuilds the dates after each control,
 * periodProblem() decides whether the result can be used, and storeChoice() publishes it. The
 * dates come from periodDates(), apart from those the user typed.
 */
#include "vat/period.h"

#include <algorithm>

namespace obr::vat {

namespace {

// Asks for the month's length in that very year, so February 2024 ends on the 29th and February
// 2023 on the 28th.
Date lastDay(int year, int month) { return Date::ymd(year, month, Date::daysInMonth(year, month)); }

// The last day of the period `number` of the kind in `year`.
Date periodEnd(PeriodKind kind, int number, int year) { return periodDates(kind, number, year).to; }

}  // namespace

// Numbers out of range are clamped, not refused: quarter 7 is read as 4 and month 0 as 1. Quarter
// 2 runs from month 3*2-2 = 4 to month 6.
PeriodRange periodDates(PeriodKind kind, int number, int year) {
  switch (kind) {
    case PeriodKind::Quarter: {
      const int q = std::clamp(number, 1, 4);
      return {Date::ymd(year, 3 * q - 2, 1), lastDay(year, 3 * q)};
    }
    case PeriodKind::Month: {
      const int m = std::clamp(number, 1, 12);
      return {Date::ymd(year, m, 1), lastDay(year, m)};
    }
    case PeriodKind::Free: break;
  }
  // The free kind ends up here and ignores the number.
  return {Date::ymd(year, 1, 1), Date::ymd(year, 12, 31)};
}

// Adding 2 before the integer division keeps a quarter's last month in it: month 3 gives 5/3 = 1,
// month 4 gives 6/3 = 2.
int quarterOf(Date d) { return (d.month() + 2) / 3; }

PeriodChoice openingChoice(Date today) {
  PeriodChoice c;
  // The day before the 1st of this month carries the right year too: 15 January 2024 leads to 31
  // December 2023, so month 12 of 2023.
  const Date previous = today.firstOfMonth().addDays(-1);
  c.kind = PeriodKind::Month;
  c.number = previous.month();
  c.year = previous.year();
  c.reference = today;
  c.maxNumber = 12;
  const PeriodRange r = periodDates(c.kind, c.number, c.year);
  c.from = r.from;
  c.to = r.to;
  return c;
}

// The caller must have set kind and number, and any typed date, before the call. Dates are built
// in c.year, which only a typed start changes.
void leave(PeriodChoice& c, PeriodControl control) {
  auto setDates = [&c](PeriodKind kind) {
    const PeriodRange r = periodDates(kind, c.number, c.year);
    c.from = r.from;
    c.to = r.to;
  };
  switch (control) {
    case PeriodControl::QuarterButton:
      if (c.kind == PeriodKind::Quarter && c.number > 4) c.number = 4;
      // Only the quarter kind counts quarters; the other two show the month.
      setDates(c.kind == PeriodKind::Quarter ? PeriodKind::Quarter : PeriodKind::Month);
      c.maxNumber = 4;
      break;
    case PeriodControl::MonthButton:
      setDates(c.kind == PeriodKind::Quarter ? PeriodKind::Quarter : PeriodKind::Month);
      c.maxNumber = 12;
      break;
    case PeriodControl::FreeButton:
    case PeriodControl::Number:
      setDates(c.kind);
      if (control == PeriodControl::FreeButton) c.maxNumber = 12;
      break;
    case PeriodControl::Start:
      // An empty start changes nothing, and periodProblem() reports it later.
      if (c.from.isEmpty()) break;
      c.reference = c.from;
      c.year = c.from.year();
      // The typed start stays and only the end is rebuilt: month 3 with 10 March 2023 typed gives
      // 10 to 31 March.
      c.to = periodEnd(c.kind, c.number, c.year);
      break;
    // Month 2 with 5 February 2024 typed becomes 29 February 2024, while a free range keeps the
    // typed end. c.year is left alone.
    case PeriodControl::End:
      // In the quarter and month kinds a typed end only chooses the year.
      if (c.kind != PeriodKind::Free && !c.to.isEmpty()) c.to = periodEnd(c.kind, c.number, c.to.year());
      break;
  }
}

std::string periodProblem(const PeriodChoice& c) {
  // Empty dates are reported before the two are compared; equal dates pass, so a period of one day
  // is allowed.
  if (c.from.isEmpty() || c.to.isEmpty()) return kMissingDate;
  if (c.from > c.to) return kStartAfterEnd;
  return {};
}

void storeChoice(SharedValues& v, const PeriodChoice& c) {
  v.set("qplatce", static_cast<int>(c.kind));
  v.set("qobdob", c.number);
  v.set("datod", c.from);
  v.set("datdo", c.to);
  v.set("qdatum", c.reference);
}

}  // namespace obr::vat
