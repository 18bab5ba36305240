#pragma once
// How the demo's rows are written: a catalogued table opened for exclusive
// use and appended in batches, and the keys a code list already holds (a
// folder made from a template may bring rows, which stay).

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "data/catalogue.h"
#include "data/demo_firm.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::data::demo {

// A catalogued table opened for exclusive use, its appended rows committed
// in batches: one commit per row would make a large journal slow, one
// commit for everything would hold it all in memory.
class BatchTable {
 public:
  static constexpr int kBatch = 5000;

  BatchTable(db::Workspace& ws, const std::filesystem::path& folder, std::string_view name) {
    const TableSpec* def = Catalogue::instance().find(name);
    if (!def) throw DemoError("Tabulka " + std::string(name) + " není v katalogu tabulek");
    table_ = &ws.open(tableFile(*def, folder), def->alias, db::OpenMode{.exclusive = true, .buffered = true});
  }
  BatchTable(const BatchTable&) = delete;
  BatchTable& operator=(const BatchTable&) = delete;

  db::Table& table() { return *table_; }

  void append() {
    if (pending_ >= kBatch) commit();
    table_->appendBlank();
    ++pending_;
    ++appended_;
  }
  // Rows are only ever filled right after they are appended, so a blank
  // value would change nothing: it is not set at all, which saves the
  // engine a copy of the row.
  void set(std::string_view field, const db::Value& v) {
    if (isBlank(v)) return;
    table_->set(index(field), v);
  }
  void commit() {
    const db::CommitResult r = table_->commit();
    if (!r.ok) throw db::DbError(r.error, table_->fileName(), r.message, r.sysErrno);
    pending_ = 0;
  }
  long long appended() const { return appended_; }

 private:
  static bool isBlank(const db::Value& v) {
    return v.isNull() || (v.isText() && text::trimRight(v.text()).empty()) || (v.isNumber() && v.number().isZero()) ||
           (v.isDate() && v.date().isEmpty()) || (v.isDateTime() && v.dateTime().isEmpty()) ||
           (v.isLogical() && !v.logical());
  }

  int index(std::string_view field) {
    auto it = fields_.find(std::string(field));
    if (it == fields_.end()) it = fields_.emplace(std::string(field), table_->field(field)).first;
    return it->second;
  }

  db::Table* table_ = nullptr;
  std::unordered_map<std::string, int> fields_;
  int pending_ = 0;
  long long appended_ = 0;
};

// The trimmed, upper-cased values of a field over every row of a table.
inline std::set<std::string> keysOf(db::Table& t, std::string_view field) {
  std::set<std::string> keys;
  const int f = t.field(field);
  t.setHideDeleted(false);
  t.scan([&](db::Table& row) { keys.insert(text::upper(text::trim(row.get(f).text()))); });
  t.setHideDeleted(true);
  return keys;
}

}  // namespace obr::data::demo
