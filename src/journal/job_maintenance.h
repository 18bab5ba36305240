#pragma once
// Repairs of the job tables run from the jobs register: the fill of jobs
// and job accounts from the journal, the search for
// duplicate jobs and job accounts, recorded in the work table `zakchyb` of
// the firm folder and, when the user says so, deleted with audit lines.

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

}  // namespace obr::journal
