/*
 * Keeps date steps within the accepted range by comparing day numbers.
 */
#include "runtime/screens/date_steps.h"

namespace obr::ui {

Date firstAcceptedDate() { return Date::ymd(100, 1, 1); }
Date lastAcceptedDate() { return Date::ymd(9999, 12, 31); }

Date stepDate(Date current, int days, Date today) {
  if (current.isEmpty()) return today;
  const Date first = firstAcceptedDate(), last = lastAcceptedDate();
  // Checked before addDays, so 30.12.9999 plus 5 gives 31.12.9999 and never an out-of-range date.
  const std::int64_t jd = current.julianDay() + days;
  if (jd <= first.julianDay()) return first;
  if (jd >= last.julianDay()) return last;
  return current.addDays(days);
}

bool acceptedDate(Date d) { return d.isEmpty() || (d >= firstAcceptedDate() && d <= lastAcceptedDate()); }

}  // namespace obr::ui
