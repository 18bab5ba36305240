#pragma once
// The receivables and payables checks by document: every invoice of a
// period against the journal rows of its link key on the settlement
// account (311 for the issued book, 321 for the received one), and the
// settlement-account rows that belong to no invoice.
//
//   invoice taken    "U", VAT date in the period, block not "M...", block
//                    within `Qciucd` when that is given
//   row belongs      same link key; `Qucty` empty: a side begins with the
//                    settlement account; otherwise the first n characters
//                    of a side (n the length of the first entry) occur in
//                    `Qucty`, in year-end mode (`datdo` 31 December) the
//                    credit side only (payables: the debit side)
//   balance          + where the debit begins with 311 (payables: the
//                    credit with 321), - otherwise; in year-end mode with
//                    `Qucty` the document total added
//   unpaid per book  total less `jizuhr` without a payment date, else 0
//   difference       the integer parts (cut toward zero) differ, or no
//                    payment date and a balance whose integer part is 0;
//                    never written for a subject holding "*-"
//
// Typed selections are compared here as plain text, never put into a
// filter expression. The rows go into U2TXTCH after what it holds; the
// saved copy of the list is `u2txtch1` of the firm folder, one for every
// user of the firm.

#include <string>
#include <vector>

#include "checks/reconciliation.h"
#include "runtime/date.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::checks {

enum class Settlement { Receivables, Payables };

// What the twins differ in.
struct SettlementSide {
  const char* book;     // "odfa", "dofa"
  const char* kind;     // of the invoice rows: "FO", "FD"
  const char* account;  // "311", "321"
  const char* qucet;    // set by the rows without invoice: "311.;", "321.;"
  const char* qretez;   // "311;", "321;"
};
const SettlementSide& sideOf(Settlement s);

// The selection of a comparison, from `datod`, `datdo`, `Qciucd`, `Qucty`.
struct DocumentCheckInputs {
  Date from, to;
  std::string blocks;    // `Qciucd`: block codes one after another
  std::string accounts;  // `Qucty`: account beginnings, each followed by ";"
};
DocumentCheckInputs readDocumentCheckInputs(const SharedValues& v);

// 31 December as the last day: the year-end mode.
bool yearEnd(const DocumentCheckInputs& in);
bool invoiceTaken(const DocumentCheckInputs& in, const BookRow& d);
// Whether a journal row with the invoice's link key is one of its rows.
bool rowBelongs(Settlement s, const DocumentCheckInputs& in, const JournalRow& r);
// The unpaid amount the book states.
Decimal unpaidPerBook(const BookRow& d);

struct DocumentTotals {
  std::size_t count = 0;
  Decimal documents, unpaid, balance;
  Decimal difference() const { return unpaid - balance; }
};

struct Comparison {
  std::vector<Finding> rows;  // in the order they are written
  DocumentTotals totals;
  std::vector<BookRow> unposted;  // invoices without any journal row of their own
};
Comparison compareDocuments(Settlement s, const DocumentCheckInputs& in, const std::vector<JournalRow>& journal,
                            const std::vector<BookRow>& book);

struct Unmatched {
  std::vector<Finding> rows;
  std::size_t examined = 0;  // settlement-account rows looked at
};
// The journal rows whose debit or credit synthetic account followed by ";"
// occurs in `groups` and whose link key is empty or is no invoice's.
Unmatched journalWithoutInvoice(const std::string& groups, const std::vector<JournalRow>& journal,
                                const std::vector<BookRow>& book);

// The message of an invoice without journal rows on the payables screen.
std::string unpostedText(const BookRow& d);
// A number as the totals show it: `width` characters, two decimals, a
// point, right-aligned; stars when it does not fit.
std::string fixedAmount(const Decimal& d, int width);

// The runs over the session's tables: `denik`, the side's book and
// `u2txtch` (open and current). The comparison adds to the list, each
// finding written as it is made (what is kept grows with the compared
// invoices and their rows, not with the journal); the rows without invoice
// set `Qucet` and `Qretez` and replace the list.
struct ComparisonRun {
  DocumentTotals totals;
  std::vector<BookRow> unposted;
  std::size_t listed = 0;  // rows written into the list
};
ComparisonRun runComparison(Session& s, Settlement side);
Unmatched runJournalWithoutInvoice(Session& s, Settlement side);

// "Uchovat": the whole list, without its view filter, replaces the saved copy.
void saveFindingsList(Session& s);
// "Obnovit": the list becomes a copy of the saved one; false, the list
// untouched, when nothing is saved (no saved copy, or an empty one).
bool restoreFindingsList(Session& s);

}  // namespace obr::checks
