#pragma once
// The journal summed into the turnover columns `md` and `dal` of a chart of
// accounts before the statement lines are filled: one total per account and
// side, posted into the chart by outputs::postTotals, which asks about an
// account the chart lacks once per side and on Cancel takes the chart's
// changes back.

#include <filesystem>

#include "outputs/summation.h"
#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::statements {

// The journal rows of the period's months. Within one calendar year the
// month numbers alone decide (a year folder's journal holds one year); a
// period over two years (a fiscal year) compares the months with their
// years, so 1 July 2024 to 30 June 2025 takes its twelve months. An end
// month before the start month lets no row through.
db::Predicate periodMonths(Date from, Date to, const db::Structure& denik);

// The rows whose month number is not after the month of `to`, whatever
// their year (the earlier layout's period); every row when `to` is empty.
db::Predicate monthsUpTo(Date to, const db::Structure& denik);

// The summary of the current layout: the chart's `md` and `dal` set to 0
// and the totals of the journal rows `rows` passes (every row when empty;
// deleted rows never) added, with " Provádím sumarizaci deníku, prosím,
// čekejte... " shown while it runs.
outputs::SumOutcome e17sumde(Session& s, db::Table& rozvrh, db::Table& denik, const db::Predicate& rows);

// The summary of the earlier layout: the months up to that of `datdo` of the
// journal. With `consolidated` the journals of the firms of the firm list
// whose group mark begins with this firm's (a blank mark: every firm) are
// added together instead, each read from the firm's folder under
// `journalsRoot` (the current firm's own journal is `denik`); a member
// without a journal there is named in a message and left out.
outputs::SumOutcome eisumdeb(Session& s, db::Table& rozvrh, db::Table& denik, Date datdo, bool consolidated,
                             const std::filesystem::path& journalsRoot);

inline const std::string kSummaryMessage = " Provádím sumarizaci deníku, prosím, čekejte... ";

}  // namespace obr::statements
