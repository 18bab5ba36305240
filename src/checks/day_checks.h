#pragma once
// The day-by-day checks of the receivables (311, issued book) and payables
// (321, received book) accounts over the day table KOSALDO.
//
//   u2pordpj(funk)  journal day totals: 1/11 debits into md, 2/12 credits
//                   into dal, of the accounts occurring in `Qucet`
//   u2pordpi(funk)  invoice day totals: 5 issued by VAT date into vyszap,
//                   6 issued by payment date into zappri, 10 received by VAT
//                   date into zappri, 11 received by payment date into
//                   vyszap; 1/2 journal totals of the accounts containing
//                   `Qucet`; 3, 4, 7, 8, 9 per-invoice balance comparisons
//                   appended to U2TXTCH
//
// The screens' full run and recomputation, and the drill-down of one day:
// the work tables K1DENIK (journal rows of the day) and K1ODFA (invoices
// of the day), their pre-matching and the strike-out of agreeing pairs.

#include <string>
#include <vector>

#include "checks/reconciliation.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::checks {

enum class DayCheck { Receivables, Payables };

// The block text and account list a day screen starts with.
struct DayDefaults {
  std::string blocks, accounts;
};
DayDefaults dayDefaults(DayCheck c, int customer);

// Debit (or credit) day totals of the journal rows whose account occurs in
// the account list (or, `containing`, contains it), the column cleared in
// every day; kind "HV" counts only `withCashKind`.
void journalDayTotals(db::Table& kosaldo, db::Table& denik, std::string_view accounts, bool credit, bool containing,
                      bool withCashKind);
void u2pordpj(Session& s, int funk);

// Full amounts of the invoices ("U", not zero, block occurring in `blocks`)
// per VAT date, or per payment date when `byPayment`, into `column`; the
// days without a sum keep what they held.
void invoiceDayTotals(db::Table& kosaldo, db::Table& book, std::string_view blocks, bool byPayment,
                      std::string_view column);

// The per-invoice comparisons 3, 4, 7, 8 and 9 of u2pordpi.
std::vector<Finding> invoiceBalances(int funk, const CheckInputs& in, const std::vector<JournalRow>& journal,
                                     const std::vector<BookRow>& book);
void u2pordpi(Session& s, int funk);

// The summary of a recomputation, in the order of the screen's fields.
struct DaySummary {
  Decimal md, vyszap, rozdm, dal, zappri, rozdd;
  Decimal balance, invoiceBalance, balanceDifference;
};
// The difference, running and balance columns of every day not deleted;
// `fullRun` chooses the balance row of the full run.
DaySummary recomputeDays(db::Table& kosaldo, DayCheck c, bool fullRun);
// Clears the eight day columns, fills them through both engines and recomputes.
DaySummary runDays(Session& s, DayCheck c);
// The fill of one button: 1 debits, 2 credits, 3 recorded invoices (column
// cleared first), 4 paid invoices.
void fillDays(Session& s, DayCheck c, int button);

// Grid columns 2 to 4 and 6 to 8 open the drill-down; on the receivables
// check 2 to 4 are the recording side, on the payables check 6 to 8.
bool opensDrillDown(int column);
bool recordingSide(DayCheck c, int column);

inline const std::string kDayJournal = "k1denik";
inline const std::string kDayInvoices = "k1odfa";

// Makes K1DENIK and K1ODFA anew in the firm folder with the structures of
// the journal and the check's book, fills them for the day and column
// (pre-matched for the difference columns) and leaves them open
// exclusively; sets `Qvyhko`. Returns false for a column without a
// drill-down, touching nothing.
bool fillDrillDown(Session& s, DayCheck c, Date day, int column);
void closeDrillDown(Session& s);

// The full amount of a row of a copied book.
Decimal invoiceTotal(const db::Table& book);
// Strikes out (marks deleted) the agreeing pairs of the work tables in
// stored order: on the recording side the rows whose document number is the
// invoice's number when they sum to its total, on the payment side the
// first row of the invoice's total.
void strikeOutAgreeing(db::Table& journal, db::Table& invoices, bool recording);

}  // namespace obr::checks
