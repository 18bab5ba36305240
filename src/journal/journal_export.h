#pragma once
// The journal screen's "Excel": the rows its filter shows, in its order, as
// a workbook of one sheet.
//
// Layout: A1 "Účetní deník"; D2 "K datumu:   " and the date `datdo`; row 4
// the headings "Datum", "Dok.", "Číslo", "Účel", "Částka", "Md", "Dal",
// "Středisko", "Var.symbol"; from row 6 one row per journal row: the date
// (centred, "d/m/yyyy", an empty date left empty), the kind, the number
// without its alignment blanks, the text, the amount ("#0.00"), the debit
// and credit accounts as texts (format "@", centred), the centre and the
// variable symbol; then one empty row and "Částka celkem" with the sum of
// the amounts ("#0.00"). Rows 1 and 4 are bold, A1 is selected, and the
// columns A to I are 12, 4, 8, 35, 15, 9, 9, 9 and 10 characters wide.
// Texts are written without the blanks that pad their fields.

#include <cstddef>
#include <filesystem>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/spreadsheet.h"

namespace obr::journal {

inline constexpr int kExportFirstRow = 6;

struct JournalSheet {
  WriteResult written;
  std::size_t rows = 0;  // journal rows written
  Decimal total;         // the sum of their amounts
};

// Writes the journal's visible rows into the workbook file (replaced when
// it exists). The journal is left on its first row, as the export goes
// through it from there.
JournalSheet writeJournalWorkbook(db::Table& denik, Date datdo, const std::filesystem::path& file);

}  // namespace obr::journal
