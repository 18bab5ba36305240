#include "runtime/workdays.h"

namespace obr {

Date PDEN(Date from, int n) {
  if (from.isEmpty() || n == 0) return from;
  const int dir = n > 0 ? 1 : -1;
  long long left = n > 0 ? static_cast<long long>(n) : -static_cast<long long>(n);
  Date d = from;
  // A whole week holds five working days. Leaving at least one day to step
  // singly keeps the result on a working day even when `from` is a weekend.
  if (left > 5) {
    const long long weeks = (left - 1) / 5;
    d = d.addDays(dir * weeks * 7);
    left -= weeks * 5;
  }
  while (left > 0) {
    d = d.addDays(dir);
    if (d.isoWeekday() <= 5) --left;
  }
  return d;
}

}  // namespace obr
