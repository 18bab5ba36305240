#pragma once
// Filling the statement lines from the chart of accounts and the journal:
// every line that is not a sum line gets, in whole crowns, the balances of
// the accounts its lists name, for the period (from the current year's
// folder) and for the previous period (from the previous year's data folder
// `qqcestam`); the chart accounts with a balance that no list covers go to
// the unassigned-account list.
//
// Nothing is written before every summary has run: when the user cancels
// the question about an account the chart lacks, the lines and the list
// stay as they were and a message says the fill was stopped.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "outputs/account_sides.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::statements {

// One account of a chart after its journal summary.
struct ChartAccount {
  std::string account;  // as stored
  std::string kind;     // `druh`, trimmed
  Decimal opening, debit, credit;
};

// The accounts of a chart in its account order, looked up by the leading
// part of their numbers.
class ChartBalances {
 public:
  explicit ChartBalances(std::vector<ChartAccount> inAccountOrder);
  // The live rows of the chart, in the order of its account tag.
  static ChartBalances read(db::Table& rozvrh);
  const std::vector<ChartAccount>& accounts() const { return rows_; }

  // What one list entry (as written between two ";") amounts to: nothing
  // when no account's trimmed number begins with the trimmed entry or the
  // first such account has no debit or credit kind; else the side of that
  // account's kind and the balance of the accounts whose number begins with
  // the entry on that side (opening balances and turnovers; blank kinds
  // count on the credit side), or the credit turnover alone for an entry
  // beginning with "710", rounded to whole crowns.
  struct Amount {
    outputs::Growth side;
    Decimal amount;
  };
  std::optional<Amount> entry(std::string_view entry) const;

 private:
  std::vector<ChartAccount> rows_;
  std::vector<std::string> trimmed_;
  std::vector<std::size_t> byStored_, byTrimmed_;
};

// Which way a line shows its accounts' balances: a profit-and-loss line
// each entry as it comes, an asset line the net debit balance, a
// liabilities line the net credit balance.
enum class LineSide { ProfitAndLoss, Asset, Liabilities };

// The sum of the list's entries, each with its sign for the line.
Decimal listAmount(const ChartBalances& chart, std::string_view list, LineSide side);

// An account with a balance that no list covers.
struct Unassigned {
  std::string uctyn;  // the period mark "S" or "M" and the account, 7 characters at most
  Decimal balance;
  bool operator==(const Unassigned&) const = default;
};

// The accounts of debit or credit kind with a balance whose first three
// characters occur nowhere in `lists` (letter case ignored), in account order.
std::vector<Unassigned> eiuckont(const ChartBalances& chart, std::string_view lists, char mark);

// The text the check searches: the trimmed `tbrutto`, `tkorekce` and
// `tnetto` of every balance-sheet line, then the trimmed `tsledo` of every
// profit-and-loss line, of the open working tables.
std::string allLists(Session& s);

// The unassigned-account list `Qpraso`: a new empty work table (`uctyn`
// C(7), `pocetn` N(15,2)) in the firm folder under a generated name, kept in
// the shared value `qpraso`, erased when it is closed; one open before is
// closed first.
inline constexpr const char* kUnassignedAlias = "Qpraso";
db::Table& openUnassignedList(Session& s);

struct FillOutcome {
  bool done = false;
  std::string message;  // why not, as shown to the user
};

// The fill of the statement `qdrvyka` names (1, 2 profit and loss; 3, 4 the
// balance sheet) for the period `datod`..`datdo` in the working tables:
// the current year's journal over the period's months and the previous
// year's whole journal from `qqcestam` (no previous year when it is empty or
// lacks "ROZVRH.dbf" or "DENIK.dbf"); the profit and loss runs the check for
// unassigned accounts for both years, the balance sheet corrects the lines
// that may only be positive ("063", "137", "064", "138") and carries an
// overdraft on line "073" to line "127". Afterwards the current year's chart
// and journal are open as `rozvrh` and `denik`, the journal without filter.
FillOutcome e17vyknapl(Session& s);

// The same for the earlier layout: both years summed over their months up to
// the month of `datdo`, consolidated over the group's firms while
// `centralni` is set, and no line corrected.
FillOutcome eivyknapq(Session& s);

// The unassigned-account list rebuilt for one period against the account
// lists as they now stand: `period` "S" the period under review (the
// current year's chart over the period's months), "M" the previous one
// (the chart in `qqcestam`; none there leaves that period without
// entries). The list's rows of the other period stay; the charts' work
// columns are summed as the fill sums them; nothing else changes. `kind`
// is the statement layout, "N" the full one (the only one there is). A
// cancelled summary changes nothing.
FillOutcome eiuckontq(Session& s, std::string_view kind, std::string_view period);

inline const std::string kFillStopped =
    "Plnění výkazu bylo přerušeno, řádky výkazu a seznam nezařazených účtů zůstaly beze změny.";

}  // namespace obr::statements
