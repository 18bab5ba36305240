#pragma once
// The sums of the oldest statement layout, whose sum lines and formulas are
// fixed here rather than stored in the line tables. Record position n holds
// line n. The statement kind is `qdrvyka`:
//   1 abbreviated profit and loss (`u2ziskzw`, exactly 47 lines),
//   2 full profit and loss (`u2ziskcw`, exactly 62 lines),
//   3 abbreviated balance sheet (`u2rozvzw`, at least 54 lines),
//   4 full balance sheet (the selected table, at least 61 lines).
// The profit and loss sums its total column; the balance sheet sums its two
// component columns apart and writes their sum into the total column. Every
// sum line is computed in a fixed order over the values as they stand, the
// earlier sums included; then the check line takes the sum of all lines
// before it, sum lines included. Nothing is rounded: the sums are in the
// units of the columns given. The profit and loss also sets the comparison
// values `sledo1` and `minul1` from `sledo` and `minul` of its result line
// (45, respectively 60).
//
// A table of another size than its kind reads, a column it lacks, or a
// table not open stop the run with a message; nothing is written then.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/session.h"

namespace obr::statements {

inline constexpr const char* kOldestAbbreviatedProfitAndLossAlias = "u2ziskzw";
inline constexpr const char* kOldestProfitAndLossAlias = "u2ziskcw";
inline constexpr const char* kOldestAbbreviatedBalanceSheetAlias = "u2rozvzw";

// One fixed sum: the line and its terms, each a line with its sign.
struct FixedSum {
  int line = 0;
  std::vector<std::pair<int, int>> terms;  // (sign, line)
};

// The fixed sums of a kind in their order of computation, the check line
// last; nothing for a kind without sums.
std::vector<FixedSum> fixedSums(int kind);

struct FixedSumsOutcome {
  bool done = false;
  std::string message;  // why not, as shown to the user; empty for a kind without sums
};

// Recomputes the statement `qdrvyka` names. The caller has selected the
// kind's table in record order without a filter (kind 3 selects its own);
// afterwards the table stands on the caller's line again.
FixedSumsOutcome eisumvyk(Session& s, std::string_view total, std::string_view first, std::string_view second);

// The same arguments; only kind 4 does anything: it moves the selected
// table to its first line.
void eisumvykq(Session& s, std::string_view total, std::string_view first, std::string_view second);

}  // namespace obr::statements
