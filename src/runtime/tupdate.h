#pragma once
// Saving the buffered changes of the selected table, with retries: every
// screen's save goes through here, so a save that cannot be written is
// shown, noted in the audit file and taken back the same way everywhere.

#include <string>
#include <vector>

#include "runtime/db/value.h"
#include "runtime/session.h"

namespace obr {

inline constexpr int kTupdateAttempts = 10;

// Commits the selected table's buffered changes, forced over what other
// users stored meanwhile, up to kTupdateAttempts times. Mode 1 (the number)
// commits the current row; any other mode, or none, every pending row.
// Returns true when a commit succeeded, and at once (doing nothing) when no
// table is selected or the selected one is not buffered.
//
// When every attempt fails: unless the failure is an update conflict the
// message "Není možné uložit větu <recno>, <ALIAS>, <error number>, <error
// text>" (all rows: "Není možné uložit soubor <ALIAS>, <number>, <text>")
// is shown in a box that waits for OK; the same text after "TUPDATE(1) - "
// or "TUPDATE() - " goes into the audit file (for a conflict too); the
// current row's changes are reverted and the same scope is committed once
// more; the result is false.
bool TUPDATE(Session& s, const Value& mode = Value());

// Commits the pending rows of the named open tables of the session's workspace as one unit. On failure shows the
// engine's message (as TUPDATE does), notes it in the audit file, keeps every pending row buffered, returns false.
//
// The commit is forced over other users' changes and tried up to
// kTupdateAttempts times, as TUPDATE does. The message is "Není možné uložit
// soubor <ALIAS>, <error number>, <error text>" naming the table that failed
// (a table not open: "Není možné uložit soubor <ALIAS>, <number>, Tabulka
// není otevřena"); the audit line is the same text after "Uložení dokladu - ".
bool saveTogether(Session& s, const std::vector<std::string>& aliases);

}  // namespace obr
