#pragma once
// The 2016 transfer of the return-line grid into the return record, every
// line found by its row code (the first grid row carrying it), lines 12 and
// 13 by their line as the 2016 run writes them (rowOf); a row the grid
// lacks gives 0. Nothing in the program runs it: the 2016 form fills
// its record through the current transfer (vat/transfer.h), which finds
// the lines by their numbers. Commits nothing.

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::earlier::vat {

// From the grid `lines` (DPHZDP11) into the current row of `dph` (DPH11).
void transferByRowCode(db::Table& lines, db::Table& dph);

// Over the session's `dphzdp` and the current record of `dph`.
void VYKAZDPH15(Session& s);

}  // namespace obr::earlier::vat
