#pragma once
// Storing the row a dialog of the code lists has edited, so that a failed
// store never looks like a success and never loses what the user typed.

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::codelists {

// Commits the current row of `t`, forced over what other users stored
// meanwhile, with the retries of every save (kTupdateAttempts). When every
// attempt fails the message "Není možné uložit větu <recno>, <ALIAS>,
// <error number>, <error text>" is shown in a box that waits for OK and
// noted in the audit file, and the row's changes stay pending: the dialog
// that called stays open with them. True when the row is stored.
bool storeCurrentRow(Session& s, db::Table& t);

}  // namespace obr::codelists
