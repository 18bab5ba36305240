#pragma once
// What the account-state summary "u2sumuc" shows of one ledger account: the
// first chart row, in the chart's order, whose account begins with the
// trimmed code, its name cut to 20 characters and the balance `pzustatek`
// that the caller computed before. A code the chart lacks, and a blank code
// (which would otherwise match the first account of the chart), show no
// name and 0.

#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/decimal.h"

namespace obr::journal {

struct SummaryLine {
  std::string account;  // the code as given
  std::string name;     // up to 20 characters of `nazev`
  Decimal balance;      // `pzustatek`
};

// Seeks the account in `rozvrh` in its order (left on the row found).
SummaryLine summaryLine(db::Table& rozvrh, std::string_view account);

}  // namespace obr::journal
