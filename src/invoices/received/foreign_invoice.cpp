/*
 * Creates foreign received invoices, corrects their amounts, revalues unpaid ones and links them
 * to customs records in the same book. Customs records share the table with invoices, so numbering
 * and the invoice side of the links filter them out by the mark in jcdozn. The two append
 * functions fill the shared values with accounts, find the number, and only then add the pending
 * row, which they leave uncommitted. Revaluation instead commits row by row, using the same base
 * order as the correction.
 */
#include "invoices/received/foreign_invoice.h"

#include <vector>

#include "data/open.h"
#include "runtime/conversions.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/row.h"
#include "runtime/link_key.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::invoices::received {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A column the table lacks counts as 0, so the revaluation can read books whose structures differ.
Decimal numberOf(const db::Row& r, std::string_view name) {
  const int f = r.structure().indexOf(name);
  return f < 0 ? Decimal(0) : r.number(f);
}
std::string_view rawOf(const db::Row& r, std::string_view name) {
  const int f = r.structure().indexOf(name);
  return f < 0 ? std::string_view() : r.raw(f);
}

// The order is a rule: the first base here that is not 0 takes a corrected or revalued total.
// kBandVat is read with the same index, so both arrays must change together.
constexpr const char* kBases[] = {"castka", "castka23", "castka5", "castkan"};
// The VAT of each base's band (the exempt base has none).
constexpr const char* kBandVat[] = {nullptr, "dandph23", "dandph5", "dandphn"};

bool hasField(const db::Table& t, const char* name) { return t.structure().indexOf(name) >= 0; }

}  // namespace

bool foreignBlock(std::string_view block) { return startsWith(text::trim(block), "2"); }

// Compares only the beginning and minds the case, while the link predicates and journalKeyOf
// require the trimmed field to equal the mark exactly.
bool customsRecord(const db::Row& r) { return startsWith(text::trim(rawOf(r, "jcdozn")), kCustomsMark); }
bool customsRecord(const db::Table& dofa) { return !dofa.eof() && customsRecord(dofa.row()); }

// The accounts are copied into the result while the table stands on the found row; the guard then
// puts the table back where it was, so callers may be in the middle of using it.
std::optional<KindAccounts> accountsOfKind(db::Table& doklady, std::string_view kind) {
  const std::string wanted = text::upper(trimmed(kind));
  db::KeepPlace keep(doklady);
  keep.whole();
  if (!doklady.locate([&](const db::Row& r) { return text::upper(trimmed(r.text(doklady.field("druh")))) == wanted; }))
    return std::nullopt;
  return KindAccounts{doklady.text("pmd"), doklady.text("pdal"), doklady.text("pmddph"), doklady.text("pdaldph"),
                      doklady.text("pucprac")};
}

bool invoiceKindChosen(const SharedValues& v) {
  const std::string kind = text::upper(trimmed(v.text("Qdruhdokl")));
  // The emptiness test must come first, since it guards the access to the first character.
  return !kind.empty() && (kind[0] == 'F' || kind[0] == 'D');
}

void takeForeignBaseAccounts(Session& s) {
  SharedValues& v = s.values();
  // When the kind is not in the table, the four shared accounts keep their former values.
  if (const std::optional<KindAccounts> a =
          accountsOfKind(data::firmTable(s, "doklady"), invoiceKindChosen(v) ? "DZ" : "HP")) {
    v.set("Qmd", a->debit);
    v.set("Qdal", a->credit);
    v.set("Qmddph", a->vatDebit);
    v.set("Qdaldph", a->vatCredit);
  }
}

// An empty admitted predicate lets every row through, leaving only the customs records excluded;
// it is copied into the lambda.
long long nextForeignNumber(db::Table& dofa, std::string_view block, const db::Predicate& admitted) {
  return highestDatedNumber(dofa, block, [admitted](const db::Row& r) {
    return !customsRecord(r) && (!admitted || admitted(r));
  });
}

