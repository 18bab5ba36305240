#pragma once
// Tables of the firm folders of two years, opened side by side by the steps
// of the year transfer, and copying rows between them (their layouts may
// differ between releases).

#include <filesystem>
#include <string>
#include <string_view>

#include "data/catalogue.h"
#include "runtime/db/table.h"
#include "runtime/db/workspace.h"
#include "runtime/session.h"

namespace obr::transfer {

// The catalogue's table; throws db::DbError(Usage) for an unknown name.
const data::TableSpec& catalogued(std::string_view name);

// A catalogued table of one folder, open under an alias of its own for as
// long as the step needs it, in natural order; the caller's selection is
// kept. Changes are buffered: a row is stored whole by store(), so a step
// that stops never leaves half a row behind.
class YearTable {
 public:
  enum class Use { Read, Shared, Exclusive };
  YearTable(Session& s, std::string_view name, const std::filesystem::path& folder, std::string alias, Use use);
  ~YearTable();
  YearTable(const YearTable&) = delete;
  YearTable& operator=(const YearTable&) = delete;
  db::Table& operator*() { return *table_; }
  db::Table* operator->() { return table_; }

  // Commits the pending changes; a failure takes them back and throws the
  // engine's error.
  void store();

 private:
  db::Workspace& ws_;
  db::KeepSelection keep_;
  std::string alias_;
  db::Table* table_ = nullptr;
};

// Sets every field of the target's current row that the source's current row
// also has (by name, without regard to case), memo texts included, except the
// row identity `recid`. Target fields the source lacks are left as they are.
// A text too wide for the target field is cut to its width; a value of
// another kind that the target field cannot take is left blank, so a table of
// an older release never stops the copy.
void copyRowByName(const db::Table& from, db::Table& to);

}  // namespace obr::transfer
