/*
 * Draws numeric keys for new rows, commits rows under the table's file lock and derives customer
 * card numbers from person keys. The highest key found by a scan holds good only while no other
 * user can add a row, so storeKeyedRow draws and commits between taking and releasing the lock.
 * assignCustomerCard works from the key in the row, so a new person needs its key first.
 */
#include "partners/address_book.h"

#include <algorithm>

#include "partners/row_keeper.h"
#include "runtime/db/error.h"
#include "runtime/text.h"

namespace obr::partners {

long long nextKey(db::Table& t, std::string_view keyField) {
  const int f = t.field(keyField);
  long long highest = 0;
  eachStoredRow(t, [&](db::Table& row) { highest = std::max(highest, row.get(f).number().toInt64().value_or(0)); });
  return highest + 1;
}

KeyedStore storeKeyedRow(db::Table& t, std::string_view keyField, bool isNew) {
  KeyedStore out;
  const bool heldBefore = t.fileLocked();
  if (!heldBefore && !t.lockFile()) {
    out.message = "Nyní nelze záznam uložit - zkuste to později";
    return out;
  }
  try {
    // The lock read the table anew: a key another user stored since the
    // row was appended is counted now.
    if (isNew) t.set(keyField, db::Value(nextKey(t, keyField)));
    out.key = t.number(keyField).toInt64().value_or(0);
    const db::CommitResult r = t.commit(db::Scope::All);
    out.ok = r.ok;
    if (!r.ok) out.message = "Není možné uložit větu: " + r.message;
  } catch (const db::DbError& e) {
    out.ok = false;
    out.message = std::string("Není možné uložit větu: ") + e.what();
  }
  // A lock the caller already held stays with the caller; one taken here is released after a
  // refused commit too.
  if (!heldBefore) t.unlockFile();
  return out;
}

std::optional<std::string> customerCardNumber(long long kosoba) {
  if (kosoba < 0 || kosoba > 999'999'999) return std::nullopt;
  std::string digits = std::to_string(kosoba);
  // 1234567 has seven digits, so two zeros are added: 2001234567.
  return "2" + std::string(9 - digits.size(), '0') + digits;
}

bool assignCustomerCard(db::Table& kos) {
  if (kos.eof() || !text::trim(kos.text("zakkarta")).empty()) return true;
  const std::optional<std::string> number = customerCardNumber(kos.number("kosoba").toInt64().value_or(0));
  if (!number) return false;
  kos.set("zakkarta", db::Value(*number));
  db::CommitResult r;
  try {
    r = kos.commit(db::Scope::Row);
  } catch (const db::DbError& e) {
    r.ok = false;
  }
  // Otherwise the refused number would stay in the buffer, and the next call would see a filled
  // field and return true.
  if (!r.ok) kos.revert(db::Scope::Row);
  return r.ok;
}

}  // namespace obr::partners
