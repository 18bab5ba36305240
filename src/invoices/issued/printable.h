#pragma once
// Starting, correcting and copying a printable issued invoice from the
// register: what the issuing form works on is prepared here, the form is
// opened by the screen, and the work table of lines is erased afterwards.
//
//   Preparation p = startNewInvoice(session);      // book row + header stored as one unit
//   if (p.ok) open the issuing form (p.form);
//   finishIssuing(session);                         // `fsoub` closed and erased, in every case
//
// A new invoice's number is drawn under the book's file lock and its book
// row, complete, and its header are stored together in that same lock, so
// two users never get one number and no row holding only a number stays
// behind a failure. The tables are the session's by alias (`odfa`,
// `faktury`, `faktury2`, `bloky`, `faparam`, and where open `bucty`,
// `adresys`, `adreprov`).

#include <string>
#include <string_view>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::invoices {

// The printed invoice number `cisfak` of number n by `Qcifakbl`: 1 the
// block row's trimmed `vblok` and `vrok` and the last six digits of n; 2 n
// right-aligned in six, "/" and the last two digits of the year; 3 as 2
// followed by the block; otherwise empty.
std::string printedInvoiceNumber(int qcifakbl, std::string_view vblok, std::string_view vrok, long long n, Date today,
                                 std::string_view block);

// The row of the print presets for the print language `QJAZYK` ("C", "E",
// "D"), otherwise the first row; `faparam` ends there.
void positionLanguageRow(Session& s);

inline const std::string kPreviousPeriod = "Faktury minulého období tady nelze opravovat";
inline const std::string kCopyQuestion = "Mám kopírovat vybranou fakturu nebo hledat v minulém období?";
inline const std::string kNotStarted = "Faktura nebyla založena, kniha ani doklady se nezměnily";
inline const std::string kBookBusy = "Kniha vydaných dokladů je právě používána, zkuste fakturu vystavit znovu";

struct Preparation {
  bool ok = false;
  long long number = 0;
  std::string vazkli;
  std::string form;     // the issuing form to open by name
  std::string message;  // why nothing was prepared (shown by the caller)
};

// The register page a printable invoice is started or corrected from. The
// foreign page's invoices are numbered as its "Přidat" numbers them (only
// dated rows count), priced in the currency (`QFAKVKC` 2), printed without
// VAT (`QBEZD` true) and always issued in "u18vystfa"; their book row gets
// no control-statement date and no VAT kind, their header today's VAT date
// also in an advance block, and a correction sums the lines plainly.
enum class IssuingPage { Domestic, Foreign };

// "Vystavení faktury" in the page's block `Qblok` (trimmed): `bloky` on the
// block's row (the first row without a block), the language row, the number
// (variant B), the book row and the header stored as one unit under the
// book's lock, the empty work table `fsoub`, the recapitulation zero and
// the values the issuing form starts from (`Qsave` true, `QFAKVKC`,
// `Qtityfa`, `QBEZD` false, `Qbucty`, `Qnavrat` false).
Preparation startNewInvoice(Session& s, IssuingPage page = IssuingPage::Domestic);

// "oprava faktury" of the invoice on which `odfa` stands: refused for block
// "M"; otherwise the values of a correction from the book row, the header
// (built from the book row and the address book when it has none, and
// stored), the work table with the invoice's lines in entry order and the
// recapitulation of those lines.
Preparation prepareCorrection(Session& s, IssuingPage page = IssuingPage::Domestic);

// "Kopírovat" of "Kopie z vybrané": the selected invoice copied into a new
// one of its own block (variant B), its book row and header stored as one
// unit under the book's lock, unpaid, with today's dates; the work table
// holds the copied lines. The number prefix and the advance flag come from
// the copied block's own `bloky` row (the page's block row when it has none).
// `ADRESYS` stands on the partner afterwards.
Preparation copySelectedInvoice(Session& s);

// The earlier issuing form opened by the outputs on a correction they have
// prepared (`Qvazkli` the document's link key, `fsoub` its lines and the
// recapitulation): `odfa` and `faktury` on the document, and what the
// register sets before the current form and the outputs do not, so nothing
// is read as an earlier screen left it: `Qblok` the document's block,
// `bloky` on its row, `QBEZD` for the reverse charge, `Qvazkli` the
// document's own key, the print-language row. `faktury` stands on the
// document's header, or on no row when it has none (a cash document added
// rather than issued: the form opens on it and its closing stores nothing).
// False, with no value set, when no book row carries the key: such a
// document is not opened.
bool prepareEarlierIssuing(Session& s);

// After the issuing form: `fsoub` closed and its file erased.
void finishIssuing(Session& s);

}  // namespace obr::invoices
