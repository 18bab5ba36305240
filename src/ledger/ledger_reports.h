#pragma once
// The printed reports of the invoice books and partner ledger.

#include "runtime/report.h"

namespace obr::ledger {

// The received and issued books ("eifap", "eifapza", "eifav", "eifavza")
// over the work table `soubor` in its order and filter: the period, centre
// and block under the title, the book's totals and ageing after the rows;
// the partner ledger ("eisals", at telvac "eisalstv" without the totals)
// over the ledger's `soubor` as its screen leaves it filtered and ordered;
// the partner detail's list ("eisaldet") and its letters ("upom2", "upom3",
// "upom4", "upomu1" reminders, "upomu" the acknowledgement of liabilities,
// "upom3s" the balance confirmation) over `soubor1` with the header
// `fakturyu` and the signature lines `upompod`.
// The debtors by due date over `vypis` ("PRFAODB" the detail, "PRFAODBV"
// the print summary) are among them too.
void addLedgerReports(report::ReportRegistry& registry);

inline constexpr const char* kDebtorsDetailReport = "PRFAODB";
inline constexpr const char* kDebtorsSummaryReport = "PRFAODBV";
// The debtors' print; with `partnerPerPage` every partner number begins a page.
report::ReportDefinition debtorsReport(bool summary, bool partnerPerPage);

}  // namespace obr::ledger
