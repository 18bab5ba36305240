#pragma once
// Profit and loss from the chart of accounts whose turnover columns the
// journal summation has just filled: the cost and the revenue accounts with
// their final balances, the totals and the result, stored on the result
// account "710." of the chart and written into the work table `qpraso` that
// the profit and loss screen lists and its detail reads.

#include <filesystem>
#include <string>
#include <vector>

#include "outputs/output_conditions.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::outputs {

struct ProfitLossOptions {
  ChartSelection chart;
  bool analytic = true;     // one line per account; otherwise by groups of accounts
  int groupLength = 3;      // `qsyn`: 3 synthetic accounts, 2 account groups
  bool period = false;      // opening balances left out
  bool nonZeroOnly = false;  // the analytic listing leaves out accounts of amount 0
  Date from, to;
  bool dailyOpening = false;  // a login of the daily-opening rule: 551.00 opens by the days of the period
  int qmain = 0;
  std::string language;  // `qmutace`: "E" English names, "D" German, otherwise Czech
};

// From `anal`, `qsyn`, `oddo`, `nenulo`, `datod`, `datdo`, `qmutace`,
// `qloginjm` (against the login list `QDENNIPOC`) and the chart selection.
ProfitLossOptions readProfitLossOptions(const SharedValues& v, int qmain);

struct ProfitLossEntry {
  std::string account;  // the account, or the prefix of its group
  std::string name;
  Decimal amount;
};

struct ProfitLoss {
  std::vector<ProfitLossEntry> costs, revenues;
  Decimal costTotal, revenueTotal;
  Decimal result() const { return revenueTotal - costTotal; }  // positive: profit
};

// The lists over the chart rows the selection admits, in account order.
// The chart's narrowing and row are kept.
ProfitLoss listProfitLoss(db::Table& rozvrh, const ProfitLossOptions& options);

// Two lists over the chart rows `rows` admits (all when empty), in account
// order: the rows whose kind `isLeft` takes and those `isRight` takes, one
// line per account or by groups as the options say, each with its final
// balance. `profitLossRules`: the opening of the first row of a group at
// dravoten and the daily opening of 551.00.
ProfitLoss listSides(db::Table& rozvrh, const ProfitLossOptions& options, const db::Predicate& rows,
                     bool (*isLeft)(std::string_view), bool (*isRight)(std::string_view), bool profitLossRules);

// "710." followed by zeros: as many as the chart's account field is wide
// less eight ("710.00" for ten characters), three at the customer ivb.
std::string resultAccount(const db::Table& rozvrh, int qmain);

// The result account made when missing: "Výsledek hospodaření" ("Result of
// economy" in English) with a blank kind, tax flag and side, so that it never
// enters the lists of profit and loss or of the balance sheet.
void prepareResultAccount(db::Table& rozvrh, const ProfitLossOptions& options);
// The result in the result account's `dal` (at ivb also `pzustatek`), and
// every changed chart row saved in one commit that forces nothing; its
// outcome (a failed one leaves the rows pending).
[[nodiscard]] db::CommitResult storeResult(db::Table& rozvrh, const Decimal& result, const ProfitLossOptions& options);

// The whole computation: the result account made when missing (blank kind,
// tax flag and side, named for the language), the lists, the result in the
// result account's `dal` (at ivb also its `pzustatek`), every changed chart
// row saved in one commit that forces nothing (one that fails, a row another
// user saved meanwhile say, throws db::DbError with the chart selected, its
// rows still in this user's buffer), and the work table written and left open and current under the alias `qpraso`
// (its file name in the shared value `qpraso`), with `qnakl`, `qvyko`,
// `ccelkem` and `qnadpzis` set.
ProfitLoss computeProfitLoss(Session& s, db::Table& rozvrh, const ProfitLossOptions& options,
                             const std::filesystem::path& folder);

// The work table `qpraso` of two lists side by side (row k: entry k of
// each), left open and selected under its alias, its file name in the shared
// value `qpraso`; group-code columns `uctns`/`uctvs` when asked.
db::Table& writeSidesTable(Session& s, const std::filesystem::path& folder, const std::vector<ProfitLossEntry>& left,
                           const std::vector<ProfitLossEntry>& right, int accountWidth, bool groupCodes);

// The work table's account columns are as wide as the chart's account, so
// a long analytic account is never cut.
db::Table& writeProfitLossTable(Session& s, const std::filesystem::path& folder, const ProfitLoss& pl,
                                int accountWidth, bool groupCodes);

// ---- consolidation by the parent group's accounts -------------------------

// Every row's cost and revenue account looked up in the chart (its first
// nine characters equal to the row's account); its group code `sa7` goes
// into `uctns`/`uctvs` (a missing code is told and waited for, the row joins
// the blank code). The cost groups and the revenue groups, each in ascending
// code order with its sum, side by side in a new work table left open under
// the alias `qpraso1` (name in `qpraso1`); `qnakl`, `qvyko`, `ccelkem` its
// totals (`qakti`, `qpasi` for the balance sheet) and `qnadp` "Dle účtů
// Velmont - konsolidace". The codes written into `qpraso` are stored; a
// commit that fails throws db::DbError.
struct ConsolidationTotals {
  std::string left = "qnakl", right = "qvyko", difference = "ccelkem";  // difference: none when empty
};
db::Table& consolidateByGroupCodes(Session& s, db::Table& rozvrh, db::Table& qpraso,
                                   const std::filesystem::path& folder, const ConsolidationTotals& totals = {});

// The logins the consolidation print is for: those of the list `QKONSOLID`.
bool mayPrintConsolidation(const SharedValues& v);

}  // namespace obr::outputs
