#pragma once
// The rules of the screen that cancels and restores old invoices of both
// books (`dofa` received, `odfa` issued). A cancelled invoice is a book row
// with its deletion mark set: it keeps its number and its journal rows and
// every other screen hides it, because deleted rows are hidden program-wide.
// The screen shows them while it is open.
//
//   DeletedRowsShown shown(session.data());   // hidden again when it ends
//   toggleCancelled(odfa);                      // in the book's buffer
//   if (bookChangesPending(session)) storeBookChanges(session);

#include <string>

#include "runtime/db/table.h"
#include "runtime/db/workspace.h"
#include "runtime/session.h"

namespace obr::invoices {

// Shows deleted rows in every table of the session's workspace from its
// making until restore() or its end, whichever comes first: an error that
// leaves the screen cannot keep them shown. The firm's tables are open
// then; the journal is opened first, so that its viewer lists deleted
// journal rows as well.
class DeletedRowsShown {
 public:
  explicit DeletedRowsShown(Session& s);
  ~DeletedRowsShown();
  DeletedRowsShown(const DeletedRowsShown&) = delete;
  DeletedRowsShown& operator=(const DeletedRowsShown&) = delete;
  // Hides deleted rows again, program-wide.
  void restore();

 private:
  db::Workspace& ws_;
  bool active_ = true;
};

// Whether the user's right allows cancelling, restoring and the edits in
// the list (as the register's in-place edits).
inline constexpr int kRightCancel = 3;
bool mayCancel(int right);

// Toggles the deletion mark of the book's current row in its buffer: a live
// row becomes cancelled, a cancelled one restored. Toggled twice before a
// commit the row is as it was (nothing pending). False at the end of the book.
bool toggleCancelled(db::Table& book);

// Whether either book (those open of `dofa` and `odfa`) holds changes not stored.
bool bookChangesPending(Session& s);
// Stores the pending rows of both books as one (all or none); on a failure
// nothing of them is kept and the result says why.
db::CommitResult storeBookChanges(Session& s);
// Drops the pending rows of both books.
void dropBookChanges(Session& s);

}  // namespace obr::invoices
