/*
 * Copies the firm's issued-invoice book over the rows of a transfer table. Both files are checked
 * before anything is touched, then the transfer table is held exclusively and the book is read
 * through the same HeldTables object.
 */
#include "transfer/transfer_copy.h"

#include <memory>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/os_file.h"
#include "runtime/files.h"
#include "transfer/dos_tables.h"

namespace fs = std::filesystem;

namespace obr::transfer {

fs::path transferTableIn(const fs::path& folder) { return db::findNoCase(folder, kTransferTableName); }

DosRun copyIssuedBook(Session& s, const fs::path& firmFolder, const fs::path& table, const Retry& retry) {
  DosRun run;
  std::error_code ec;
  const fs::path book = data::tableFile(catalogued("odfa"), firmFolder);
  if (!fs::is_regular_file(table, ec) || !fs::is_regular_file(book, ec)) {
    run.message = kDataNotFound;
    return run;
  }
  Q_CPDBF(book, 1250);
  Q_CPDBF(table, 1250);
  std::unique_ptr<HeldTables> held = holdTables(s, {table}, true, retry);
  // Null means `retry` gave up on a busy table; other failures leave holdTables as exceptions.
  if (!held) return run;
  dos::replaceRows(held->read(book), (*held)[table], true);
  run.done = true;
  return run;
}

}  // namespace obr::transfer
