#pragma once
// The invoice lists of the bank statement screen and what a page hands to
// a statement line: the amounts of an invoice as the lists show them, the
// list filter (unpaid invoices, not cash documents, of the chosen block
// and centre, narrowed by a search) as a predicate whose values are bound
// when it is applied, and the hand-off of the current invoice, or of
// another payment, to the line forms.
//
// The lists are the books themselves under the filter (a view, never a
// copy), so a payment stored by a line form shows at the next redraw.

#include <cstdint>
#include <string>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/structure.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/shared_values.h"

namespace obr::bank {

enum class Book { Received, Issued };  // dofa, odfa

// What a statement line pays. The hand-off states it, so a text that only
// looks like an invoice's ("FD..." taken over from the journal) pays none.
enum class Purpose { Received, Issued, Other };

// The fields of a book the lists read, found once per layout.
struct BookFields {
  BookFields(const db::Structure& s, Book book);
  Book book;
  int bands[7];  // castka, castka23, castka5, castkan, dandph23, dandph5, dandphn
  int dclo = -1, zaokfa = -1;  // received only
  int jizuhr, datzapl, mencastka, menjizuhr, zpupla, blok, stredisko;
};

// The bases and VAT of every band.
Decimal bandSum(const db::Row& r, const BookFields& f);
// The invoice's VAT: dandph23 + dandph5 + dandphn.
Decimal invoiceVat(const db::Row& r, const BookFields& f);
// "Celkem": the band sum, on a received invoice with customs duty and rounding.
Decimal invoiceTotal(const db::Row& r, const BookFields& f);
// "Zbývá": the total less what is paid while the invoice is not paid in full,
// else 0. Negative after an over-payment.
Decimal invoiceRest(const db::Row& r, const BookFields& f);
// "Zbývá v měně": mencastka − menjizuhr while not paid in full, else 0.
Decimal foreignRest(const db::Row& r, const BookFields& f);

// ---- the list filter ------------------------------------------------------------------

// The block and centre chosen for both invoice pages (`qblok`, `qstre`);
// blank means none.
struct ListChoice {
  std::string block;   // trimmed, upper case
  std::string centre;  // as chosen (a stored code keeps its width); empty when blank
};
ListChoice listChoice(const SharedValues& v);

// An invoice is listed when it is an invoice (`zpupla` "U"), not paid in
// full (`datzapl` empty), its centre begins with the chosen centre, its
// block (trimmed, upper case) begins with the chosen block, and the search
// admits it. The values are bound into the predicate: a later change of
// `qblok` or `qstre` takes effect when the filter is applied again.
db::Predicate invoiceListFilter(const db::Structure& book, Book which, const ListChoice& choice,
                                db::Predicate search = nullptr);

// Applies the filter to the book with the present choice; `qblstrfil` names
// the condition applied ("VYPIS" + "P"/"V" + block + "|" + centre, and
// "+H" when a search narrows it).
void applyListFilter(SharedValues& v, db::Table& book, Book which, const db::Predicate& search);

// How the "Blok" and "Středisko" boxes of both pages stand after a filter:
// ticked with their lists shown exactly when a value is chosen.
struct ChoiceControls {
  bool blockTicked = false;
  bool centreTicked = false;
};
ChoiceControls choiceControls(const SharedValues& v);

// ---- the hand-off ---------------------------------------------------------------------

enum class Payment {
  Czk,          // "Platba v CZK" (u17vuzap2)
  Currency,     // "Platba v jiné měně" (u18vuzapk)
  WithAdvance,  // "Platba i záloh" of the issued page
};

struct HandOff {
  Purpose purpose = Purpose::Other;
  std::string text;     // qpopis
  Decimal amount;       // qmauhr
  long long number = 1; // qporci
  std::string linkKey;  // qvazkli
  std::string block;    // the invoice's block, set into qblok for a CZK payment
  bool setsBlock = false;
};

// The invoice the book stands on, paid by the page's button:
// received CZK "FD" (block beginning "2": "DZ") + number + "-" + subject,
// band sum + zaokfa − jizuhr (customs duty left out); received currency the
// same prefix and number, " - ", the subject, band sum + dclo − jizuhr;
// issued "FO"/"OZ", band sum − jizuhr.
HandOff invoiceHandOff(const db::Table& book, Book which, Payment payment);
// Another payment in CZK from the other-payments page: an empty text
// (30 blanks) unless `textucel` keeps the text of the journal's current row.
HandOff otherHandOff(const SharedValues& v, const db::Table& denik);

// Writes the hand-off into the shared values the line forms read: qpopis,
// qmauhr, qporci, qvazkli (15 blanks for another payment), qdruhdokl ("VU  "
// when empty; for "Platba i záloh" kept only when it begins with "V"),
// qcisdokl (blank text when it holds none), qblok (the invoice's block for
// a CZK payment, two blanks for another payment in CZK).
void publishHandOff(SharedValues& v, const HandOff& h, Payment payment);

// What the payment buttons leave after the line form closed: the search
// values cleared (qcastka, qporci 0, qretez, qvarsy empty, datod empty,
// datdo today).
void clearSearchValues(SharedValues& v, Date today);

}  // namespace obr::bank
