/*
 * Applies the commands of forms and buttons to the session's selected table; reverting and asking
 * skip a missing or unbuffered table.
 */
#include "runtime/screens/table_actions.h"

#include "runtime/stamps.h"
#include "runtime/tupdate.h"

namespace obr::ui {

bool saveSelected(Session& s) { return TUPDATE(s); }

void stampSelected(Session& s) { chgreclog(s); }

void revertSelected(Session& s) {
  db::Table* t = s.data().selected();
  if (t && t->buffered()) t->revert(db::Scope::All);
}

bool currentRowChanged(const db::Table& t) { return !t.eof() && t.rowChanged(); }

bool offerToSaveChanges(Session& s, const std::function<bool(const db::Table&)>& changed) {
  db::Table* t = s.data().selected();
  if (!t || !t->buffered() || !changed(*t)) return false;
  Question q{kSaveChangesQuestion, s.values().text("quloha"), Icon::Question, {kYes, kNo}, 0, -1};
  // Only answer 0, the position of kYes, commits; whatever else ask() returns drops all pending
  // rows.
  if (s.dialogs().ask(q) == 0)
    t->commit(db::Scope::All, false);
  else
    t->revert(db::Scope::All);
  return true;
}

}  // namespace obr::ui
