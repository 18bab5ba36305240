#pragma once
// The list reports of the asset printouts over their work tables
// (printouts.h) and of the short-term asset book:
//   himroko, himrokove   yearly depreciation (the second with register numbers)
//   himroko2, himrokost  the same by centre
//   himroko8             cumulated by centre and account
//   himrokovs            by depreciation group
//   himmes               monthly depreciation; himmesuc and himmeuc1 by
//                        centre and account, himmesak and himmeak1 by group
//                        (the second of each pair cumulated)
//   himskup              the assets of groups 1, 2, 3 and 1A
//   himsezna             the inventory list
//   u2kimt               the short-term asset book

#include "runtime/report.h"

namespace obr::assets {

void addPrintoutReports(report::ReportRegistry& registry);

}  // namespace obr::assets