NewInvoice appendForeignInvoice(Session& s, db::Table& dofa, const db::Predicate& admitted) {
  SharedValues& v = s.values();
  v.set("QPRIDEJ", true);
  if (const std::optional<KindAccounts> a = accountsOfKind(data::firmTable(s, "doklady"), "DZ")) {
    v.set("Qmd", a->debit);
    v.set("Qdal", a->credit);
    v.set("Qgmd", a->vatDebit);
    v.set("Qgdal", a->vatCredit);
    v.set("Qpracuc", a->clearing);
  }
  v.set("Qdruhdokl", std::string("DZ  "));
  v.set("Qucel1", std::string("DPH na vstupu"));
  NewInvoice out;
  // The number is taken before the order is changed and before the blank row is added, so the new
  // row cannot count towards its own number.
  out.number = nextForeignNumber(dofa, trimmed(v.text("Qblok")), admitted);
  if (v.number("Qprcifak") == Decimal(1)) dofa.setOrder("");
  const Date today = s.today();
  // For number 57 the key is built from "2 57": the block padded to two characters, then the
  // number.
  out.linkKey = VAZKLIC(s, Value(std::string("2 ") + std::to_string(out.number)));
  dofa.appendBlank();
  dofa.set("porci", Decimal(out.number));
  dofa.set("stredisko", Value(trimmed(v.text("Qstre"))));
  dofa.set("blok", Value(std::string("2")));
  dofa.set("datum", Value(today));
  dofa.set("zpupla", Value(std::string("U")));
  dofa.set("datvy", Value(today));
  // A count of days that cannot be read as a whole number becomes 0, making the invoice due today.
  dofa.set("datspl", Value(today.addDays(v.number("Qsplpocd").toInt64().value_or(0))));
  dofa.set("vazkli", Value(out.linkKey));
  dofa.set("dphrozli", Value(kForeignVatKind));
  v.set("Qcisdokl", documentNumberText(out.number));
  return out;
}

bool earlierForeignBlock(const SharedValues& v) { return trimmed(v.text("Qblok")) == "2"; }

db::Predicate foreignInvoicesOnly(db::Predicate admitted) {
  return [admitted = std::move(admitted)](const db::Row& r) { return !customsRecord(r) && (!admitted || admitted(r)); };
}

