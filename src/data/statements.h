#pragma once
// The statement line tables of a firm folder (the balance sheet and the
// profit and loss in full and abbreviated layouts, their kept copies, and the
// saved statement "VYKAZ.ROZ"): their rows are the statutory lines and come
// with the template folder, so the firm opening copies a missing one from
// there, and the structure upgrade keeps their columns and a few of their
// lines up to date.

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/db/table.h"

namespace obr::data {

// The statement tables a firm folder must hold (file stems).
const std::vector<std::string>& statementTables();
// The saved balance sheet of the firm folder, a table with its own extension.
inline constexpr const char* kSavedBalanceSheet = "VYKAZ.ROZ";

// Copies from the template folder every file (table, memo and index) of a
// statement table the firm folder lacks, and of a line table (VROZ, VZZ,
// VROZZ, VZZZ) that holds no line where the template's does (a firm made
// before the lines came with the template); likewise each file of the
// default pair "VYKAZ.ROZ" / "VYKAZ.ZIS" that is missing or holds no line.
// Returns the stems copied, the pair's files by name.
std::vector<std::string> copyMissingStatements(const std::filesystem::path& firm,
                                               const std::filesystem::path& templateFolder);

// Whether the statements of the firm folder need the structure upgrade: a
// statement table (or the saved balance sheet, when there is one) lacks the
// date column `kdatu`, the balance sheet's line "120" has another gross
// account list than the upgrade writes, or its line "099" still holds the
// result formula that added the advance on the profit share (line "100")
// instead of taking it away. Tables that are missing are not counted. Reads
// only.
bool statementsNeedUpgrade(const std::filesystem::path& firm);

// The upgrade's rewrites of the balance-sheet lines of an open table (VROZ or
// the saved balance sheet): the gross account list of line "120" and the sum
// formula of line "099". A line the table lacks is left alone; a line that
// already holds the text is not written. Returns how many lines it changed.
int upgradeBalanceSheetLines(db::Table& t);

}  // namespace obr::data
