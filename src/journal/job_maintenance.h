#pragma once
// Repairs of the job tables run from the jobs register: the search for
// duplicate jobs and job accounts, recorded in the work table `zakchyb` of
// the firm folder and, when the user says so, deleted with audit lines.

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

}  // namespace obr::journal
