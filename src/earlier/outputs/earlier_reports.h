#pragma once
// The printed reports of the earlier profit and loss screens.

#include "runtime/report.h"

namespace obr::earlier::outputs {

// The work table `qpraso` by centre and account.
inline constexpr const char* kProfitLossReport = "tiskvysl";
// The journal lines `denika`.
inline constexpr const char* kJournalLinesReport = "tiskvysl3";

void addEarlierOutputReports(report::ReportRegistry& registry);

}  // namespace obr::earlier::outputs
