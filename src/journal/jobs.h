#pragma once
// Jobs (contracts) against the journal: which postings count for a job
// account, the actuals of one job with its totals `qpole`, the refresh of
// every job's actuals, totals and margin over a period, deleting a job and
// the check of the journal against the job accounts.
//
// Job numbers: the journal's `ciszak` is 15 characters, the jobs' `zcislo`
// is as wide as the firm's table has it (ten). Where jobs are matched
// without regard to case, a journal number counts for a job when its first
// characters, up to the width of `zcislo`, equal the job's number padded
// with blanks (jobNumberMatches). Accounts are compared the same way over
// the width of `zucet`.
//
// Every commit here is plain (not forced); one that fails leaves the rows
// pending and is reported to the user in Czech (the message names the table
// and the engine's reason), so nothing is lost unseen.

#include <functional>
#include <string>
#include <string_view>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::journal {

// ---- matching --------------------------------------------------------------

// The one job-number match without regard to case: `journalJob` cut or
// padded to `width`, upper-cased, equals `jobNumber` so treated. An empty
// journal number never counts.
bool jobNumberMatches(std::string_view journalJob, std::string_view jobNumber, std::size_t width);
// An account of the journal counts for a job account when its first `width`
// characters equal the job account padded to `width`.
bool jobAccountMatches(std::string_view journalAccount, std::string_view jobAccount, std::size_t width);

// The journal side on which a job account's account must stand.
enum class JobSide { None, Debit, Credit };

// The side that the actuals, the refresh and the year transfer count: N
// debit (credit for 611.13 and 611.83), V and R credit, U debit, any other
// kind none.
JobSide countedSide(std::string_view kind, std::string_view account);
// The side that the check of accounts matches and the journal rows of a job
// account list: N and U debit (credit for 611.13 and 611.83), every other
// kind, blank included, credit.
JobSide listedSide(std::string_view kind, std::string_view account);
// The export of a job account's journal rows: the trimmed job number of
// the row begins with the job's, trimmed, and its debit (kind N) or credit
// (every other kind) account, trimmed, begins with the job account, trimmed.
bool exportRowMatches(std::string_view journalJob, std::string_view debit, std::string_view credit,
                      std::string_view jobNumber, std::string_view jobAccount, std::string_view kind);

// The actuals that one pass over a journal gives (its filter and range not
// consulted): for a job number, a job account's kind and its account, the
// sum of the amounts of the journal rows of that job whose side counted for
// the kind (countedSide) carries the account; 0 for a kind that counts none.
using JournalActuals = std::function<Decimal(std::string_view job, std::string_view kind, std::string_view account)>;
JournalActuals journalActuals(db::Table& denik, std::size_t jobWidth, std::size_t accountWidth);

// ---- margin ----------------------------------------------------------------

// Margin in per cent: 0 without revenues; otherwise 100 × (revenues − costs)
// ÷ revenues, rounded half away from zero to two places and then to one;
// above 999 or below −99 it is 999.
Decimal jobMargin(Decimal revenues, Decimal costs);
// What a numeric field of `width` characters and `decimals` places holds of
// a margin: the decimals where they fit, else the value rounded to fewer
// places (9.5 stays 9.5, 25.3 becomes 25).
Decimal heldInField(Decimal value, int width, int decimals);

// ---- actuals of one job ----------------------------------------------------

// The 6 by 3 totals of a job: rows plan, actual, difference and the same of
// the previous period; columns costs, revenues, revenues minus costs.
struct JobTotals {
  Decimal cell[6][3];
  Decimal at(int row, int col) const { return cell[row - 1][col - 1]; }  // 1-based as the screens label them
};

// The actuals of the job current in `zakazky`: removes the journal's
// filter, filters `zakucty` to the current job (the filter follows later
// moves of `zakazky`), sets each of its accounts' `zskut` from one pass over
// the whole journal, commits, fills `qpole` and leaves `zakucty` selected
// and past its last row. False when the actuals could not be stored (the
// user has been told; they stay pending).
bool computeJobActuals(Session& s, JobTotals* totals = nullptr);

// ---- the register's functions ----------------------------------------------

// Field values a job account's plan and actual of one kind add up to.
struct JobFigures {
  Decimal znakl, zvyno, znaklp, zvynop, znvyr, znvyrm, znvyrmm, zvynopm, zunvy, znaklmz;
};

// The name of the refresh's log in the firm folder and its one column.
inline constexpr std::string_view kRefreshLog = "cdeniku";

// The refresh of every job's actuals, totals and margin, for postings from
// `datod` to `datdo` (shared values): the journal pass over every row with
// a job number (its wait messages, the job accounts it adds from the
// template), the actuals, the job totals and margins. False when it stopped
// (the log could not be opened exclusively) or a store failed; the user has
// been told either way.
bool refreshJobs(Session& s);

// Deletes the current job after the checks and the question; true when it
// was deleted.
bool deleteJob(Session& s);

// The journal rows posted to a job on an account that job does not have:
// fills the work table `pdenik` of the firm folder (left open under that
// alias, the caller lists and then closes it with closeCheckTable).
db::Table& buildAccountCheck(Session& s);
void closeAccountCheck(Session& s);

// The fields of `pdenik`: the journal's, with its types.
std::vector<db::FieldDef> journalExtractFields(const db::Table& denik);

// The accounting close of the job current in `zakazky`: an empty close
// date `zdatucuk` becomes `Qmaxdat` (today while it has not been set), a set
// one is emptied; either is committed at once. False at the end of the
// table or when the commit failed (reported; the change stays pending).
bool toggleCloseDate(Session& s);

// Reports a failed commit of `t` in Czech; true when it went through.
bool commitReported(Session& s, db::Table& t);

}  // namespace obr::journal
