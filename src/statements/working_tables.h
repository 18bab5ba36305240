#pragma once
// The working line tables of the statements: while the statements run, the
// firm's VROZ, VROZHIST, VZZ and VZZHIST are open exclusively and without
// buffering, so every change is written at once and only one user works on
// a firm's statements at a time.

#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "runtime/date.h"
#include "runtime/db/error.h"
#include "runtime/session.h"
#include "statements/statement_sums.h"

namespace obr::statements {

inline constexpr const char* kBalanceSheetAlias = "u2rozvcwq";
inline constexpr const char* kProfitAndLossAlias = "u2ziskcwq";
inline constexpr const char* kBalanceSheetHistoryAlias = "u2rozvctq";
inline constexpr const char* kProfitAndLossHistoryAlias = "u2ziskctq";

struct WorkingTable {
  const char* table;      // the catalogue's name, whose columns and tags it has
  const char* alias;      // the work area
  const char* activeTag;  // the order it is left in; "" none
  const char* file = "";  // the file in the firm folder; "" the catalogue's
};

// The earlier layout (SumLayout::Older) keeps its own line tables in the
// firm folder, each a file named as its work area (u2rozvcwq.dbf, ...) with
// the columns and tags of the current layout's table of that work area.
// In the order they are opened.
std::span<const WorkingTable> workingTables(SumLayout layout = SumLayout::Current);

// The file of a working table in the firm folder (found without regard to
// letter case).
std::filesystem::path workingTableFile(Session& s, const WorkingTable& w);

// The message naming the first of the layout's tables the firm folder
// lacks; empty when it has them all. The current layout's tables come with
// the firm; the earlier layout's may be missing.
std::string missingWorkingTable(Session& s, SumLayout layout);

// Told that another user holds a table the step needs, with the work area
// it was wanted under: true to try the step again.
using HeldHandler = std::function<bool(const db::DbError&, const std::string& alias)>;

// Opens the working tables one after another, each closed first when open,
// exclusively and unbuffered, with the catalogue's tags built anew and the
// history tags active. A table another user holds goes to `held`; when it
// gives up, false, and none of them is left open. Other errors are thrown,
// likewise leaving none open.
bool openWorkingTables(Session& s, const HeldHandler& held, SumLayout layout = SumLayout::Current);

// Closes whichever of them is open.
void closeWorkingTables(Session& s, SumLayout layout = SumLayout::Current);

// `datod` and `datdo` from the accounting period `QUCOBDOD`, `QUCOBDDO`;
// `mrok` the year of `datod` and `mirok` the year before, as 4 characters.
void setStatementPeriod(SharedValues& v);

// The earlier layout's statement year from `qqrok`, the calendar year the
// program was started in: its last two characters, when the first is a
// digit, as 19xx for a 9 and 20xx otherwise; else the calendar year of
// `today`. `mrok`, `mirok` the year and the year before as 4 characters,
// `datod` 1 January and `datdo` 31 December of it.
void setOlderStatementPeriod(SharedValues& v, Date today);

}  // namespace obr::statements
