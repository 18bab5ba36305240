#pragma once
// The sums of a statement. A sum line (`sumrad`) takes its value from its
// formula (`text4`, see line_formula.h) over one value column of the other
// lines; the sum lines are evaluated in the order of `cvyps`, each result
// written into the column at once, so a formula sees the new value of every
// sum line evaluated before it and the old value of one evaluated after it.
// Then every thousands column of the statement is derived again from its
// crowns column, line by line, and the comparison values of the two
// statements' results (`sledo1`, `minul1`, `netto1`, `mnetto1`, in
// thousands) are refreshed.
//
// The statement kind is `qdrvyka`: 1 abbreviated and 2 full profit and
// loss, 3 abbreviated and 4 full balance sheet. The current layout sums
// the full kinds (result lines 55 and 99), the earlier layout all four
// (result lines 40, 60, 19 and 84; of the abbreviated balance sheet only
// the first 25 lines take part). Any other kind changes nothing.
//
// Before anything is written every formula is checked: one that is not made
// of e[n] terms, or names a line outside the summed lines, and a table
// shorter than its result line stop the run with a message naming the line
// and its formula; the lines and the comparison values stay as they were.

#include <string>
#include <string_view>

#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::statements {

// The abbreviated line tables as the earlier layout sums them.
inline constexpr const char* kAbbreviatedProfitAndLossAlias = "u2ziskzwq";
inline constexpr const char* kAbbreviatedBalanceSheetAlias = "u2rozvzwq";

// Whole crowns shown in whole thousands, halves away from zero.
Decimal thousands(const Decimal& crowns);

enum class SumLayout { Current, Older };

struct SumsOutcome {
  bool done = false;
  std::string message;  // why not, as shown to the user; empty for a kind that has no sums
};

// Sums `column` of the statement `qdrvyka` names, in the line table of that
// kind. The current layout takes a crowns column of the statement (profit
// and loss `csledo`, `cminul`; balance sheet `cbrutto`, `ckorekce`,
// `cnetto`, `cmbrutto`, `cmkorekce`, `cmnetto`); the earlier one also its
// thousands columns, whose sums the derived thousands then replace. Letter
// case does not matter. The table is left selected with the filter it had,
// the profit and loss in the order `zcvyps` (where it has that tag) and the
// balance sheet in record order, on the caller's line: a profit-and-loss
// caller beyond line 61 (abbreviated earlier layout: 41) is left on the
// result line.
SumsOutcome sumStatement(Session& s, SumLayout layout, std::string_view column);

inline SumsOutcome e17sumavyk(Session& s, std::string_view column) {
  return sumStatement(s, SumLayout::Current, column);
}
inline SumsOutcome eisumaq(Session& s, std::string_view column) { return sumStatement(s, SumLayout::Older, column); }

// The thousands of both current statements derived again and the four
// comparison values refreshed: each table is left without a filter, in its
// order, on its line.
SumsOutcome e17suvyk(Session& s);

// The earlier layout's re-sum of both full statements: the profit and loss
// on `sledo`, the balance sheet on `brutto`, `korekce` and `netto`, each
// without its filter, which leaves every crowns column as it was and every
// thousands column derived from it. The profit and loss is left on line 60,
// the balance sheet on line 84 and selected, `qdrvyka` 4. Stops at the
// first run that fails.
SumsOutcome eisumpq(Session& s);

}  // namespace obr::statements
