/*
 * Scans the table once under its file lock for the highest recid, then counts up in memory. Both
 * give overloads share that counter, so its numbers stay unique only while the lock is held.
 */
#include "runtime/row_identity.h"

#include "runtime/db/dbf_format.h"
#include "runtime/db/error.h"
#include "runtime/db/row.h"

namespace obr {

RowIdentities::RowIdentities(db::Table& t) : table_(t), field_(t.structure().indexOf("recid")) {
  if (field_ < 0) return;
  ownLock_ = !t.fileLocked();
  locked_ = !ownLock_ || t.lockFile();
  if (!locked_) return;
  db::Storage& storage = t.storage();
  // Lock first, then refresh and count: a row appended by another user in between would otherwise
  // be missed.
  storage.refresh();
  const std::uint32_t n = storage.count();
  for (std::uint32_t r = 1; r <= n; ++r) {
    const db::Row row(t.structure(), storage.record(r), storage);
    // Values with no integer form are skipped. With 7 and 41 stored, last_ ends at 41 and the
    // first copy gets 42.
    if (const auto v = row.number(field_).toInt64(); v && *v > last_) last_ = *v;
  }
}

RowIdentities::~RowIdentities() {
  if (locked_ && ownLock_) table_.unlockFile();
}

std::string RowIdentities::busyMessage() const {
  return "Tabulka " + table_.alias() + " je zamčena jiným uživatelem, kopii nelze uložit. Zkuste to znovu.";
}

void RowIdentities::give() {
  if (field_ < 0) return;
  if (!locked_) throw db::DbError(db::ErrorKind::Usage, table_.alias(), "Nová identita řádku bez zámku tabulky");
  table_.set(field_, db::Value(++last_));
}

void RowIdentities::give(char* image) {
  if (field_ < 0) return;
  if (!locked_) throw db::DbError(db::ErrorKind::Usage, table_.alias(), "Nová identita řádku bez zámku tabulky");
  db::encodeField(table_.structure().field(field_), db::Value(++last_), image, table_.storage().codePage(),
                  table_.fileName());
}

}  // namespace obr
