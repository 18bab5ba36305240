#pragma once
// A new received invoice of the register: its number in the block, the
// default accounts of its kind and block, and the pending row the entry
// form saves or discards.

#include <string>
#include <string_view>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::invoices::received {

inline const std::string kNoDomesticBlock = " Není nastaven blok pro tuzemské faktury ";
inline const std::string kNoEuBlockAdd = " Není nastaven blok pro dovoz z EU";
inline const std::string kNoEuBlockCorrect = " Není nastaven blok pro dovoz z EU ";
inline const std::string kDefaultClearing = "395.00";

// Whether a stored block belongs to the chosen one (its code begins with it).
bool inBlock(std::string_view storedBlock, std::string_view chosen);

// The number of a new invoice of block `block` (one pass over the book):
//   sequential (`Qprcifak` 1): the number of the last invoice entered in the
//     block, whatever the book shows, plus one;
//   otherwise: the highest number among the block's invoices with a VAT
//     date that `admitted` lets through (the register's filter), plus one.
// Cash documents never count; an empty block starts at 1. The book keeps
// its filter, order and row. `cash`: the same rule over the block's cash
// documents instead (the earlier entries number them so).
long long nextInvoiceNumber(db::Table& dofa, std::string_view block, int numbering, const db::Predicate& admitted,
                            bool cash = false);
// The highest of the block's invoices (or, `cash`, cash documents) with a
// VAT date that `admitted` lets through, plus one (the copy's rule,
// whatever the numbering).
long long highestDatedNumber(db::Table& dofa, std::string_view block, const db::Predicate& admitted,
                             bool cash = false);

// The number of a new cash document of the block: the highest of its cash
// documents plus one, over every row of the book.
long long nextCashDocumentNumber(db::Table& dofa, std::string_view block);

// The default accounts of a new invoice of document kind `kind` in block
// `block`: those of the kind in `doklady` (clearing account "395.00" when
// the kind has none), each replaced by the block's own account in `bloky`
// where that is filled (`nakimp` the base debit, `zavimp` both credits,
// `dpnimp` the VAT debit).
struct DefaultAccounts {
  std::string clearing, debit, credit, vatDebit, vatCredit;
  bool advanceBlock = false;  // `zaloha` of the block
  std::string outputVat;      // `dpvimp` of the block
};
DefaultAccounts defaultAccounts(db::Table& doklady, db::Table& bloky, std::string_view kind,
                                std::string_view block);
// Into `Qpracuc`, `Qmd`, `Qdal`, `Qgmd`, `Qgdal`.
void setDefaultAccounts(SharedValues& v, const DefaultAccounts& a);

// The right-aligned six-character number that `Qcisdokl` and the journal carry.
std::string documentNumberText(long long number);

struct NewInvoice {
  long long number = 0;
  std::string linkKey;
};
// "Přidat" of the received-invoice page in the block `Qblok` (the caller
// has refused the EU and foreign blocks): `QPRIDEJ`, `Qdruhdokl`,
// `Qucel1`, the default accounts, the number, and a pending row of `dofa`
// (not stored) with the number, block, centre `Qstre`, dates (no VAT or
// control-statement date in an advance block), `zpupla` "U" and a new link
// key; `Qcisdokl` the number. `admitted` is the register's filter.
NewInvoice appendDomesticInvoice(Session& s, db::Table& dofa, const db::Predicate& admitted);

// "Přidat EU" of the received-invoice page in the EU block `Qblok`:
// `QPRIDEJ`, `Qdruhdokl` "FD  ", `Qucel1`, the default accounts of "FD"
// and the block (in a block beginning with "U" the VAT row from the block's
// input VAT `dpnimp` to its output VAT `dpvimp`), the VAT kinds `dphroz2`
// on "320", the rates `kurz` on "EUR", and a pending row of `dofa` dated
// today with the block, centre, `zpupla` "U", the currency of the rate
// list's row, the VAT kind "320" in a "U" block and a new link key;
// `Qcisdokl` the number. `admitted` is the register's filter.
NewInvoice appendEuInvoice(Session& s, db::Table& dofa, const db::Predicate& admitted);

// A received cash document, as the cash documents' screen adds one in the
// block `Qblok` before it opens the entry "a17fap": `QPRIDEJ`, `Qdruhdokl`
// "HP", `Qucel1`, the default accounts of "HP" and the block, the next
// cash-document number, a pending row dated, paid and due today with
// `zpupla` "H" and a new link key; `Qcisdokl` the number.
NewInvoice appendCashDocument(Session& s, db::Table& dofa);

}  // namespace obr::invoices::received
