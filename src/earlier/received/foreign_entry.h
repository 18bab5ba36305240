#pragma once
// The earlier foreign entry and edit of received invoices "au2fapvyz"
// (block "2"), which the foreign tab's hidden "Přidat " and "Oprava " open
// (foreign_invoice.h prepares the row): the earlier EU entry (eu_entry.h)
// over the VAT kinds of third countries, with the accounts of the kind "DZ"
// at every invoice, the supplier's due days, the bands' remainder in every
// currency, no VAT ID, evidence number, control-statement date, jobs or
// group-reporting codes, and an edit mode that only stores the invoice.

#include <string>

#include "invoices/received/document_save.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::earlier::received {

inline const std::string kForeignInvoiceCaption = "Evidence přijatých zahraničních faktur";

// Whether the screen adds invoices (`qpridej`) or edits the current one.
bool addingForeign(const SharedValues& v);

// The caption: a kind `Qdruhdokl` beginning with "D" is a foreign invoice,
// any other a cash document; then 10 blanks and the first 30 characters of
// `qfirma`.
std::string foreignCaption(const SharedValues& v);

// The VAT kind the invoice opens with: an empty kind takes the first kind
// flagged `zp` in the list's order ("340" in the seeded list); another
// kind stays, whether the list offers it or not.
void openingForeignVatKind(db::Table& dphroz2, db::Table& dofa);

// The opening, and again after each save: `Qblok` "2"; `Qmd`, `Qdal`,
// `Qgmd`, `Qgdal` the four accounts of the kind "DZ" (a cash document's
// "HP"), whatever the opener or the last kind left; `Qnenulo` 2 for an
// invoicing-only user (`QJENFAK`), else 1; `ZDATUM` the VAT date;
// `Qcisdokl` the number right-aligned in 6 characters; `Qvazkli` 15 blanks
// when adding, the invoice's link key (and `Qporci` its number) when editing.
void openForeignDocument(Session& s, const db::Table& dofa, db::Table& doklady);

// Leaving the VAT date (after its date check): a filled date goes into the
// journal date `ZDATUM` and the date received; the control-statement date
// is not the screen's and stays.
void foreignVatDateLeft(SharedValues& v, db::Table& dofa);

// "Konec" drops the row when it holds no amount: no base, no supplier's VAT
// of the three bands, no VAT for deduction, no duty.
bool emptyForeignDocument(const db::Table& dofa);

// "Uložit" when adding: `Qdph` the basic and reduced VAT; the EU save
// (journal rows, split, asset card, cash book, the invoice, all checked)
// keeping the amount in the currency; then the next invoice of the block is
// pending without currency, rate, control-statement date or VAT kind (the
// opening gives the kind) and `Qdphroz` is "340".
invoices::received::SaveResult saveForeignEntry(Session& s, db::Table& dofa, const invoices::received::SaveInput& in,
                                                const invoices::received::ImportSaveDialogs& dialogs);
// "Uložit" when editing: `Qdph`; the invoice's changes stored as they
// stand, without journal rows, questions or a new stamp. A store that fails
// is told and the changes stay pending for another try.
bool saveForeignEdit(Session& s, db::Table& dofa);

}  // namespace obr::earlier::received
