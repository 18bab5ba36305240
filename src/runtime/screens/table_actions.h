#pragma once
// What the form and button classes do to the selected table's buffered
// changes: save them, discard them, stamp the row being changed, and the
// question a form asks about them when it closes. Plain functions over the
// session, tested without widgets.

#include <functional>

#include "runtime/session.h"

namespace obr::ui {

// Stores every pending row of the selected table when it is buffered: the
// save routine TUPDATE() with its retries and messages; true when stored,
// also when there was nothing to store.
bool saveSelected(Session& s);
// Drops every pending row of the selected table when it is buffered.
void revertSelected(Session& s);
// Stamps the current row of the selected table with the login (`chglogin`)
// and the time (`chgtime`) where the table has these fields: chgreclog().
void stampSelected(Session& s);

// The check a form makes before it asks about unsaved changes: the current
// row of the table holds a changed or appended field state or a changed
// deletion mark. False at the end of the table.
bool currentRowChanged(const db::Table& t);

inline const std::string kSaveChangesQuestion = "Chceš uložit změny ? ";

// When the selected table is buffered and `changed` holds for it, asks
// "Chceš uložit změny ? " (Ano/Ne, question icon, titled with `quloha`):
// Ano stores all its pending rows (not forced), Ne drops them all.
// Returns whether it asked.
bool offerToSaveChanges(Session& s, const std::function<bool(const db::Table&)>& changed);

}  // namespace obr::ui
