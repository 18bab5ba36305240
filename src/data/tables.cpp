/*
 * Turns catalogue entries into table files on disk. The bulk call makes the folder if needed and
 * passes each table of one kind to the single-table call, which skips a file already there, so a
 * repeated run makes only what is missing.
 */
#include "data/tables.h"

#include "data/open.h"

#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"

namespace obr::data {

std::filesystem::path tableFile(const TableSpec& t, const std::filesystem::path& folder) {
  return db::findNoCase(folder, t.name + ".dbf");
}

bool createTable(const TableSpec& t, const std::filesystem::path& folder, const Clock* clock) {
  std::filesystem::path file = tableFile(t, folder);
  if (std::filesystem::exists(file)) return false;
  db::WorkspaceOptions o;
  o.clock = clock;
  db::Workspace ws(o);
  db::Table& table = ws.create(file, t.fields, "new", db::OpenMode{.exclusive = true, .buffered = true});
  for (const SeedRow& row : t.seed) {
    table.appendBlank();
    for (const auto& [field, value] : row) table.set(field, value);
  }
  // The seed rows are buffered by the open mode above, so they are committed together here, before
  // any index is built; a failure is thrown with the file's path.
  db::CommitResult r = table.commit();
  if (!r.ok) throw db::DbError(r.error, file.string(), r.message, r.sysErrno);
  // A table that keeps an index file is born with it (and the header's mark).
  if (t.indexFile) addCatalogueTags(table, t, 0);
  return true;
}

std::vector<std::string> createMissingTables(Folder kind, const std::filesystem::path& folder, const Clock* clock) {
  std::vector<std::string> made;
  std::filesystem::create_directories(folder);
  for (const TableSpec* t : Catalogue::instance().inFolder(kind))
    if (createTable(*t, folder, clock)) made.push_back(t->name);
  return made;
}

}  // namespace obr::data
