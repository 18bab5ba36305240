/*
 * Prepares a new received document: takes the default accounts into the shared values, draws the
 * next number, appends a row to `dofa` and fills in its number, dates, nature and link key.
 * Invoices and cash documents are told apart by `zpupla` "H" and numbered separately. The number
 * searches restore the place in `dofa`, while the append functions leave it on the new row, still
 * unsaved. The number is drawn before the append, so the blank row cannot influence it.
 */
#include "invoices/received/new_invoice.h"

#include "data/open.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/row.h"
#include "runtime/link_key.h"
#include "runtime/text.h"

namespace obr::invoices::received {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// A value that does not convert counts as 0, so it never raises the highest number.
long long wholeNumber(const Decimal& d) { return d.toInt64().value_or(0); }

}  // namespace

bool inBlock(std::string_view storedBlock, std::string_view chosen) {
  const std::string_view b = text::trim(storedBlock), c = text::trim(chosen);
  // A prefix test: chosen "1" takes in blocks "1" and "12", and an empty choice takes in every
  // block.
  return b.substr(0, c.size()) == c;
}

long long nextInvoiceNumber(db::Table& dofa, std::string_view block, int numbering, const db::Predicate& admitted,
                            bool cash) {
  // The filter `admitted` matters only on this branch; numbering 1 looks at all rows of the block,
  // dated or not.
  if (numbering != 1) return highestDatedNumber(dofa, block, admitted, cash);
  db::KeepPlace keep(dofa);
  keep.whole();
  const int blok = dofa.field("blok"), zpupla = dofa.field("zpupla"), porci = dofa.field("porci");
  // The last entered row of the block: from the end of the natural order backwards.
  for (bool ok = dofa.goBottom(); ok; ok = dofa.skip(-1)) {
    const db::Row r = dofa.row();
    // The first hit from the end decides, even if an older row has a higher number: with 12
    // entered before 7, the next number is 8.
    if ((text::trim(r.raw(zpupla)) == "H") == cash && inBlock(r.raw(blok), block))
      return wholeNumber(r.number(porci)) + 1;
  }
  return 1;
}

long long highestDatedNumber(db::Table& dofa, std::string_view block, const db::Predicate& admitted, bool cash) {
  db::KeepPlace keep(dofa);
  keep.whole();
  const int blok = dofa.field("blok"), zpupla = dofa.field("zpupla"), porci = dofa.field("porci"),
            datum = dofa.field("datum");
  long long highest = 0;
  dofa.locate([&](const db::Row& r) {
    // Rows without a VAT date do not count towards the highest number.
    if ((text::trim(r.raw(zpupla)) == "H") != cash || !inBlock(r.raw(blok), block) || r.date(datum).isEmpty())
      return false;
    // An empty predicate admits every row. The search itself never stops early, since the
    // predicate returns false throughout.
    if (admitted && !admitted(r)) return false;
    highest = std::max(highest, wholeNumber(r.number(porci)));
    return false;
  });
  // Returns the next free number rather than the highest: 41 gives 42, and a block without a
  // counted row gives 1.
  return highest + 1;
}

DefaultAccounts defaultAccounts(db::Table& doklady, db::Table& bloky, std::string_view kind, std::string_view block) {
  DefaultAccounts a;
  const std::string wantedKind = text::upper(trimmed(kind));
  {
    db::KeepPlace keep(doklady);
    keep.whole();
    if (doklady.locate([&](const db::Row& r) { return text::upper(trimmed(r.text(doklady.field("druh")))) == wantedKind; })) {
      a.debit = doklady.text("pmd");
      a.credit = doklady.text("pdal");
      a.vatDebit = doklady.text("pmddph");
      a.vatCredit = doklady.text("pdaldph");
      a.clearing = doklady.text("pucprac");
    }
  }
  // Applies also when the kind was not found, so the clearing account is filled even if the other
  // accounts stay empty.
  if (trimmed(a.clearing).empty()) a.clearing = kDefaultClearing;
  const std::string wantedBlock = trimmed(block);
  db::KeepPlace keep(bloky);
  keep.whole();
  if (bloky.locate([&](const db::Row& r) { return trimmed(r.text(bloky.field("blok"))) == wantedBlock; })) {
    // The block's accounts take precedence over those of the kind, but a blank one leaves the
    // kind's account standing.
    if (const std::string v = bloky.text("nakimp"); !trimmed(v).empty()) a.debit = v;
    // One account of the block serves as credit for both the base row and the VAT row.
    if (const std::string v = bloky.text("zavimp"); !trimmed(v).empty()) a.credit = a.vatCredit = v;
    if (const std::string v = bloky.text("dpnimp"); !trimmed(v).empty()) a.vatDebit = v;
    a.advanceBlock = bloky.logical("zaloha");
    a.outputVat = bloky.text("dpvimp");
  }
  return a;
}

