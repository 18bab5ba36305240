#pragma once
// The account turnovers: for every account of the chart the balance at the
// start of a period, the period's debit and credit turnovers and the
// balance at its end, summed from the journal, listed analytically (with
// synthetic and class totals and the line "6-5") or synthetically, with the
// period's journal rows behind each account on request.
//
// Three steps, each usable on its own:
//   sumTurnovers    one pass over the journal into the chart's scratch
//                   columns `md`, `dal`, `pzustatek` (the chart's buffer)
//                   and into TurnoverSums;
//   listTurnovers   the lines of the listing, from TurnoverSums alone;
//   writeTurnoverTable  the lines into the work table `qpraso`.
// The selection of the listing (classes, analytic code) only chooses what
// is listed: the chart itself is never narrowed.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "outputs/customers.h"
#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"
#include "runtime/shared_values.h"
#include "runtime/spreadsheet.h"

namespace obr::outputs {

struct TurnoverConditions {
  Date from;            // empty: from the journal's beginning
  Date to;
  std::string centre;   // empty: every centre; otherwise the rows of exactly this centre
  std::string text;     // trimmed; the journal text contains it, letter case ignored; empty: any
  bool analytic = true;       // `Qanal` 1; otherwise the synthetic listing
  bool nonZero = true;        // `Qnenulo` 1
  bool detail = false;        // `Qdetail` 2: the journal rows behind each entry
  bool resultOnly = true;     // `Qanalvys` 2: only classes 5 and 6
  std::string analyticCode;   // `Qanaluc`; beginning with "XX": any
  bool englishCaptions = false;  // `Qmutace` "E": the total lines in English
  bool englishNames = false;     // the accounts' English names (`nazeve`)
};

// From `datod`, `datdo`, `qstredi`, `Qretez`, `Qanal`, `Qnenulo`, `Qdetail`
// (1 when never chosen), `Qanalvys`, `Qanaluc` and `Qmutace`.
TurnoverConditions readTurnoverConditions(const SharedValues& v);

// One chart account as the summation leaves it: `opening` is `pzustatek`,
// the balance at the period start on the account's own side.
struct ChartTurnover {
  std::string account;  // trimmed right
  std::string kind;     // trimmed
  std::string name;
  Decimal opening, debit, credit;
};

// A period row of the journal (kept with detail), in journal order.
struct PeriodRow {
  std::string debit, credit;  // accounts, trimmed right
  std::string text;           // `popis`
  Decimal amount;
};

struct TurnoverSums {
  std::vector<ChartTurnover> chart;  // the whole chart in account order
  std::vector<PeriodRow> period;     // with detail only
};

// The summation. The chart's `md`, `dal` and `pzustatek` of every row are
// set in its buffer (not saved). An account the chart lacks is asked about
// ("Účet " + account + " není v účtovém rozvrhu, nebude započítán",
// "Kontrola účtů", OK/Cancel) once per account and set, with detail once
// per journal row: OK leaves that amount out; Cancel takes the chart's
// pending changes back and gives nothing, so no partial sums are listed.
std::optional<TurnoverSums> sumTurnovers(Session& s, db::Table& rozvrh, db::Table& denik, const TurnoverConditions& c);

enum class TurnoverLineKind { Account, Synthetic, JournalRow, SyntheticTotal, ClassTotal, Profit };

struct TurnoverLine {
  TurnoverLineKind kind;
  std::string account;  // `uctn`
  std::string name;     // `nazn`, at most 30 characters
  Decimal opening, debit, credit, closing;
};

// Whether an account is listed under the class and analytic-code selection.
bool turnoverAccountSelected(const TurnoverConditions& c, std::string_view account, int accountWidth);

// The lines of the listing in order. In the analytic listing every balance
// reads debit minus credit; in the synthetic one each account's balances
// read on its own side. Kinds A, N, 1 are debit-side, P, V, 2 credit-side;
// other kinds are left out.
std::vector<TurnoverLine> listTurnovers(const TurnoverSums& sums, const TurnoverConditions& c, int accountWidth);

// The work table `qpraso` (its file name in the shared value `qpraso`) in
// `folder`: `uctn` of the account width, `nazn` 30, `pocan`, `mdcan`,
// `dalcan`, `kocan` 15,2; no index; open, current, on its first line. A
// table left open under that alias is closed (and so erased) first.
db::Table& writeTurnoverTable(Session& s, const std::filesystem::path& folder, const std::vector<TurnoverLine>& lines,
                              int accountWidth);

// The first chart account in account order when its trimmed text is
// shorter than five characters (a chart defined wrongly).
std::optional<std::string> malformedFirstAccount(db::Table& rozvrh);
std::string malformedAccountMessage(const std::string& account);

// The print heading `qnadp` in the print language `qjazyk`.
std::string turnoverHeading(const SharedValues& v);

// Whether the work table shows only the lines with a turnover: with a
// search text, and at the installation that keeps its centres apart
// (customer 91, kCustomerLomdar) when a centre was chosen.
bool onlyLinesWithTurnover(const TurnoverConditions& c, int qmain);
void showOnlyLinesWithTurnover(db::Table& qpraso);

// For the installation that keeps the turnovers (customer 14): each chart
// account equal to a line's `uctn` gets `pzustatek` = `kocan`, line by line
// (so an account ends with its own line's closing), then every changed
// chart row is committed. The commit's result is returned; a failed commit
// keeps the changes buffered for the error handler to overwrite or revert.
db::CommitResult storeTurnoverClosings(db::Table& rozvrh, db::Table& qpraso);

// The sheet of the listing, from the work table's first visible line. With
// `withTotals` false ("Excel"): in an analytic listing only the lines whose
// `uctn` has a fifth character (accounts and journal rows), English texts
// when `qmutace` is "E". With `withTotals` ("Excel se sum"): every line,
// always the Czech texts. The table is left on its first line.
WriteResult writeTurnoverWorkbook(db::Table& qpraso, const SharedValues& v, bool withTotals,
                                  const std::filesystem::path& file);

}  // namespace obr::outputs
