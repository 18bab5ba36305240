#pragma once
// The spreadsheets of the earlier profit and loss screens: the work table
// `qpraso` by centre and account, and a selection of journal lines with
// their debit and credit amounts.

#include <filesystem>

#include "runtime/db/table.h"
#include "runtime/shared_values.h"
#include "runtime/spreadsheet.h"

namespace obr::earlier::outputs {

// The sheet the screens' "Excel" leaves the user with, and the message
// that waits for a key before the program goes on.
inline const std::string kSheetClosing = "Po stisku klávesy se ukončí excel a program bude pokračovat.";

// The work table from its top: "CELKOVÝ HOSPODÁŘSKÝ VÝSLEDEK", the date, the
// headings, a row per table row (the account as text), two empty rows after
// each run's "=6+5", and the totals `qnakl`, `qvyko`, `ccelkem`.
WriteResult writeProfitLossSheet(db::Table& qpraso, const SharedValues& v, const std::filesystem::path& file);

// The journal lines `denika` from their top, with the class totals `qnakl`,
// `qvyko` and the result `ccelkem`.
WriteResult writeJournalLinesSheet(db::Table& denika, const SharedValues& v, const std::filesystem::path& file);

}  // namespace obr::earlier::outputs
