#pragma once
// The launcher's preparations of the check tables: the day table KOSALDO
// with one row per calendar day of the accounting period, and the one
// blank row of U2CASH.

#include <filesystem>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::checks {

// The days the day table gets for the accounting period `from`..`to`
// (`Qucobdod`, `Qucobddo`): every day of each month whose first day lies
// within the period, whole months, from the month of `from` on. February
// has one length for the whole fill, 29 days when the deciding year (the
// year of `to` when `from` is after February, else the year of `from`) is
// divisible by 4. A period that does not start on the first of a month, or
// an empty start, gets no day.
std::vector<Date> periodDays(Date from, Date to);

// Empties the day table (open exclusively) for good and appends a row for
// each day of the period with only its date; the last appended row is
// current. Returns the number of days.
std::size_t refillDayTable(db::Table& kosaldo, Date from, Date to);

// U2CASH of the firm folder made when missing, taken exclusively, emptied
// for good and given one blank row, then closed. Throws db::DbError (InUse
// while another user has it open).
void resetCashTable(Session& s, const std::filesystem::path& firm);

}  // namespace obr::checks
