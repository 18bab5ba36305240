#pragma once
// The invoice transfer set: up to four tables in a folder the user chooses,
// always under these lower-case names. `odfapr` holds the transfer rows (an
// issued-book row with its account pair `md`/`dal`), `odfapr1` a copy of them,
// `faktpr` and `fakt2pr` the printable invoice headers and lines of a sales
// module (the layouts of `faktury` and `faktury2` with `recid`), tied to a
// header row by `vazkli`. `faktpr` and `fakt2pr` live only in transfer folders:
// the firm catalogue does not know them, so no firm opening creates them.
//
//   createTransferTable(TransferTable::Rows, folder);   // odfapr.dbf
//   db::Table& t = ws.open(transferPath(TransferTable::Headers, folder), "faktpr");

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/db/structure.h"
#include "runtime/session.h"

namespace obr::exchange {

enum class TransferTable { Rows, RowsCopy, Headers, Lines };

// "odfapr.dbf", "odfapr1.dbf", "faktpr.dbf", "fakt2pr.dbf".
std::string transferFileName(TransferTable which);
std::filesystem::path transferPath(TransferTable which, const std::filesystem::path& folder);

// The columns of each table of the set.
std::vector<db::FieldDef> transferFields(TransferTable which);

// Makes the empty table in the folder (replacing one of the same name).
void createTransferTable(TransferTable which, const std::filesystem::path& folder);

// The row kinds of `druhvyd` in a transfer row.
inline constexpr char kHeaderRow = 'S';
inline constexpr char kItemRow = 'Z';
inline constexpr char kRowKeepingCentre = 'X';
inline constexpr char kIgnoredRow = 'P';

}  // namespace obr::exchange
