#pragma once
// The printed asset cards, forms over a cursor with the columns of `vycuc`
// (fillCardCursor, asset_cards.h):
//   tiskmen    the tax card: the asset and its yearly depreciation
//   tiskmen1   the accounting card: the asset and its monthly depreciation
// One card a register number, so a cursor of several assets prints one
// card each, every card on its own pages.

#include "runtime/report.h"

namespace obr::assets {

// Registers the forms and the printouts' lists (printout_reports.h); the
// program's start calls it with programReports().
void addAssetReports(report::ReportRegistry& registry);

}  // namespace obr::assets
