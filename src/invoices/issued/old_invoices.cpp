#include "invoices/issued/old_invoices.h"

#include "data/open.h"
#include "runtime/db/commit_group.h"

namespace obr::invoices {

DeletedRowsShown::DeletedRowsShown(Session& s) : ws_(s.data()) {
  data::firmTable(s, "denik");
  for (const std::string& alias : ws_.aliases())
    if (db::Table* t = ws_.find(alias)) t->setHideDeleted(false);
}

DeletedRowsShown::~DeletedRowsShown() { restore(); }

void DeletedRowsShown::restore() {
  if (!active_) return;
  active_ = false;
  // Hidden again in every table, also those opened meanwhile.
  for (const std::string& alias : ws_.aliases())
    if (db::Table* t = ws_.find(alias)) t->setHideDeleted(true);
}

bool mayCancel(int right) { return right >= kRightCancel; }

bool toggleCancelled(db::Table& book) {
  if (book.eof()) return false;
  if (book.isDeleted())
    book.recall();
  else
    book.deleteRow();
  return true;
}

namespace {

db::CommitGroup booksOf(Session& s) {
  db::CommitGroup group;
  for (const char* alias : {"dofa", "odfa"})
    if (db::Table* t = s.data().find(alias)) group.add(*t);
  return group;
}

}  // namespace

bool bookChangesPending(Session& s) { return booksOf(s).hasChanges(); }

db::CommitResult storeBookChanges(Session& s) {
  db::CommitGroup group = booksOf(s);
  if (!group.hasChanges()) return {};
  // Not forced: another user's change of the same invoice meanwhile is a
  // conflict, not something to write over.
  db::CommitResult r;
  try {
    r = group.commit(false);
  } catch (const db::DbError& e) {
    r.ok = false;
    r.message = e.what();
  }
  if (!r.ok) group.revert();
  return r;
}

void dropBookChanges(Session& s) { booksOf(s).revert(); }

}  // namespace obr::invoices
