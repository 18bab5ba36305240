#pragma once
// The printed reports of the VAT records screen, its summary and the VAT
// return form: the return lines "eidph-9" over the line grid, a records
// list "eidphvya" over the list a tab shows (titled with `zpovnad`), the
// band summary "eisumdph" from the summary's shared values over the rows
// of the list it summarises, and the return's two pages "eidph113"
// (header and signatory) and "eidph213" (the lines of section C), forms
// printed over the return records the print condition selects.

#include <string>

#include "runtime/report.h"

namespace obr::vat {

inline const std::string kLinesReport = "eidph-9";
inline const std::string kListReport = "eidphvya";
inline const std::string kSummaryReport = "eisumdph";
inline const std::string kReturnPage1 = "eidph113";
inline const std::string kReturnPage2 = "eidph213";

// Registers the definitions; the program's start calls it with programReports().
void addVatReports(report::ReportRegistry& registry);

}  // namespace obr::vat
