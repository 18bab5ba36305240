/*
 * Finds the date span and the next key over a table's stored rows, and stores pending rows under
 * the table's file lock. storeKeyed takes the lock, redraws a new row's key through nextKey,
 * stores through TUPDATE, and releases the lock only if it took it itself.
 */
#include "logbook/keyed_rows.h"

#include "logbook/table_rows.h"
#include "runtime/db/workspace.h"
#include "runtime/tupdate.h"

namespace obr::logbook {

DateBounds dateBounds(db::Table& t, Date today) {
  KeepRow keep(t);
  DateBounds b;
  bool any = false;
  for (std::int64_t r : storedRows(t, [](db::Table&) { return true; })) {
    t.go(r);
    const Date d = t.date("datum");
    // The flag is needed because b.from starts as the empty date, which sorts before every real
    // date, so the comparison alone would never replace it.
    if (!any || d < b.from) b.from = d;
    if (!any || b.to < d) b.to = d;
    any = true;
  }
  if (b.to < today) b.to = today;
  return b;
}

long long nextKey(db::Table& t) {
  KeepRow keep(t);
  return highestKey(t) + 1;
}

bool storeKeyed(Session& s, const std::string& alias, bool isNew, const std::string& notStored) {
  db::Table& t = s.data().get(alias);
  const bool heldBefore = t.fileLocked();
  if (!heldBefore && !t.lockFile()) {
    s.dialogs().notice(notStored);
    return false;
  }
  // The lock has read the table anew: keys other users stored count now.
  if (isNew) {
    const std::int64_t current = t.recno();
    const long long key = nextKey(t);
    t.go(current);
    t.set("uniklic", db::Value(key));
  }
  db::KeepSelection keep(s.data());
  s.data().select(alias);
  const bool ok = TUPDATE(s);
  if (!heldBefore) t.unlockFile();
  return ok;
}

}  // namespace obr::logbook
