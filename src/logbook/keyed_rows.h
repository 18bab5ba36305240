#pragma once
// What the log book's lists of dated, keyed rows share (the trips and the
// fuel documents): the date bounds over every stored row, the key of a new
// row, and its storing under the table's file lock, where the key is drawn
// again because another user may have stored a row since it was appended.

#include <string>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::logbook {

// The bounds that cover every stored row: the earliest `datum` (empty
// without rows) and the latest, or today when it is later.
struct DateBounds {
  Date from, to;
};
DateBounds dateBounds(db::Table& t, Date today);

// The highest `uniklic` of the stored rows, deleted ones counting, plus 1.
long long nextKey(db::Table& t);

// Stores the pending changes of the table `alias` through TUPDATE under its
// file lock; a new row's key is drawn again there. False when the lock could
// not be had (`notStored` says so) or TUPDATE failed (it has said why).
bool storeKeyed(Session& s, const std::string& alias, bool isNew, const std::string& notStored);

}  // namespace obr::logbook
