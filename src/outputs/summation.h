#pragma once
// The journal summed into the turnover columns of the chart of accounts,
// before profit and loss and the balance sheet are computed.
//
// For every account the selected journal rows debiting it go into the
// chart's `md` and those crediting it into `dal`, in the chart's buffer (the
// computation stores them with its result). The journal is reduced to one
// total per account and side in one pass first, so the chart is touched
// once per account, whatever the number of rows. The journal is only read:
// its filter, order, key range and row stay as they were.

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "outputs/output_conditions.h"
#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::outputs {

// One total per account (as stored in the journal) of one side.
struct SideTotals {
  std::map<std::string, Decimal> debit, credit;
};

// The totals of the journal's rows for which `selected` holds (every row
// when it is empty); deleted rows never count.
SideTotals journalTotals(db::Table& denik, const db::Predicate& selected);
// Adds the totals of another journal (a member firm's) to these.
void addTotals(SideTotals& into, const SideTotals& more);

enum class SumOutcome { Done, Cancelled };

// A firm folder of the firm list (`qdirfir` as stored) inside the root;
// nothing for one that would lead out of it.
std::optional<std::filesystem::path> memberFolder(const std::string& root, const std::string& stored);

// Sets `md` and `dal` of every chart row to 0 and adds the totals, debit
// side first, in ascending account order. An account the chart lacks is
// asked about once per side ("Účet " + account + " není v účtovém rozvrhu,
// nebude započítán", "Kontrola účtů", OK/Cancel): OK leaves it out. Cancel
// takes the chart's pending changes back and returns Cancelled, so nothing
// partial is ever computed or stored.
SumOutcome postTotals(Session& s, db::Table& rozvrh, const SideTotals& totals);

// The ordinary summation of the firm's journal, with the transient message
// " Provádím sumarizaci deníku, prosím, čekejte... " while it runs.
SumOutcome sumJournal(Session& s, db::Table& rozvrh, db::Table& denik, const JournalSelection& selection);

// The consolidation ("Kumulace firem"): the journals of every firm of the
// firm list `U2USER` of `qroot` whose group mark `qoznfir` is the current
// firm's (`qdirfir`), the current firm included, each read only and with
// the same selection; a firm folder outside the root, or one without a
// journal, is named in a message and passed over. The current firm's journal
// stays as it was.
SumOutcome sumConsolidated(Session& s, db::Table& rozvrh, db::Table& denik, const JournalSelection& selection);

}  // namespace obr::outputs
