#pragma once
// Keys of the establishments (ADREPROV.uniklic) and contact persons
// (ADREKOS.kosoba), and the customer card number of a contact person.
//
// A new row takes one above the highest key of the whole table, rows marked
// deleted counted too, so a key is never reused while its deleted row stays
// in the table; an empty table starts at 1. The key is drawn again and the
// row stored under the table's file lock, so two users adding at the same
// moment never store one key.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/db/table.h"

namespace obr::partners {

inline const std::string kEstablishmentKey = "uniklic";
inline const std::string kPersonKey = "kosoba";

// The highest key plus one over every stored row, whatever the table's
// filter, range and deletion setting; rows appended and not stored are left
// out. The table's row and relations stay.
long long nextKey(db::Table& t, std::string_view keyField);

struct KeyedStore {
  bool ok = false;
  long long key = 0;    // the key the row is stored under
  std::string message;  // why nothing was stored (Czech)
};

// Stores the table's buffered changes; the current row, when `isNew`, first
// takes its key anew under the table's file lock. Another user holding the
// table past its lock time, or a commit the engine refuses, stores nothing
// and says why; the typed row stays in the buffer for another try.
KeyedStore storeKeyedRow(db::Table& t, std::string_view keyField, bool isNew);

// "2000" and the key in six digits ("2000000042" for 42), ten characters; a
// key above 999999 keeps the leading "2" with nine digits, and none fits
// above 999999999.
std::optional<std::string> customerCardNumber(long long kosoba);

// Gives the current contact person its customer card number when the
// field is empty, and stores the row at once. A number already there (also
// one typed by hand) stays. False when the store failed: the change is
// dropped and the field stays empty.
bool assignCustomerCard(db::Table& adrekos);

}  // namespace obr::partners
