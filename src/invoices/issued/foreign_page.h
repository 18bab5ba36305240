#pragma once
// The rules of the foreign issued-invoice page of the invoice register
// (block "2"): the new invoice "Přidat" hands to the foreign entry form,
// the values "Oprava" hands to it, and the shared values the page resets
// before the invoice-book loop and puts back after it.
//
//   if (!exportBlock(v.text("Qblok"))) refuse with kNoExportBlock;
//   AddedInvoice a = appendForeignIssuedInvoice(session, odfa);   // pending row of block "2"
//
// Numbering, deleting, the search and the printable invoices are those of
// the domestic page (register_page.h, printable.h with IssuingPage::Foreign).

#include <string>
#include <string_view>

#include "invoices/issued/register_page.h"
#include "runtime/session.h"

namespace obr::invoices {

inline const std::string kNoExportBlock = " Není nastaven blok pro vývoz";
// The VAT kind of a new foreign invoice (export of goods) and of a
// corrected one that has none (not in the VAT return).
inline const std::string kExportVatKind = "430";
inline const std::string kNoReturnVatKind = "999";

// Whether "Přidat" may add in the block: trimmed "2" or "U".
bool exportBlock(std::string_view block);

// "Přidat" in block `Qblok`: `QPRIDEJ` true, `Qdruhdokl` "OZ", the kind's
// accounts `Qmd` and `Qdal` (the block's own are not used), `qdphroz`
// three blanks, the number (only dated rows count unless `Qprcifak` is 1)
// and a pending row of block "2" with VAT kind "430" and no
// control-statement date, left for the entry form to store or drop;
// `Qcisdokl` the number in six places.
AddedInvoice appendForeignIssuedInvoice(Session& s, db::Table& odfa);

// "Oprava" of the row on which `odfa` stands: a row without a VAT kind
// gets "999" (pending, stored by the form's save), `QPRIDEJ` false,
// `Qdruhdokl` "OZ" and `qdphroz` the row's kind.
void prepareForeignCorrection(Session& s, db::Table& odfa);

// What "hLedat podrobně" resets before the invoice book's conditions open.
void resetBookSearch(Session& s);

// The page's own block, VAT kind and centre mask, which the book's
// conditions overwrite: taken before the loop, put back after it, with
// the centres emptied as the loop leaves them.
struct PageSelection {
  std::string vatKind, centreMask;
};
PageSelection takePageSelection(const SharedValues& v);
void restorePageSelection(SharedValues& v, const PageSelection& kept);

}  // namespace obr::invoices
