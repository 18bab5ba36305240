/*
 * Selects the table by its alias around TUPDATE and then restores the caller's selection if that
 * table is still open.
 */
#include "data/saving.h"

#include "runtime/tupdate.h"

namespace obr::data {

bool saveAll(Session& s, db::Table& t) {
  if (!t.hasChanges()) return true;
  db::Table* before = s.data().selected();
  s.data().select(t.alias());
  bool ok = TUPDATE(s);
  if (before && before != &t && s.data().find(before->alias()) == before) s.data().select(before->alias());
  return ok;
}

}  // namespace obr::data
