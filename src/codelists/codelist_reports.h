#pragma once
// The printed lists of the code-list screen and the chart browser: the
// chart listing "eirozvrh", printed over `rozvrh` in its order and filter.

#include <string>

#include "runtime/report.h"

namespace obr::codelists {

inline const std::string kChartReport = "eirozvrh";

// Registers the definitions; the program's start calls it with programReports().
void addCodelistReports(report::ReportRegistry& registry);

}  // namespace obr::codelists
