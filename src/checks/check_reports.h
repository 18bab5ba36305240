#pragma once
// The printed reports of the data checks: the findings "u2kondph" over
// U2TXTCH as the check screen holds it, and the invoices of "Kontrola 321 A"
// "u2roz321" over its work copy of the received book.

#include <string>

#include "runtime/report.h"

namespace obr::checks {

inline const std::string kFindingsReport = "u2kondph";
inline const std::string kPayablesReport = "u2roz321";
// The day tables of the day-by-day checks of 311 and 321.
inline const std::string kReceivableDaysReport = "u2kondph1";
inline const std::string kPayableDaysReport = "u2kondph2";

// Registers the definitions; the program's start calls it with programReports().
void addCheckReports(report::ReportRegistry& registry);

}  // namespace obr::checks
