/*
 * Computes invoice amounts, narrows the invoice lists and prepares the values a line form starts
 * from. BookFields looks up the field positions, and the amount functions and the list predicate
 * read rows through them. Filtering runs from the shared values through listChoice into a
 * predicate set on the book. The hand-off is built as a HandOff first and reaches the shared
 * values only in publishHandOff; for an invoice, the book must already stand on its row.
 */
#include "bank/statement_lists.h"

#include "runtime/conversions.h"
#include "runtime/text.h"

namespace obr::bank {

namespace {

// A text shorter than the prefix gives false, and an empty prefix matches everything.
bool beginsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string subject(const db::Table& book) { return std::string(text::trimRight(book.text("predmet"))); }

// The invoice number in decimal digits without leading blanks.
std::string numberDigits(Decimal porci) { return std::string(text::trim(numberText(porci, 10, 0))); }

}  // namespace

// The order of the names is a contract: invoiceVat reads places 4 to 6 as the VAT fields. dclo and
// zaokfa stay -1 for an issued book, so code must test the book before reading them.
BookFields::BookFields(const db::Structure& s, Book which) : book(which) {
  const char* names[7] = {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"};
  for (int i = 0; i < 7; ++i) bands[i] = s.require(names[i]);
  if (which == Book::Received) {
    dclo = s.require("dclo");
    zaokfa = s.require("zaokfa");
  }
  jizuhr = s.require("jizuhr");
  datzapl = s.require("datzapl");
  mencastka = s.require("mencastka");
  menjizuhr = s.require("menjizuhr");
  zpupla = s.require("zpupla");
  blok = s.require("blok");
  stredisko = s.require("stredisko");
}

Decimal bandSum(const db::Row& r, const BookFields& f) {
  Decimal sum;
  for (int b : f.bands) sum += r.number(b);
  return sum;
}

Decimal invoiceVat(const db::Row& r, const BookFields& f) {
  return r.number(f.bands[4]) + r.number(f.bands[5]) + r.number(f.bands[6]);
}

Decimal invoiceTotal(const db::Row& r, const BookFields& f) {
  Decimal t = bandSum(r, f);
  if (f.book == Book::Received) t += r.number(f.dclo) + r.number(f.zaokfa);
  return t;
}

// A date in datzapl settles the matter before any arithmetic, whatever jizuhr holds. Without it, a
// total of 1000 with 1200 paid gives -200.
Decimal invoiceRest(const db::Row& r, const BookFields& f) {
  if (!r.date(f.datzapl).isEmpty()) return Decimal();
  return invoiceTotal(r, f) - r.number(f.jizuhr);
}

Decimal foreignRest(const db::Row& r, const BookFields& f) {
  if (!r.date(f.datzapl).isEmpty()) return Decimal();
  return r.number(f.mencastka) - r.number(f.menjizuhr);
}

// ---- the list filter ------------------------------------------------------------------

ListChoice listChoice(const SharedValues& v) {
  ListChoice c;
  c.block = text::upper(text::trim(v.text("qblok")));
  const std::string centre = v.text("qstre");
  // The centre keeps its trailing blanks, and they count in the prefix test: a chosen "12  " does
  // not match "123 ", whereas a trimmed block "2" matches "2A".
  if (!text::trim(centre).empty()) c.centre = centre;
  return c;
}

db::Predicate invoiceListFilter(const db::Structure& book, Book which, const ListChoice& choice,
                                db::Predicate search) {
  const BookFields f(book, which);
  // Field positions, choice and search are captured by value because the predicate outlives this
  // call.
  return [f, choice, search = std::move(search)](const db::Row& r) {
    if (r.raw(f.zpupla) != "U") return false;
    if (!r.date(f.datzapl).isEmpty()) return false;
    if (!choice.centre.empty() && !beginsWith(r.text(f.stredisko), choice.centre)) return false;
    if (!choice.block.empty() && !beginsWith(text::upper(text::trim(r.text(f.blok))), choice.block)) return false;
    return !search || search(r);
  };
}

void applyListFilter(SharedValues& v, db::Table& book, Book which, const db::Predicate& search) {
  const ListChoice choice = listChoice(v);
  book.setFilter(invoiceListFilter(book.structure(), which, choice, search));
  // For example, received invoices with block "2", centre "10  " and a search give "VYPISP2|10
  // +H".
  v.set("qblstrfil", std::string("VYPIS") + (which == Book::Received ? "P" : "V") + choice.block + "|" +
                         choice.centre + (search ? "+H" : ""));
}

ChoiceControls choiceControls(const SharedValues& v) {
  const ListChoice c = listChoice(v);
  return {!c.block.empty(), !c.centre.empty()};
}

// ---- the hand-off ---------------------------------------------------------------------

HandOff invoiceHandOff(const db::Table& book, Book which, Payment payment) {
  HandOff h;
  h.purpose = which == Book::Received ? Purpose::Received : Purpose::Issued;
  const BookFields f(book.structure(), which);
  const db::Row r = book.row();
  const std::string block(text::trim(book.text("blok")));
  const bool foreign = beginsWith(block, "2");
  const std::string prefix = which == Book::Received ? (foreign ? "DZ" : "FD") : (foreign ? "OZ" : "FO");
  const std::string joint = payment == Payment::Currency ? " - " : "-";
  h.text = prefix + numberDigits(book.number("porci")) + joint + subject(book);
  const Decimal paid = r.number(f.jizuhr);
  // With bands of 1210, zaokfa 0.50, dclo 100 and 200 paid, a currency payment proposes 1110 and
  // the other kinds 1010.50. Neither is the 1110.50 of invoiceRest, which counts both extras.
  if (which == Book::Received)
    h.amount = bandSum(r, f) + (payment == Payment::Currency ? r.number(f.dclo) : r.number(f.zaokfa)) - paid;
  else
    h.amount = bandSum(r, f) - paid;
  h.number = book.number("porci").round(0).toInt64().value_or(0);
  h.linkKey = book.text("vazkli");
  h.block = book.text("blok");
  h.setsBlock = payment == Payment::Czk;
  return h;
}

HandOff otherHandOff(const SharedValues& v, const db::Table& denik) {
  HandOff h;
  h.purpose = Purpose::Other;
  // The end tests come before the journal text is read, so a journal without a current row yields
  // the blank text.
  const bool keep = !v.number("textucel").isZero() && !denik.eof() && !denik.bof();
  h.text = keep ? denik.text("popis") : std::string(30, ' ');
  h.amount = Decimal();
  h.number = 1;
  h.linkKey = std::string(15, ' ');
  h.block = "  ";
  h.setsBlock = true;
  return h;
}

void publishHandOff(SharedValues& v, const HandOff& h, Payment payment) {
  v.set("qpopis", h.text);
  v.set("qmauhr", h.amount);
  v.set("qporci", Decimal(h.number));
  v.set("qvazkli", h.purpose == Purpose::Other ? std::string(15, ' ') : h.linkKey);
  const std::string kind = v.text("qdruhdokl");
  // A kind "FP  " becomes "VU  " here, while the other payments keep it and fill in only a blank
  // kind.
  if (payment == Payment::WithAdvance) {
    if (!beginsWith(kind, "V")) v.set("qdruhdokl", std::string("VU  "));
  } else if (text::trim(kind).empty()) {
    v.set("qdruhdokl", std::string("VU  "));
  }
  // Only a value that is not text is replaced; a number already held as text stays as the
  // proposal.
  if (!v.get("qcisdokl").isText()) v.set("qcisdokl", std::string());
  // A currency payment leaves qblok as it was.
  if (h.setsBlock) v.set("qblok", h.block);
}

void clearSearchValues(SharedValues& v, Date today) {
  v.set("qcastka", 0);
  v.set("qporci", 0);
  v.set("qretez", std::string());
  v.set("qvarsy", std::string());
  v.set("datod", Date());
  v.set("datdo", today);
}

}  // namespace obr::bank
