#pragma once
// The partner ledger on the screen as a workbook of one sheet ("Excel" of
// the ledger screens): the as-of date and the title in row 1, the chosen
// blocks in row 3, two lines of headings in rows 4 and 5, from row 7 one
// row per line of `soubor` in its order and under its filter, the labels
// of the sums two rows below the last and the sums as formulas two rows
// further. Columns A to M in Arial Narrow 8.
//
// The maker's installation (`qmain` 99) keeps columns K to M free for the
// reminders' notes; a ledger that keeps the blocks apart (`celfir` false)
// writes each line's block into column A.

#include <filesystem>

#include "runtime/db/table.h"
#include "runtime/shared_values.h"
#include "runtime/spreadsheet.h"

namespace obr::ledger {

inline constexpr int kLedgerSheetFirstRow = 7;

// Customers by `qprivy` "V", suppliers otherwise; English when `qmutace` is
// "E". The work table is left past its last row.
WriteResult writePartnerLedgerSheet(db::Table& soubor, const SharedValues& v, const std::filesystem::path& file);

}  // namespace obr::ledger