// `Qgdal` gets the VAT credit here; `journalKindLeft` and `vatKindLeft` may replace it afterwards,
// so this call has to come first.
void setDefaultAccounts(SharedValues& v, const DefaultAccounts& a) {
  v.set("Qpracuc", a.clearing);
  v.set("Qmd", a.debit);
  v.set("Qdal", a.credit);
  v.set("Qgmd", a.vatDebit);
  v.set("Qgdal", a.vatCredit);
}

std::string documentNumberText(long long number) {
  const std::string n = std::to_string(number);
  // Right-aligned in six places: 123 becomes "   123", while 1234567 is kept whole rather than
  // cut.
  return n.size() >= 6 ? n : std::string(6 - n.size(), ' ') + n;
}

NewInvoice appendDomesticInvoice(Session& s, db::Table& dofa, const db::Predicate& admitted) {
  SharedValues& v = s.values();
  const std::string block = trimmed(v.text("Qblok"));
  v.set("QPRIDEJ", true);
  v.set("Qdruhdokl", std::string("FD  "));
  v.set("Qucel1", std::string("DPH na vstupu"));
  const DefaultAccounts accounts =
      defaultAccounts(data::firmTable(s, "doklady"), data::firmTable(s, "bloky"), "FD", block);
  setDefaultAccounts(v, accounts);
  const int numbering = static_cast<int>(v.number("Qprcifak").toInt64().value_or(1));
  NewInvoice out;
  out.number = nextInvoiceNumber(dofa, block, numbering, admitted);
  if (numbering == 1) dofa.setOrder("");
  const Date today = s.today();
  // In an advance block the VAT date and `datkh` start empty, while the receipt and due dates are
  // still counted from today.
  const Date vatDate = accounts.advanceBlock ? Date() : today;
  const std::string storedBlock = text::padRight(block, 2);
  // The block is padded to two places as in `storeCopyRows`: block "1" and number 42 give "1 42".
  out.linkKey = VAZKLIC(s, Value(storedBlock + std::to_string(out.number)));
  // With numbering 1 the number comes from the last row entered, so appending any earlier would
  // put the blank row in its place.
  dofa.appendBlank();
  dofa.set("porci", Decimal(out.number));
  dofa.set("stredisko", Value(trimmed(v.text("Qstre"))));
  dofa.set("blok", Value(block));
  dofa.set("datum", Value(vatDate));
  dofa.set("zpupla", Value(std::string("U")));
  dofa.set("datvy", Value(today));
  dofa.set("datspl", Value(today.addDays(v.number("Qsplpocd").toInt64().value_or(0))));
  dofa.set("datkh", Value(vatDate));
  dofa.set("vazkli", Value(out.linkKey));
  v.set("Qcisdokl", documentNumberText(out.number));
  return out;
}

