#pragma once
// Preparing the findings table U2TXTCH of the firm folder, one list for
// every user of the firm, before a check writes into it:
//
//   simple        opened shared and its rows deleted (also the rows another
//                 user's check wrote)
//   full          taken for this program alone, its rows deleted (kept in
//                 the file as deleted rows), with compaction removed from
//                 the file too; its two amount orders built; opened shared
//                 again
//
// Taking the table alone fails with db::ErrorKind::InUse while another
// user has it open; the caller may try again.

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::checks {

enum class FindingsPreparation { Simple, Full, FullCompacted };

// Leaves U2TXTCH open shared, current and empty, on its first row.
db::Table& prepareFindings(Session& s, FindingsPreparation p);
// U2TXTCH as it is, opened shared with its orders when it is not open.
db::Table& findingsTable(Session& s);
// Empties U2TXTCH for good and keeps it open for this program alone.
db::Table& compactFindingsAlone(Session& s);
// The work table U2CASH made when missing, emptied and compacted, given
// one blank row and opened shared.
db::Table& prepareCashTable(Session& s);

}  // namespace obr::checks
