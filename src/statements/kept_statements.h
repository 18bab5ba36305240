#pragma once
// The older statements' conditions: the year of the statements listed, the
// statements kept by name (`ucel`) and year (`rok`) in the history tables,
// and the full statement kept in two month files of the firm folder.
//
// A kept statement whose name, trimmed and upper-cased, begins with "VZOR"
// is a template and is never deleted.

#include <string>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/session.h"

namespace obr::statements {

// The history tables of a kind (1 abbreviated, 2 full) under the aliases the
// conditions forms expect: the entry's (`u2ziskztq`, ...) or the oldest
// layout's (`u2ziskzt`, ...). Nothing for another kind.
struct HistoryTables {
  const char* profitLoss = nullptr;
  const char* balanceSheet = nullptr;
  const char* order = nullptr;  // of the profit-and-loss table
};
HistoryTables historyTables(int kind, bool oldest);


// Opens the history tables of the kind (1 or 2) under the aliases the conditions
// forms expect, those not open yet, from the firm folder: the entry's full
// tables are the firm's VZZHIST and VROZHIST, the others files named as
// their alias, each with the columns and tags of its kind's catalogue table.
// A missing file: a message naming it, and none of them is opened.
std::string openHistoryTables(Session& s, int kind, bool oldest);

// `mrok` the year of `end`, `mirok` the year before, as 4-character texts.
void setYearsFromEnd(SharedValues& v, Date end);

// The year before a 4-character year text, as 4 characters.
std::string yearBefore(const std::string& year);

// The rows of a history table whose `rok` equals `mrok` as it stands when
// each row is tested, so the filter follows later changes of `mrok`.
db::Predicate keptYearFilter(Session& s, const db::Table& t);

// The current row of the profit-and-loss history table chosen: `nazformnov`,
// `nazform`, `mucel` its name, `mrok` its year, `mirok` the year before;
// then the table is filtered to `mrok` again.
void chooseKeptStatement(Session& s, db::Table& profitLoss);

// Deletes the statement on the current row of the profit-and-loss history
// table, with no question: from both tables the first row of its name and
// year and the first of its name and the year before (rows compared on the
// name as stored and the year). A template deletes nothing. Either way the
// profit-and-loss table is selected, filtered to `mrok` and on its first
// row. The message when the deletion could not be stored; empty otherwise.
std::string deleteKeptStatement(Session& s, const HistoryTables& tables);

// The month files of the full statement: "R" (balance sheet) and "Z"
// (profit and loss) followed by `Qmnazev` trimmed, `Qmrok`, `qmesic` and
// ".DBF", looked up in the firm folder only. Both are read first; then the
// lines of `u2rozvcwq` and `u2ziskcwq` are replaced by theirs, line n from
// record n, columns matched by name, each table whole or not at all (the
// tables are opened from the firm folder when they are not open). A name
// holding a path separator or "..", a missing or unreadable file: a message
// naming it, and nothing changes. The message; empty when loaded.
std::string loadMonthFiles(Session& s);

}  // namespace obr::statements
