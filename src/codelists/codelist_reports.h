#pragma once
// The printed lists of the code lists, each over its table in its order
// and filter: the chart listing "eirozvrh" (code-list screen, chart
// browser), the lists of the cost centres "eistredi", blocks "eibloky",
// document kinds "eidoklad" and bank accounts "eibucty", the price list
// "cenik" and the transfer table "u2druza".

#include <string>

#include "runtime/report.h"

namespace obr::codelists {

inline const std::string kChartReport = "eirozvrh";
inline const std::string kCentreReport = "eistredi";
inline const std::string kBlockReport = "eibloky";
inline const std::string kKindReport = "eidoklad";
inline const std::string kBankAccountReport = "eibucty";
inline const std::string kPriceListReport = "cenik";
inline const std::string kTransferTableReport = "u2druza";

// Registers the definitions; the program's start calls it with programReports().
void addCodelistReports(report::ReportRegistry& registry);

}  // namespace obr::codelists
