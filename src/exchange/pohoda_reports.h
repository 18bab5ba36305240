#pragma once
// The printed list of the POHODA account pairs: `u2tpredk` over `predkont`
// in kind-code and number order.

#include <string>

#include "runtime/report.h"

namespace obr::exchange {

inline const std::string kPairListReport = "u2tpredk";

// Registers the definition; the program's start calls it with programReports().
void addPohodaReports(report::ReportRegistry& registry);

}  // namespace obr::exchange
