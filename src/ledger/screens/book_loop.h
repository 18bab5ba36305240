#pragma once
// The invoice book's output loop: conditions, computation, book screen, and
// again while the book screen asks for the conditions. The invoice
// register, the cash documents, the bank statements and the outputs menu
// all run this one loop.

#include "ledger/book_conditions.h"
#include "runtime/screens/screen_links.h"

namespace obr::ledger::ui {

inline const QString kComputation = QStringLiteral("eivyfa1");
inline const QString kPartnerCodesComputation = QStringLiteral("eivyfa1e");
inline const QString kReceivedBookScreen = QStringLiteral("eivyfa1p");
inline const QString kIssuedBookScreen = QStringLiteral("eivyfa1v");
inline const QString kOlderConditions = QStringLiteral("eipdmfav");
inline const QString kLedgerComputation = QStringLiteral("eivydh1");
inline const QString kAgedLedgerComputation = QStringLiteral("eivydh5");
inline const QString kAgedPartnerDetail = QStringLiteral("eisaldode");

// The computation over the current book ("P" for `dofa`, "V" for `odfa`).
int open_eivyfa1(Session& s, obr::ui::ScreenHost& host);

// The partner-codes edition of the computation over the current book, with
// the address book opened when it is not. No loop runs it: the loops run the
// standard one after either conditions form.
int open_eivyfa1e(Session& s, obr::ui::ScreenHost& host);

// The partner ledger over the book `qprivy` names ("P" received, else issued).
int open_eivydh1(Session& s, obr::ui::ScreenHost& host);

// The customers' ledger aged to the run date over the issued book, which is
// all the outputs menu runs it for; it builds no tags, the menu does.
int open_eivydh5(Session& s, obr::ui::ScreenHost& host);
// The invoices of the current row of that ledger into `soubor1`, for its
// partner detail.
int open_eisaldode(Session& s, obr::ui::ScreenHost& host);

// Who runs the loop: the invoice register's issued page shows the
// installation ivb the partner-codes conditions, every other caller the
// standard ones.
enum class BookCaller { Other, IssuedRegisterPage };

// Runs the loop over `book`; `links` name the partner picker and what the
// book screens open (the VAT summary); a book screen they name stands in
// for the ledger's own.
int runInvoiceBook(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links, Book book,
                   BookCaller caller = BookCaller::Other);

// The ledger's screens by name: the invoice books' conditions, computation and
// two book screens, which open the partner picker and the VAT summary of
// `others`, the partner ledger's conditions and computation, a partner's
// documents (`eisaldod`) and the partner detail (`eivydhv1`), which opens the
// issuing form, the detail's spreadsheet and the balance dates of `others`;
// the partner ledger screens `eivydhv` and `eivydhp` over those, the
// reassignment of a ledger line's documents `eiopdod`, telvac's aged sheet
// `eisaletv`, the detail's sheet `eifakexs` and balance dates `eipdmdats`
// (each unless `others` name their own), the debtors `eipmvdlu` and the
// reminders selection `eipmvdlw`; and the cash-document list's conditions,
// computation and list, which opens the VAT summary of `others`.
obr::ui::ScreenLinks ledgerLinks(const obr::ui::ScreenLinks& others);

}  // namespace obr::ledger::ui
