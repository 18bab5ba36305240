#pragma once
// The VAT period: how it is counted (quarter, month, free range), its
// number and its first and last day, and how the period dialog rebuilds the
// dates whenever the user leaves one of its controls.

#include <string>

#include "runtime/date.h"
#include "runtime/shared_values.h"

namespace obr::vat {

// The values of `qplatce`.
enum class PeriodKind { Quarter = 1, Month = 2, Free = 3 };

struct PeriodRange {
  Date from, to;
};

// Quarter n: the 1st of month 3n − 2 to the last day of month 3n; month n:
// that month; free range: the whole year.
PeriodRange periodDates(PeriodKind kind, int number, int year);

// The quarter that holds the date's month (months 1 to 3 give 1 ... 10 to 12
// give 4): the quarter a period ending on the date is counted in.
int quarterOf(Date d);

// What the dialog shows: the kind, the number, the dates, the reference
// date `qdatum`, the year in which it builds dates and the spinner's range.
struct PeriodChoice {
  PeriodKind kind = PeriodKind::Month;
  int number = 1;
  Date from, to;
  Date reference;
  int year = 0;
  int maxNumber = 12;
};

// The dialog as it opens on `today`: the month before today's month (December
// of the previous year in January).
PeriodChoice openingChoice(Date today);

// The controls whose leaving rebuilds the dates.
enum class PeriodControl { QuarterButton, MonthButton, FreeButton, Number, Start, End };

// Rebuilds the dates for the control left, with the kind chosen at that
// moment. For Start and End the dates in `choice` are the ones typed.
void leave(PeriodChoice& choice, PeriodControl control);

// Empty when the period can be computed; otherwise the message that keeps
// the dialog open (a missing date, a start after the end).
std::string periodProblem(const PeriodChoice& choice);

inline const std::string kMissingDate = "Zadejte datum od i datum do.";
inline const std::string kStartAfterEnd = "Datum od nesmí být pozdější než datum do.";

// The kind, number, dates and reference date as the shared values `qplatce`,
// `qobdob`, `datod`, `datdo` and `qdatum`.
void storeChoice(SharedValues& v, const PeriodChoice& choice);

}  // namespace obr::vat