std::optional<NewInvoice> appendEarlierForeignInvoice(Session& s, db::Table& dofa, const db::Predicate& admitted) {
  SharedValues& v = s.values();
  // This check precedes every change, so a refused call leaves the shared values and tables
  // untouched.
  if (!earlierForeignBlock(v)) return std::nullopt;
  const std::string block = trimmed(v.text("Qblok"));
  v.set("qpridej", true);
  db::Table& kinds = data::firmTable(s, "dphroz2");
  // No place is kept here: the table is meant to stay on the row of kind 340 after the call. The
  // same holds for the rates below, whose current row later supplies the currency.
  kinds.locate([&](const db::Row& r) { return trimmed(r.text(kinds.field("dphroz1"))) == kForeignVatKind; });
  // The rates are the installation's, opened with the firm.
  db::Table* rates = s.data().find("kurz");
  if (rates)
    rates->locate([&](const db::Row& r) { return startsWith(text::upper(trimmed(r.text(rates->field("mena")))), "USD"); });
  if (const std::optional<KindAccounts> a = accountsOfKind(data::firmTable(s, "doklady"), "DZ")) {
    v.set("Qpracuc", a->clearing);
    v.set("Qmd", a->debit);
    v.set("Qdal", a->credit);
  }
  {
    db::Table& bloky = data::firmTable(s, "bloky");
    // The inner scope returns bloky to its former row as soon as the two VAT accounts are copied.
    db::KeepPlace keep(bloky);
    keep.whole();
    if (bloky.locate([&](const db::Row& r) { return trimmed(r.text(bloky.field("blok"))) == block; })) {
      v.set("Qgmd", bloky.text("dpnimp"));
      v.set("Qgdal", bloky.text("dpvimp"));
    }
  }
  v.set("Qdruhdokl", std::string("DZ"));
  v.set("Qucel1", kEarlierForeignVatText);
  const int numbering = static_cast<int>(v.number("Qprcifak").toInt64().value_or(1));
  NewInvoice out;
  // Unlike appendForeignInvoice, this follows the numbering mode in Qprcifak, with 1 as the
  // fallback. Again the number is settled before the order changes and the row is added.
  out.number = nextInvoiceNumber(dofa, block, numbering, foreignInvoicesOnly(admitted));
  if (numbering == 1) dofa.setOrder("");
  const Date today = s.today();
  out.linkKey = VAZKLIC(s, Value(text::padRight(block, 2) + std::to_string(out.number)));
  dofa.appendBlank();
  dofa.set("porci", Decimal(out.number));
  dofa.set("stredisko", Value(trimmed(v.text("Qstre"))));
  dofa.set("blok", Value(block));
  dofa.set("datum", Value(today));
  dofa.set("datvy", Value(today));
  dofa.set("zpupla", Value(std::string("U")));
  dofa.set("datspl", Value(today.addDays(v.number("Qsplpocd").toInt64().value_or(0))));
  dofa.set("vazkli", Value(out.linkKey));
  // The currency stays empty when there is no rates table or it stands past its last row.
  dofa.set("mena", Value(rates && !rates->eof() ? trimmed(rates->text("mena")) : std::string()));
  dofa.set("dphrozli", Value(kForeignVatKind));
  v.set("Qcisdokl", documentNumberText(out.number));
  return out;
}

bool prepareEarlierForeignEdit(Session& s, const db::Table& dofa) {
  SharedValues& v = s.values();
  // The end-of-table test protects the read of dphrozli below and also comes before any shared
  // value is set.
  if (!earlierForeignBlock(v) || dofa.eof()) return false;
  v.set("qpridej", false);
  v.set("Qdruhdokl", std::string("DZ"));
  v.set("Qdphroz", dofa.text("dphrozli"));
  return true;
}

std::string journalKeyOf(const db::Table& dofa) {
  if (dofa.eof()) return {};
  const std::string linked = trimmed(dofa.text("jcdvazkli"));
  // Both conditions are needed: a customs record not yet tied to an invoice falls back to its own
  // key, and an invoice tied to a declaration keeps its own too, since its jcdozn holds a number
  // instead of the mark.
  if (trimmed(dofa.text("jcdozn")) == kCustomsMark && !linked.empty()) return linked;
  return trimmed(dofa.text("vazkli"));
}

// ---- the correction's amount -----------------------------------------------------------------

Decimal correctionTotal(const db::Table& dofa) {
  Decimal sum;
  for (const char* b : kBases)
    if (hasField(dofa, b)) sum += dofa.number(b);
  return sum;
}

// Only one base absorbs the change. With castka 0, castka23 1000 and castkan 200, a new total of
// 1500 gives a difference of 300, so castka23 becomes 1300 and castkan stays 200. An unchanged
// total writes nothing.
void setCorrectionTotal(db::Table& dofa, const Decimal& total) {
  const Decimal difference = total - correctionTotal(dofa);
  if (difference.isZero()) return;
  for (const char* b : kBases)
    if (hasField(dofa, b) && !dofa.number(b).isZero()) {
      dofa.set(b, dofa.number(b) + difference);
      return;
    }
  dofa.set("castka", total);
}

