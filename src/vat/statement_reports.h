#pragma once
// The printed reports of the control statement and the EC sales list: a
// list of each section table over its rows ("KH16A1" ... "KH16B3") and the
// two pages of the EC sales list ("eidph1sh" rows 1 to 20, "eidph2sh" rows
// 21 to 40), forms over the list's header that print the slots of
// `Qshpole` and the shared values `Qcelkem`, `pobod` and `pucel`.

#include <string>

#include "runtime/report.h"

namespace obr::vat {

inline const std::string kSalesListPage1 = "eidph1sh";
inline const std::string kSalesListPage2 = "eidph2sh";

// The report of a section table ("KHA1" gives "KH16A1").
std::string sectionReport(const std::string& table);

void addStatementReports(report::ReportRegistry& registry);

}  // namespace obr::vat
