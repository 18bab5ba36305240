#pragma once
// The statements' prints: the balance sheet and the profit and loss, each in
// the full and in the abbreviated layout, as forms over the print cursor of
// statement_commands.h (each part of a statement, assets, liabilities and
// profit and loss, begins its own pages), and the list of unassigned
// accounts over `Qpraso`. Amounts print in whole thousands of crowns under
// the firm's name, IČO and seat and the statement's date `datdo`.

#include "runtime/report.h"

namespace obr::statements {

inline constexpr const char* kBothFullReport = "e17vykazyc";
inline constexpr const char* kBothAbbreviatedReport = "e17vykazyz";
inline constexpr const char* kBalanceSheetFullReport = "e17rozvc";
inline constexpr const char* kBalanceSheetAbbreviatedReport = "E17ROZVZ";
inline constexpr const char* kProfitLossAbbreviatedReport = "E17VYSLZ1";
inline constexpr const char* kProfitLossFullReport = "E17VYSLC";
inline constexpr const char* kUnassignedReport = "EINEUCETq";

void addStatementReports(report::ReportRegistry& registry);

}  // namespace obr::statements
