#pragma once
// Two sheets of the partner ledger written cell by cell, in the current
// order and under the filter of their work table, from its first row:
//
// - the ledger with the overdue amount in eight bands (telvac's "Excel" of
//   the ledger screens, over `soubor`): headings in rows 1 to 5, one row a
//   line from row 7, the labels of the sums two rows below the last line and
//   the sums as formulas two rows further;
// - one partner's invoices (the partner detail's "Excel", over `soubor1`):
//   headings in rows 1 and 4, one row an invoice from row 6, the sums one row
//   below the last.
//
// Dates go in as the text dd.mm.yyyy; neither sheet changes a table.

#include <filesystem>

#include "runtime/db/table.h"
#include "runtime/shared_values.h"
#include "runtime/spreadsheet.h"

namespace obr::ledger {

inline constexpr int kAgedSheetFirstRow = 7;
inline constexpr int kInvoicesSheetFirstRow = 6;

// Customers by `qprivy` "V", suppliers otherwise; the blocks chosen
// (`qciucd`) in row 3; each line's block in column A only while the ledger
// keeps the blocks apart (`celfir` false).
WriteResult writeAgedLedgerSheet(db::Table& soubor, const SharedValues& v, const std::filesystem::path& file);

// Received invoices by `qprivy` "P", issued otherwise; Czech texts when
// `qmutace` is "C", English for any other language.
WriteResult writePartnerInvoicesSheet(db::Table& soubor1, const SharedValues& v, const std::filesystem::path& file);

}  // namespace obr::ledger
