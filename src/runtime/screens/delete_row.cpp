/*
 * Deletes the selected row after a confirmation, stamping it first.
 */
#include "runtime/screens/delete_row.h"

#include "runtime/dialogs.h"
#include "runtime/screens/table_actions.h"

namespace obr::ui {

bool deleteSelectedRow(Session& s) {
  db::Table* t = s.data().selected();
  if (!t || t->eof()) {
    zprava(s, kNothingChosen);
    return false;
  }
  Question q{kReallyDelete, kDeleteTitle, Icon::Information, {kYes, kNo}, 1, 1};
  // Only the first answer, Ano, deletes.
  if (s.dialogs().ask(q) != 0) return false;
  stampSelected(s);
  t->deleteRow();
  if (t->buffered()) saveSelected(s);
  // Deleting the last row leaves none to follow, hence goBottom.
  if (!t->skip(1)) t->goBottom();
  return true;
}

}  // namespace obr::ui
