#pragma once
// The depreciation groups and rates `zpodpis` that the asset cards choose
// their rate row from by its number `cisloodp`. A new row takes the number
// one above the highest the table holds and is stored at once; the number
// is drawn and the row stored under the table's file lock, so that two users
// adding at the same moment never get one number.

#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/decimal.h"

namespace obr::codelists {

struct AddedRow {
  bool ok = false;
  long long number = 0;   // the number the stored row took
  std::string message;    // why nothing was stored (Czech)
};

// Appends a row numbered one above the highest `cisloodp` present (1 in an
// empty table), whatever filter or range the table has, and stores it at once; it
// stays current. Another user holding the table past its lock time, or a
// store the engine refuses, stores nothing and says why.
AddedRow addDepreciationRow(db::Table& zpodpis);

// Whether a cancelled row is to go: its name and first-year rate both empty.
bool emptyDepreciationRow(std::string_view priklad, const Decimal& sazba);

// "Opravdu zrušit odpis:" + the name as stored + " ?".
std::string depreciationDeleteQuestion(std::string_view priklad);

}  // namespace obr::codelists
