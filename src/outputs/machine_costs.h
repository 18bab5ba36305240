#pragma once
// The outputs menu's machine-costs book: the opening balance of the class-5
// amounts of a machine before the period, the period's postings (the
// machine book of account_book.h), their totals, the closing balance and
// each row's running balance.
//
// The book sums costs, so it always runs debit minus credit (`pomdruh`
// "N"), whatever kind the chart's first account has.

#include <filesystem>
#include <string>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::outputs {

struct MachineCosts {
  std::string kind = "N";  // `pomdruh`
  std::string name;        // `cnazev`: the name of the chart's first account
  Decimal opening, debit, credit, closing;  // `czustatek`, `cmd`, `cdal`, `kzustatek`
};

// The class-5 debits less credits of the journal rows before `from` whose
// machine number begins with `machine` (with any machine number when it is
// blank); 0 without a `from`.
Decimal machineOpening(db::Table& denik, Date from, const std::string& machine);

// The whole book for `datod`..`datdo` and `Qcstroje` of the shared values:
// the work table `soubor` (current, on its first row, machine order) with
// `kzusta` filled, and `pomdruh`, `cnazev`, `czustatek`, `cmd`, `cdal`,
// `kzustatek` set. The chart and the journal keep their narrowing and rows.
MachineCosts machineCostsBook(Session& s, db::Table& rozvrh, db::Table& denik, const std::filesystem::path& folder);

}  // namespace obr::outputs
