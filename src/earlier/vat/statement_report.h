#pragma once
// The printed list of the reverse-charge records statement, "DPHEVD1":
// the rows of the current header as the statement form restricts them.

#include <string>

#include "runtime/report.h"

namespace obr::earlier::vat {

inline const std::string kStatementReport = "DPHEVD1";

void addEarlierVatReports(report::ReportRegistry& registry);

}  // namespace obr::earlier::vat
