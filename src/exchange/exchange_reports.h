#pragma once
// The printed lists of the invoice transfer, printed by the print dialog
// over the work copy of the transfer file `odfapr1`:
//   u2tif5   the selected rows in number order under the heading `hdh`
//   u2tif6   the header rows the comparison with the book has marked

#include "runtime/report.h"

namespace obr::exchange {

// Registers the definitions; the program's start calls it with programReports().
void addExchangeReports(report::ReportRegistry& registry);

}  // namespace obr::exchange
