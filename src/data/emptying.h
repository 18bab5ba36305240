#pragma once
// Emptying tables and putting back the fixed rows that some tables must
// hold. The firm opening runs these: the findings of the data checks start
// empty for every opening, the reverse-charge codes and the reverse-charge
// invoice text are restored when a table lost them.

#include <filesystem>

#include "data/catalogue.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::data {

// Removes every row of the open table: for good when it is open
// exclusively, otherwise each row is marked deleted and the deletion is
// committed (rows that another user is changing are left to them). True
// when there was a row to remove.
bool emptyTable(Session& s, db::Table& t);

// Empties the catalogued table of the folder and leaves it closed: taken
// exclusively when nobody else has it open, shared otherwise. False when
// the table has no file there or held no row.
bool emptyTableFile(Session& s, const TableSpec& layout, const std::filesystem::path& folder);

// A table whose first row has a blank key field (or that has no row) gets
// its catalogue rows again: rows with a blank key are removed, the seed rows
// appended and committed. True when it did so.
bool restoreSeedWhenFirstBlank(Session& s, db::Table& t, const TableSpec& layout, std::string_view keyField);

// Rows of the catalogue's seed whose key (the text of `keyField`, compared
// trimmed) no row of the table begins with are appended and committed.
// Returns how many were appended.
int appendMissingSeed(Session& s, db::Table& t, const TableSpec& layout, std::string_view keyField);

}  // namespace obr::data
