#pragma once
// Repairs of the job tables run from the jobs register: the fill of jobs
// and job accounts from the journal, the search for
// duplicate jobs and job accounts, recorded in the work table `zakchyb` of
// the firm folder and, when the user says so, deleted with audit lines.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/session.h"

namespace obr::journal {

inline constexpr std::string_view kDuplicatesTable = "zakchyb";
inline const std::string kDuplicatesQuestion = "Rušit duplicity automaticky ?";

// The duplicate search: `zakchyb` made when missing and emptied under
// exclusive use (held by another user: reported, false, nothing changed);
// the question; the listed jobs in number order, each equal to the one
// before recorded (and deleted), then all job accounts by job number and
// account the same way. Of a run of equal rows the first stays. `zakchyb`
// is left open under its name for the caller to show and close; the jobs
// stay ordered by number under their filter.
bool findDuplicateJobs(Session& s);

inline const std::string kFillQuestion = "Chceš doplnit soubor zakazek dle deniku ?";

// The numeric value of a job number: what its leading digits form (after
// leading blanks), 0 without any.
long long jobNumberValue(std::string_view job);

// The fill from the journal, after the question (only yes goes on): jobs
// without a customer take it from the first issued-invoice header whose job
// has the same numeric value; the jobs lose their filter and are ordered by
// number; every job the journal names and no job has (without regard to
// case) is appended with the row's centre and date; then it gets the job
// accounts 504.05 (N) and 604.05 (V) where it lacks them, or at the
// installation `vorn` (which also gives a new job the invoice's customer)
// the row's accounts of classes 5 (N) and 6 (V) except 699; there, before
// the pass, an issued invoice's journal row without a job whose credit
// account is of class 6 takes the job of the invoice's header (same link
// key `vazkli`) and is stored with it. False when it was called off.
bool fillJobsFromJournal(Session& s);

// The rebuild of the job tables' sort orders ("Setřídění zak."): the
// session's openings of `zakazky`, `zakucty` and `vzakucty` are closed and
// the three taken for exclusive use, all before any is changed; each gets
// the columns of its layout that it lacks (the structure upgrade), and the
// three are opened again shared and buffered, as the firm opening opens
// them, with their orders built anew; `zmarze` then orders the margin
// ascending until the firm's tables are next opened. A table another user
// holds (or a missing one) throws db::DbError with nothing changed, the
// three opened shared again.
void rebuildJobOrders(Session& s);

// The year transfer ("přeVod zakázek") of open jobs from the previous year.
//
// The previous year's folder of this firm: the firm's folder name in the
// root of the year before `qroot`'s, each name found without regard to
// letter case ("/data/U2_2025/P2/" -> "/data/U2_2024/P2/"); nullopt when the
// root's name ends in no year.
std::optional<std::filesystem::path> previousYearFolder(const Session& s);

// Aliases of the previous year's tables while the transfer runs.
inline constexpr std::string_view kPreviousJobs = "minzakazky";
inline constexpr std::string_view kPreviousJobAccounts = "minzakucty";
inline constexpr std::string_view kPreviousJournal = "mindenik";

// The first part: opens the previous year's `zakucty`, `denik` and
// `zakazky` shared and unbuffered from previousYearFolder (a root without a
// year, a missing folder or table throws
// db::DbError before anything is changed, none of them left open); for
// every previous job without an accounting close that started before
// `QUCOBDOD` writes each job account's actual from the previous journal
// into its `zskut` and appends a copy of the account to this year's
// `zakucty` (plan and actual 0, the previous plan and actual as `zplanm`
// and `zskutm`) and a copy of the job without its note to this year's
// `zakazky`; then filters this year's jobs to those without an accounting
// close started before `QUCOBDOD`. Nothing looks for jobs carried before:
// a second run carries them again. Returns how many jobs were carried.
int carryJobsOver(Session& s);
// The second part, once the carried jobs have been shown: every job of
// the filtered list takes the sums of `zplanm` and `zskutm` of kinds N and V
// of the previous year's job accounts with its number as `zplanpmn`,
// `zskutpmn`, `zplanpmv` and `zskutpmv`; the jobs are stored and the
// previous year's tables closed. The filter stays.
bool finishJobTransfer(Session& s);

}  // namespace obr::journal