std::optional<std::string> correctionSymbolQuestion(const db::Table& dofa, db::Table& view) {
  const std::string symbol = text::upper(trimmed(dofa.text("vars")));
  const std::string account = trimmed(dofa.text("doduc"));
  if (symbol.empty() || account.empty()) return std::nullopt;
  // Refreshed before the search so that the view reflects the book's current rows.
  view.refresh();
  db::KeepPlace keep(view);
  keep.whole();
  const int fv = view.field("vars"), fa = view.field("doduc");
  if (!view.locate([&](const db::Row& r) {
        // The stored account is the prefix, not the typed one: stored 321 matches typed 321001,
        // but stored 321001 does not match typed 321. An empty stored account matches whatever was
        // typed.
        const std::string stored = trimmed(r.text(fa));
        return text::upper(trimmed(r.text(fv))) == symbol && account.compare(0, stored.size(), stored) == 0;
      }))
    return std::nullopt;
  // The amount in the question covers the bases, their VAT and dclo of the row found, not of the
  // one being corrected.
  Decimal total;
  for (const char* f : {"dclo", "castka23", "castka5", "castkan", "castka", "dandph23", "dandph5", "dandphn"})
    total += view.number(f);
  return "Faktura na účet: " + account + " VARS: " + trimmed(view.text("vars")) +
         " částka: " + trimmed(numberText(total, 15, 2)) + " je již zapsána v bloku " + trimmed(view.text("blok")) +
         ", zapsat? ";
}

void storeDeclarationNumber(db::Table& dofa, long long number) {
  // The mark must survive a correction; overwriting it with a number would turn the customs record
  // into an ordinary invoice for every filter here.
  if (customsRecord(dofa)) {
    dofa.set("jcdozn", Value(kCustomsMark));
    return;
  }
  // Longer numbers are cut from the right: 123456789 is stored as "12345678".
  dofa.set("jcdozn", Value(number == 0 ? std::string(8, ' ') : text::left(std::to_string(number), 8)));
}

long long declarationNumberOf(const db::Table& dofa) {
  if (customsRecord(dofa)) return 0;
  return numericValue(dofa.text("jcdozn")).round(0).toInt64().value_or(0);
}

// ---- revaluation -------------------------------------------------------------------------------

std::optional<std::string> revaluationRefusal(const Revaluation& r) {
  if (trimmed(r.currency).empty()) return kRevaluationNoCurrency;
  if (r.rate.sign() <= 0) return kRevaluationNoRate;
  return std::nullopt;
}

bool revalued(const db::Row& r, const Revaluation& in) {
  const int datvy = r.structure().indexOf("datvy"), datzapl = r.structure().indexOf("datzapl");
  const Date received = datvy < 0 ? Date() : r.date(datvy);
  if (received < in.from || received > in.to) return false;
  const std::string_view block = text::trim(rawOf(r, "blok"));
  const std::string wanted = trimmed(in.block);
  // A wanted block of "1" takes in 1, 3 or U but not 2 or 21; a wanted "3" takes 3 and 31. An
  // empty one takes every block, foreign ones included.
  if (startsWith(wanted, "1") ? foreignBlock(block) : !startsWith(block, wanted)) return false;
  if (!startsWith(text::upper(trimmed(rawOf(r, "mena"))), text::upper(trimmed(in.currency)))) return false;
  // A payment date excludes the row; in a table without that column this test is passed over.
  if (datzapl >= 0 && !r.date(datzapl).isEmpty()) return false;
  // A row without an amount in the currency would lose its crowns.
  return !numberOf(r, "mencastka").isZero();
}

