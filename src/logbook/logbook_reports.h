#pragma once
// The log book's prints: the detailed book of trips "kjdetail" over `jizdy`
// (in the trips list's order and under its filter) and the yearly summary of
// one vehicle by month "kjrok" over the work table `tmpvypis`, which
// yearSummary fills; the years the print choice offers.

#include <string>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/report.h"
#include "runtime/session.h"

namespace obr::logbook {

inline const std::string kDetailReport = "kjdetail";
inline const std::string kYearReport = "kjrok";
inline const std::string kYearSummaryAlias = "tmpvypis";

void addLogbookReports(report::ReportRegistry& registry);

// The distinct years of every vehicle's stored trips, as text, ascending.
std::vector<std::string> tripYears(db::Table& trips);

// The work table `tmpvypis` (in memory; one made before is replaced) with
// twelve rows, January first, of the vehicle's stored trips of the year:
// business and private km, the private share in percent, the costs of
// each and of all, and the other costs. A month without trips is zeros.
db::Table& yearSummary(Session& s, std::string_view plate, int year);

}  // namespace obr::logbook
