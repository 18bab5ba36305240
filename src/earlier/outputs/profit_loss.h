#pragma once
// The earlier profit and loss of the firm: the journal summed into the
// chart's turnover columns (u2sumdeb), the chart's turnovers turned into
// the work table `qpraso` of cost and revenue accounts with their totals
// and the result (u2vypovb), and the centre mask of its date and centre
// dialog.
//
// The conditions are values compared with the rows' fields (the outputs'
// JournalSelection and ChartSelection); nothing typed becomes the text of a
// condition. The summation reuses the outputs' one: the sums are stored in
// the chart only once they are complete, so a Cancel at the question about
// a missing account leaves the chart's stored turnovers as they were.
//
//   if (u2sumdeb(s, rozvrh, denik, sum) == SumOutcome::Done) u2vypovb(s, rozvrh, pl, workFolder);

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "outputs/output_conditions.h"
#include "outputs/summation.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::earlier::outputs {

using obr::outputs::ChartSelection;
using obr::outputs::JournalSelection;
using obr::outputs::SumOutcome;

struct SumConditions {
  std::optional<JournalSelection> journal;  // `qfil`; nothing: every row
  std::string centre;                       // `qstredi`, as stored (four blanks: no centre)
  bool central = false;                     // `centralni`: the whole group of firms
};

// The journal into the chart's `md` and `dal`, stored when complete. At the
// customer telvac the journal's work area keeps `qfil` as its filter and,
// with a `qfil`, only the centre `qstredi` counts (over the shorter of the
// two texts, over every date); a central firm sums the journals of its group
// (a folder of the firm list outside the root is named and passed over);
// otherwise the rows `qfil` selects. Cancel at the question about a missing
// account stores nothing; sums that cannot be stored throw db::DbError, the
// chart selected and its rows still pending.
SumOutcome u2sumdeb(Session& s, db::Table& rozvrh, db::Table& denik, const SumConditions& c);

struct ProfitLossConditions {
  std::optional<ChartSelection> chart;  // `qfil1`; nothing: every row
  bool taxOnly = false;                 // `dano`: only accounts flagged "D"
  bool analytic = false;                // `anal`: account by account, else grouped by three characters
  std::string mask;                     // `analuc`: from the fifth character, "X" any
  bool period = false;                  // `qoddo` 1: no opening balances
  bool nonZeroOnly = false;             // `nenulo`: the account-by-account pass leaves out 0
  std::string centre;                   // `qstredi`, the work rows' tag
};

struct Element {
  std::string account;
  std::string name;
  Decimal amount;
};

// The result account the computation writes into, made when missing.
inline constexpr const char* kResultAccount = "710.00";

// The chart rows the conditions admit, in account order, as the elements of
// the computation: one an account, or one a group of accounts of the same
// first three characters. A cost (kind N or 2) counts its debit turnover
// less its credit, a revenue (V or 1) the other way round, each with its
// opening balance unless the output is for a period.
std::vector<Element> profitLossElements(db::Table& rozvrh, const ProfitLossConditions& c);

// The whole computation: the elements, the result (revenues less costs) in
// `dal` of the result account "710.00" (made with the name "Hospodarsky
// vysledek" and a blank kind, tax flag and side when missing), left pending
// in the chart; the cost rows, the revenue rows with the sign turned and the
// rows "5=", "6=", "=6+5" appended to the work table `qpraso` (a new one in
// `folder` when the shared value is blank or names no open table), each
// tagged with the centre. The work table stays open under its alias; rows
// that cannot be stored in it throw db::DbError.
db::Table& u2vypovb(Session& s, db::Table& rozvrh, const ProfitLossConditions& c, const std::filesystem::path& folder);

// The dialog's wildcard mask: for a text of two characters with one "*",
// "1*" the centres whose trimmed code begins with "1", "*1" those whose
// second character is "1", in `base`'s journal selection. Nothing for any
// other text: the selection stays as it was.
std::optional<JournalSelection> centreMaskSelection(std::string_view typed, const JournalSelection& base);

}  // namespace obr::earlier::outputs
