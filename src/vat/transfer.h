#pragma once
// VYKAZDPH15: the computed return lines into the value fields of the
// current return record. Commits nothing: the record stays with its
// caller's buffering, to be saved or discarded by the screens.

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::vat {

// From the grid `lines` (DPHZDP11) into the current row of `dph` (DPH11).
// A line missing from the grid writes zeros. Line 42 takes the sum of its
// basic-rate and reduced-rate rows, as both enter line 46.
void transferReturnLines(db::Table& lines, db::Table& dph);

// Over the session's `dphzdp` and `dph`; `dph` is selected afterwards.
void VYKAZDPH15(Session& s);

}  // namespace obr::vat
