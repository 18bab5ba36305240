/*
 * Deletes the rows of tables and appends the catalogue's seed rows where they are gone.
 * emptyTableFile finds and opens a table by its catalogue entry, then leaves the removal to
 * emptyTable, which zaps or marks rows depending on how the table is open. The two seed functions
 * work on a table the caller has open, append through appendSeedRow and commit with saveAll.
 */
#include "data/emptying.h"

#include "data/saving.h"
#include "data/tables.h"
#include "runtime/text.h"

namespace obr::data {

namespace fs = std::filesystem;

namespace {

std::string keyText(const db::Value& v) { return text::upper(text::trim(v.text())); }

void appendSeedRow(db::Table& t, const SeedRow& row) {
  t.appendBlank();
  for (const auto& [field, value] : row) t.set(field, value);
}

}  // namespace

bool emptyTable(Session& s, db::Table& t) {
  // A filter or key range left by the caller would keep the walk below from reaching all rows.
  // Neither is put back afterwards.
  t.clearFilter();
  t.clearKeyRange();
  if (t.exclusive()) {
    if (t.recordCount() == 0) return false;
    t.zap();
    return true;
  }
  bool any = false;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
    t.deleteRow();
    any = true;
  }
  saveAll(s, t);
  return any;
}

bool emptyTableFile(Session& s, const TableSpec& layout, const fs::path& folder) {
  const fs::path file = tableFile(layout, folder);
  std::error_code ec;
  if (!fs::exists(file, ec)) return false;
  const std::string alias = layout.alias + "_empty";
  s.data().close(alias);
  db::Table* t = nullptr;
  try {
    t = &s.data().open(file, alias, db::OpenMode{.exclusive = true});
  } catch (const db::DbError& e) {
    // Only a table in use is tried again, as shared; another error goes to the caller.
    if (e.kind() != db::ErrorKind::InUse) throw;
    t = &s.data().open(file, alias, db::OpenMode{.buffered = true});
  }
  bool any = false;
  try {
    any = emptyTable(s, *t);
  } catch (...) {
    s.data().close(alias);
    throw;
  }
  s.data().close(alias);
  return any;
}

bool restoreSeedWhenFirstBlank(Session& s, db::Table& t, const TableSpec& layout, std::string_view keyField) {
  // The first row is meant without an index order, so the caller's order is set aside and put back
  // on both ways out.
  const std::string order = t.order();
  t.setOrder("");
  if (t.goTop() && !keyText(t.get(keyField)).empty()) {
    t.setOrder(order);
    return false;
  }
  for (bool ok = t.goTop(); ok; ok = t.skip(1))
    if (keyText(t.get(keyField)).empty()) t.deleteRow();
  for (const SeedRow& row : layout.seed) appendSeedRow(t, row);
  saveAll(s, t);
  t.setOrder(order);
  t.goTop();
  return true;
}

int appendMissingSeed(Session& s, db::Table& t, const TableSpec& layout, std::string_view keyField) {
  std::vector<std::string> keys;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) keys.emplace_back(text::trim(t.text(keyField)));
  int appended = 0;
  for (const SeedRow& row : layout.seed) {
    auto it = row.find(std::string(keyField));
    if (it == row.end()) continue;
    const std::string key(text::trim(it->second.text()));
    bool present = false;
    // Only as many characters as the seed key has are compared: "PDP" is present when a row holds
    // "PDP 2". A blank seed key counts as present once there is a row.
    for (const std::string& k : keys)
      if (k.compare(0, key.size(), key) == 0) present = true;
    if (present) continue;
    appendSeedRow(t, row);
    keys.push_back(key);
    ++appended;
  }
  if (appended) saveAll(s, t);
  return appended;
}

}  // namespace obr::data
