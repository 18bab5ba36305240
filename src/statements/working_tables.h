#pragma once
// The working line tables of the statements: while the statements run, the
// firm's VROZ, VROZHIST, VZZ and VZZHIST are open exclusively and without
// buffering, so every change is written at once and only one user works on
// a firm's statements at a time.

#include <functional>
#include <span>
#include <string>

#include "runtime/db/error.h"
#include "runtime/session.h"

namespace obr::statements {

inline constexpr const char* kBalanceSheetAlias = "u2rozvcwq";
inline constexpr const char* kProfitAndLossAlias = "u2ziskcwq";
inline constexpr const char* kBalanceSheetHistoryAlias = "u2rozvctq";
inline constexpr const char* kProfitAndLossHistoryAlias = "u2ziskctq";

struct WorkingTable {
  const char* table;      // the catalogue's name
  const char* alias;      // the work area
  const char* activeTag;  // the order it is left in; "" none
};

// In the order they are opened.
std::span<const WorkingTable> workingTables();

// Told that another user holds a table the step needs, with the work area
// it was wanted under: true to try the step again.
using HeldHandler = std::function<bool(const db::DbError&, const std::string& alias)>;

// Opens the working tables one after another, each closed first when open,
// exclusively and unbuffered, with the catalogue's tags built anew and the
// history tags active. A table another user holds goes to `held`; when it
// gives up, false, and none of them is left open. Other errors are thrown,
// likewise leaving none open.
bool openWorkingTables(Session& s, const HeldHandler& held);

// Closes whichever of them is open.
void closeWorkingTables(Session& s);

// `datod` and `datdo` from the accounting period `QUCOBDOD`, `QUCOBDDO`;
// `mrok` the year of `datod` and `mirok` the year before, as 4 characters.
void setStatementPeriod(SharedValues& v);

}  // namespace obr::statements
