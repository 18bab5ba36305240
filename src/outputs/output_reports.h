#pragma once
// The printed reports of the accounting outputs.

#include "runtime/report.h"

namespace obr::outputs {

inline constexpr const char* kProfitLossReport = "eivysled";
inline constexpr const char* kProfitLossConsolidationReport = "eivysleds";

void addOutputReports(report::ReportRegistry& registry);

}  // namespace obr::outputs
