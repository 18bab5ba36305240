#pragma once
// The printed reports of the accounting outputs.

#include "runtime/report.h"

namespace obr::outputs {

inline constexpr const char* kProfitLossReport = "eivysled";
inline constexpr const char* kProfitLossConsolidationReport = "eivysleds";
inline constexpr const char* kProfitLossDetailReport = "EIVYSLEE";
// The balance sheet and, under the same name, its detail.
inline constexpr const char* kBalanceReport = "eirozvah";
inline constexpr const char* kBalanceConsolidationReport = "eirozvahs";
inline constexpr const char* kAccountBookReport = "EIknihat";
inline constexpr const char* kAccountBookEuroReport = "EIkniEUR";
inline constexpr const char* kWholeBookReport = "EIknihac";
inline constexpr const char* kMachineBookReport = "EIknihas";
// The account turnovers, over their work table `qpraso`.
inline constexpr const char* kTurnoversReport = "eiobrat";

void addOutputReports(report::ReportRegistry& registry);

}  // namespace obr::outputs
