#pragma once
// The printed reports of the journal screen: the journal listing
// "eidenikt", printed over the journal as its filter and order show it, and
// the cash vouchers "pokldok6D", a form printed over the voucher work table
// of journal_vouchers.h (one document per document number, with its total
// in words), and the cover sheet "u2tkosil" of one document's journal rows,
// a form printed by the document views over the rows they show; beside it
// the cover sheets of the issued-invoice register and the cash documents,
// "u2tkosik" of one document (the same form) and "u2tkosia" of several (a
// list grouped by their variable symbol), printed over a work table with
// the journal's fields; and the payroll
// postings "DENPR" waiting in the staging table (payroll.h); and the rows
// of the monthly analysis "u2analti" (analysis.h).

#include <string>

#include "runtime/report.h"

namespace obr::journal {

inline const std::string kJournalReport = "eidenikt";
inline const std::string kVoucherReport = "pokldok6D";
inline const std::string kCoverSheetReport = "u2tkosil";
inline const std::string kInvoiceCoverSheet = "u2tkosik";
inline const std::string kInvoicesCoverSheet = "u2tkosia";
// A job's accounts with plan, actual and differences, and the journal rows
// of one job account.
inline const std::string kJobAccountsReport = "u2tzak1";
inline const std::string kJobRowsReport = "u2denikza";
// The jobs overview's prints: every listed job with plan, actual and margin;
// one job, its figures read from the named values the overview sets
// (kJobValuePrefix + the field name of `zakazky`), over its accounts.
inline const std::string kJobsOverviewReport = "u2tzsum2";
inline const std::string kJobOverviewReport = "u2tzsum3";
inline const std::string kJobValuePrefix = "qtz_";
// The journal rows on accounts their job lacks (the check of accounts).
inline const std::string kUnmatchedRowsReport = "u2zakontu";
// The template of job accounts, and the jobs with their total on one of its accounts.
inline const std::string kTemplateReport = "u2zaktabu";
inline const std::string kJobsOnAccountReport = "u2zaksum3";
// The shared value with the document the cover sheet names under its
// title; the view that prints it sets it.
inline const std::string kCoverSheetDocument = "qkosdokl";

// The voucher's title by the voucher kind `Qdruhdokl` ("P" receipt, "V" expense).
std::string voucherTitle(const std::string& qdruhdokl);

// Registers the definitions; the program's start calls it with programReports().
void addJournalReports(report::ReportRegistry& registry);

}  // namespace obr::journal
