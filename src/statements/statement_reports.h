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

// The earlier layout's page prints.
inline constexpr const char* kOlderBalanceSheetPage1 = "eirc1q";
inline constexpr const char* kOlderBalanceSheetPage2 = "eirc2q";
inline constexpr const char* kOlderBalanceSheetPage3 = "eirc3q";
inline constexpr const char* kOlderBalanceSheetPage4 = "eirc4q";
inline constexpr const char* kOlderBalanceSheetAbbreviated1 = "eirz1q";
inline constexpr const char* kOlderBalanceSheetAbbreviated2 = "eirz2q";
inline constexpr const char* kOlderProfitLossPage1 = "eizc1cq";
inline constexpr const char* kOlderProfitLossPage2 = "eizc2cq";
inline constexpr const char* kOlderProfitLossAbbreviated1 = "eizz1cq";
inline constexpr const char* kOlderProfitLossAbbreviated2 = "eizz2cq";

void addStatementReports(report::ReportRegistry& registry);

}  // namespace obr::statements
