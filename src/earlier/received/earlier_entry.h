#pragma once
// The earlier entry of received documents "au2fapvy", which the earlier
// cash-documents screen opens on a new pending row of `dofa`: domestic
// received invoices and received cash documents. It is the current entry
// (invoices/received/invoice_entry.h, document_save.h) with the rules below
// where the earlier edition differs; everything not named here is the
// current entry's.

#include <optional>
#include <string>
#include <string_view>

#include "invoices/received/document_save.h"
#include "invoices/received/invoice_entry.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::earlier::received {

using invoices::received::EntryState;

inline const std::string kInvoiceCaption = "Evidence přijatých faktur";
inline const std::string kCashCaption = "Evidence přijatých hot.dokladů";

// The mode by the kind `Qdruhdokl`: invoice mode for a kind beginning with "F"
// or "D" (the due date shown, invoice numbering), cash mode otherwise.
bool invoiceMode(const SharedValues& v);
// The caption and the default kind row follow the letter "F" alone: a kind
// beginning with "D" gets the cash caption and the row "HP". The caption is
// followed by 10 blanks and the first 30 characters of `qfirma`.
std::string caption(const SharedValues& v);
std::string defaultKind(const SharedValues& v);

// The opening, and again after each save: `Qmd`, `Qdal` the debit and credit
// of the default kind row (the block's `zavimp` as the credit where set),
// the VAT row's accounts and `Qpracuc` as the opener or the last kind left
// them; `Qnenulo` 2 for an invoicing-only user (`QJENFAK`), else 1; when
// adding with the opener's VAT-kind filter on (`qcheckdph` 1) its value
// `Qdphroz` three blanks; `ZDATUM` the VAT date when there is one; `Qvazkli`
// 15 blanks.
void openDocument(Session& s, const db::Table& dofa, db::Table& doklady, db::Table& bloky);

// Whether the VAT-kind list, as it is narrowed, holds the document's kind
// (an empty kind matches the kind whose code is empty): the reverse-charge
// code list is shown at opening only then. The list keeps its row.
bool kindListed(db::Table& dphroz2, std::string_view kind);

// Leaving "Druh DPH": the kind into `dphrozli`; "368" binds the VAT boxes to
// the self-assessed fields and credits the VAT row to "343.20"; another kind
// binds the charged VAT and changes nothing else (amounts typed for 368 stay
// in the self-assessed fields, the VAT row's credit stays).
void vatKindChosen(SharedValues& v, db::Table& dofa, EntryState& e, std::string_view kind);

// Leaving "Doklad" on a kind: `Qmd`, `Qdal`, `Qgmd` of the kind's row,
// `Qgdal` "343.20" for the reverse charge, else the row's VAT credit; with
// the block's `zavimp` the base credit `zavimp` and the VAT credit the
// block's `dpvimp` for the reverse charge, else `zavimp`; `Qpracuc` the
// row's clearing account or "395.00"; `Qdruhdokl` the kind as stored. The
// journal number as the current entry draws it.
void journalKindLeft(Session& s, const db::Table& dofa, db::Table& doklady, db::Table& bloky, db::Table& denik,
                     std::string_view kind);

// Leaving the VAT date (after its date check): as the current entry, but
// under the VAT control (`Qdphkpgm`) the journal date follows an empty date
// too, and at `lomdar` the journal date is capped at `QUCOBDDO`.
void vatDateLeft(Session& s, db::Table& dofa);

// Leaving the variable symbol: the duplicate question of "DIČ", numeric at
// `lomdar` and `zitar`; `vars`, `doduc` and `evidcislo` written either way.
std::optional<std::string> symbolLeft(Session& s, db::Table& dofa, db::Table& view, std::string_view symbol);

// Leaving "Označení měny": the current entry's rate of one unit at the date
// received; the date of the rate `Qdatum` stays as it was when the list has
// no rate at the date (the rate is 1 then). `refused` as the current entry's.
invoices::received::CurrencyOutcome currencyLeft(Session& s, db::Table& dofa, std::string_view currency);
// "Datum kurzu " + `Qdatum`.
std::string rateDateMessage(const SharedValues& v);

// Leaving the base row's credit account: the VAT row's credit follows it,
// but for the reverse charge ("368"), where it stays.
void creditLeft(SharedValues& v, const db::Table& dofa, const std::string& account);

// "Uložit": a reverse-charge document ("368") whose code is not 1, 3, 4, 5
// or 13 is refused with kEarlierCodeRefused and nothing is written; an
// invoicing-only user's document is kept in the book only; the next cash
// document is numbered as an invoice is (by `Qprcifak`, over the block's
// cash documents); the rest is the current save. After a reverse-charge document the form closes: the next
// row the save prepared is dropped.
struct SaveResult {
  invoices::received::SaveResult saved;
  bool refused = false;
  bool closes = false;
};
SaveResult saveEntry(Session& s, db::Table& dofa, const invoices::received::SaveInput& in,
                        const invoices::received::SaveDialogs& dialogs);

}  // namespace obr::earlier::received