RevaluationResult revalue(Session& s, db::Table& book, const Revaluation& in) {
  RevaluationResult out;
  if (const std::optional<std::string> refused = revaluationRefusal(in)) {
    out.message = *refused;
    return out;
  }
  // Record numbers are gathered in a first pass, so that writing and committing rows cannot
  // disturb the walk that finds them. The inner guard ends with that pass, and a second one covers
  // the updates.
  std::vector<std::int64_t> rows;
  {
    db::KeepPlace keep(book);
    book.clearFilter();
    book.setFilter([&in](const db::Row& r) { return revalued(r, in); });
    for (bool more = book.goTop(); more && !book.eof(); more = book.skip(1)) rows.push_back(book.recno());
  }
  db::KeepPlace keep(book);
  book.clearFilter();
  // TUPDATE below receives only the session and no table, so the book has to be the selected one
  // by then.
  s.data().select(book.alias());
  for (std::int64_t recno : rows) {
    if (!book.go(recno)) continue;
    const db::Row r = book.row();
    Decimal former;
    for (const char* f : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
      former += numberOf(r, f);
    // With 100 in the currency, 40 of it paid and a rate of 25, total is 2500 and paid 1000. If
    // the crowns were 2400 with 960 paid, the unpaid part goes from 1440 to 1500, a difference of
    // 60.
    const Decimal total = (in.rate * numberOf(r, "mencastka")).round(2);
    const Decimal paid = (in.rate * numberOf(r, "menjizuhr")).round(2);
    const Decimal formerPaid = numberOf(r, "jizuhr");
    out.formerUnpaid += former - formerPaid;
    out.newUnpaid += total - paid;
    out.difference += (total - paid) - (former - formerPaid);
    // Placed after the sums on purpose: a row already at the right total still counts in both
    // unpaid totals, but is neither written nor counted as changed.
    if (total == former) continue;
    ++out.changed;
    for (int i = 0; i < 4; ++i) {
      if (!hasField(book, kBases[i]) || book.number(kBases[i]).isZero()) continue;
      // The band's VAT keeps its crowns and the base takes the rest: a new total of 2500 with VAT
      // of 416.53 gives a base of 2083.47, so base and VAT together are again 2500.
      const Decimal vat = kBandVat[i] && hasField(book, kBandVat[i]) ? book.number(kBandVat[i]) : Decimal(0);
      book.set(kBases[i], total - vat);
      book.set("jizuhr", paid);
      break;
    }
    book.set("kurz", in.rate);
    TUPDATE(s, 1);
  }
  out.message = trimmed(in.currency) + " počet opravených= " + std::to_string(out.changed) +
                " Původní suma: " + out.formerUnpaid.toString(2) + " Nová suma: " + out.newUnpaid.toString(2) +
                " Kurzový rozdíl= " + out.difference.toString(2);
  return out;
}

// ---- customs-declaration links -----------------------------------------------------------------

db::Predicate declarationsOfInvoice(const db::Structure& book, std::string invoiceKey) {
  const int linked = book.indexOf("jcdvazkli"), mark = book.indexOf("jcdozn");
  invoiceKey = trimmed(invoiceKey);
  return [=](const db::Row& r) {
    if (linked < 0 || mark < 0) return false;
    return text::trim(r.raw(mark)) == kCustomsMark && text::trim(r.raw(linked)) == invoiceKey;
  };
}

db::Predicate invoicesOfDeclaration(const db::Structure& book, bool assignment, std::string declarationKey) {
  const int linked = book.indexOf("jcdvazkli"), mark = book.indexOf("jcdozn"), blok = book.indexOf("blok");
  // Assignment mode ignores the key passed in and compares with an empty one, which finds the
  // invoices whose jcdvazkli is blank.
  declarationKey = assignment ? std::string() : trimmed(declarationKey);
  return [=](const db::Row& r) {
    if (linked < 0 || mark < 0 || blok < 0) return false;
    if (text::trim(r.raw(mark)) == kCustomsMark || !foreignBlock(r.raw(blok))) return false;
    return text::trim(r.raw(linked)) == declarationKey;
  };
}

// Both fields are set together: the key is what invoicesOfDeclaration compares, while the number
// serves for display. Being digits, the number differs from the customs mark, so the row still
// counts as an invoice.
void tieToDeclaration(db::Table& dofa, long long declarationNumber, std::string_view declarationKey) {
  dofa.set("jcdozn", Value(text::left(std::to_string(declarationNumber), 8)));
  dofa.set("jcdvazkli", Value(std::string(declarationKey)));
}

}  // namespace obr::invoices::received