NewInvoice appendEuInvoice(Session& s, db::Table& dofa, const db::Predicate& admitted) {
  SharedValues& v = s.values();
  const std::string block = trimmed(v.text("Qblok"));
  v.set("QPRIDEJ", true);
  db::Table& kinds = data::firmTable(s, "dphroz2");
  // Run for its side effect: it leaves the table on kind 320, and no place is kept or restored.
  kinds.locate([&](const db::Row& r) { return trimmed(r.text(kinds.field("dphroz1"))) == "320"; });
  // The rates are the installation's, opened with the firm.
  db::Table* rates = s.data().find("kurz");
  // Leaves the rate table on a EUR row, from which the currency of the new document is read below.
  // Without the table or such a row the currency stays empty.
  if (rates)
    rates->locate([&](const db::Row& r) { return text::upper(trimmed(r.text(rates->field("mena")))) == "EUR"; });
  v.set("Qdruhdokl", std::string("FD  "));
  v.set("Qucel1", std::string("DPH na vstupu"));
  DefaultAccounts a = defaultAccounts(data::firmTable(s, "doklady"), data::firmTable(s, "bloky"), "FD", block);
  if (block.substr(0, 1) == "U") {
    // The self-assessed VAT goes from input to output VAT.
    db::Table& bloky = data::firmTable(s, "bloky");
    // In blocks beginning with "U" both VAT accounts are taken from the block even when blank,
    // unlike in `defaultAccounts`, where a blank one is passed over.
    if (bloky.locate([&](const db::Row& r) { return trimmed(r.text(bloky.field("blok"))) == block; })) {
      a.vatDebit = bloky.text("dpnimp");
      a.vatCredit = bloky.text("dpvimp");
    }
  }
  setDefaultAccounts(v, a);
  NewInvoice out;
  out.number = nextInvoiceNumber(dofa, block, static_cast<int>(v.number("Qprcifak").toInt64().value_or(1)), admitted);
  const long long number = out.number;
  const Date today = s.today();
  dofa.appendBlank();
  dofa.set("porci", Decimal(number));
  dofa.set("stredisko", Value(trimmed(v.text("Qstre"))));
  dofa.set("blok", Value(block));
  dofa.set("datum", Value(today));
  dofa.set("datkh", Value(today));
  dofa.set("zpupla", Value(std::string("U")));
  dofa.set("datvy", Value(today));
  dofa.set("datspl", Value(today.addDays(v.number("Qsplpocd").toInt64().value_or(0))));
  dofa.set("mena", Value(!rates || rates->eof() ? std::string() : rates->text("mena")));
  // Matches the row that `kinds` was placed on above; in other blocks the VAT kind is not filled
  // in.
  if (block.substr(0, 1) == "U") dofa.set("dphrozli", Value(std::string("320")));
  out.linkKey = VAZKLIC(s, Value(text::padRight(block, 2) + std::to_string(number)));
  dofa.set("vazkli", Value(out.linkKey));
  v.set("Qcisdokl", documentNumberText(number));
  return out;
}

long long nextCashDocumentNumber(db::Table& dofa, std::string_view block) {
  db::KeepPlace keep(dofa);
  keep.whole();
  const int blok = dofa.field("blok"), zpupla = dofa.field("zpupla"), porci = dofa.field("porci");
  long long highest = 0;
  dofa.scan([&](db::Table& t) {
    const db::Row r = t.row();
    // Counts cash rows whatever their date, unlike `highestDatedNumber`, and no register filter
    // applies.
    if (text::trim(r.raw(zpupla)) == "H" && inBlock(r.raw(blok), block))
      highest = std::max(highest, r.number(porci).round(0).toInt64().value_or(0));
  });
  return highest + 1;
}

NewInvoice appendCashDocument(Session& s, db::Table& dofa) {
  SharedValues& v = s.values();
  const std::string block = trimmed(v.text("Qblok"));
  v.set("QPRIDEJ", true);
  v.set("Qdruhdokl", std::string("HP"));
  v.set("Qucel1", std::string("DPH na vstupu"));
  // Called before the row is appended, with the accounts of kind "HP" in place of the "FD" used
  // for invoices.
  setDefaultAccounts(v, defaultAccounts(data::firmTable(s, "doklady"), data::firmTable(s, "bloky"), "HP", block));
  NewInvoice out;
  out.number = nextCashDocumentNumber(dofa, block);
  const Date today = s.today();
  out.linkKey = VAZKLIC(s, Value(text::padRight(block, 2) + std::to_string(out.number)));
  dofa.appendBlank();
  dofa.set("porci", Decimal(out.number));
  dofa.set("stredisko", Value(trimmed(v.text("Qstre"))));
  dofa.set("blok", Value(block));
  // All dates are today, the payment date `datzapl` included, which the invoice functions do not
  // fill. The default due days play no part.
  for (const char* f : {"datum", "datkh", "datvy", "datzapl", "datspl"}) dofa.set(f, Value(today));
  // This mark puts the row into the cash series, so `nextCashDocumentNumber` finds it and
  // `numberTaken` passes over it.
  dofa.set("zpupla", Value(std::string("H")));
  dofa.set("vazkli", Value(out.linkKey));
  v.set("Qcisdokl", documentNumberText(out.number));
  return out;
}

}  // namespace obr::invoices::received
