#pragma once
// The invoice book on the screen as a workbook of one sheet, for the book
// screens' "Excel": the reference date and the book's title in row 1, the
// headings in row 4, from row 6 one row per document of `soubor` in its
// order and under its filter, then two rows down the totals as formulas.
// Columns A to O in Arial Narrow 8; texts (blocks, variable symbols,
// dates written as dd.mm.yyyy after two blanks) are always text cells.

#include <filesystem>

#include "ledger/book_conditions.h"
#include "runtime/db/table.h"
#include "runtime/shared_values.h"
#include "runtime/spreadsheet.h"

namespace obr::ledger {

inline constexpr int kBookSheetFirstRow = 6;

// `received` by `qprivy` "P"; Czech texts when `qmutace` is "C" (or not
// set), English otherwise. The work table is left past its last row.
WriteResult writeInvoiceBookSheet(db::Table& soubor, const SharedValues& v, const std::filesystem::path& file);

}  // namespace obr::ledger
