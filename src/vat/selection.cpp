/*
 * Decides which rows of an invoice book belong to a VAT period and turns them into VatDocument
 * records. Every condition goes through evaluate(), which works on a Bound: the selection with its
 * texts converted and its columns looked up once. The filtr functions wrap it as predicates that
 * answer for one region, while DocumentReader stores all four answers in the document.
 * readDocuments() runs the reader over a whole book and collects what falls in the period.
 */
#include "vat/selection.h"

#include <memory>

#include "runtime/conversions.h"
#include "runtime/text.h"

namespace obr::vat {

namespace {

// The kind that keeps a document out of the return.
bool excluded(std::string_view kind) { return numericValue(kind) == Decimal(999); }

enum class Region { Any, Domestic, Eu, Third };

// The fields the conditions look at and the chosen block and cost centre in
// the table's code page.
struct Bound {
  Date from, to;
  std::string block, centre;
  int datum, blok, stredisko, kind;
  // The codes are converted once here because evaluate() compares them with the raw bytes of the
  // row. These four columns are looked up with require(), as evaluate() uses their indices without
  // a test.
  Bound(const Selection& sel, const db::Structure& s)
      : from(sel.from),
        to(sel.to),
        block(text::fromUtf8(sel.block)),
        centre(text::fromUtf8(sel.centre)),
        datum(s.require("datum")),
        blok(s.require("blok")),
        stredisko(s.require("stredisko")),
        kind(s.require("dphrozli")) {}
};

// The four conditions of a row at once.
struct Conditions {
  bool any = false, domestic = false, eu = false, third = false;
};
Conditions evaluate(const Bound& c, const db::Row& r) {
  Conditions out;
  const Date d = r.date(c.datum);
  // Both ends of the period count: with a period of 1 to 31 March, a document dated 31 March is
  // in.
  if (d.isEmpty() || d < c.from || d > c.to) return out;
  const std::string_view b = text::trim(r.raw(c.blok));
  if (!c.block.empty() && b != c.block) return out;
  if (!c.centre.empty() && text::trim(r.raw(c.stredisko)) != c.centre) return out;
  // Set before the kind is looked at, so a document of kind 999 still passes filtr but none of the
  // three regional conditions.
  out.any = true;
  if (excluded(text::trim(r.raw(c.kind)))) return out;
  // The three regions exclude each other and cover every block; a blank block counts as domestic.
  out.domestic = b != "2" && b != "U";
  out.eu = b == "U";
  out.third = b == "2";
  return out;
}

db::Predicate condition(const Selection& sel, const db::Structure& s, Region region) {
  // The predicate owns its Bound by value, so it does not refer back to the selection or the
  // structure after this call.
  return [c = Bound(sel, s), region](const db::Row& r) {
    const Conditions x = evaluate(c, r);
    switch (region) {
      case Region::Any: return x.any;
      case Region::Domestic: return x.domestic;
      case Region::Eu: return x.eu;
      case Region::Third: return x.third;
    }
    // None of the four regions gets here; the line gives the lambda a value on every path.
    return false;
  };
}

}  // namespace

Selection Selection::fromValues(const SharedValues& v) {
  Selection s;
  s.from = v.date("datod");
  s.to = v.date("datdo");
  s.block = std::string(text::trim(v.text("qblok")));
  s.centre = std::string(text::trim(v.text("qstredi")));
  return s;
}

db::Predicate Selection::filtr(const db::Structure& book) const { return condition(*this, book, Region::Any); }
db::Predicate Selection::filtrt(const db::Structure& book) const { return condition(*this, book, Region::Domestic); }
db::Predicate Selection::filtru(const db::Structure& book) const { return condition(*this, book, Region::Eu); }
db::Predicate Selection::filtrz(const db::Structure& book) const { return condition(*this, book, Region::Third); }

DocumentReader::DocumentReader(const db::Structure& s, const Selection& sel) : sel_(sel) {
  // Shared so that copies of the std::function, and with it of the reader, use one Bound instead
  // of copying its strings.
  const auto bound = std::make_shared<const Bound>(sel, s);
  conditions_ = [bound](const db::Row& r, VatDocument& d) {
    const Conditions x = evaluate(*bound, r);
    d.any = x.any;
    d.domestic = x.domestic;
    d.eu = x.eu;
    d.third = x.third;
  };
  // Unlike Bound, the reader accepts a book without some of these columns: a negative index makes
  // read() deliver an empty text, zero, an empty date or false.
  auto idx = [&s](const char* name) { return s.indexOf(name); };
  blok_ = idx("blok"), evid_ = idx("evidcislo"), dic_ = idx("dic"), kstatu_ = idx("kstatu"), predmet_ = idx("predmet"),
  stredisko_ = idx("stredisko"), zpupla_ = idx("zpupla"), kind_ = idx("dphrozli"), kamkh_ = idx("kamkh"),
  dphroz3_ = idx("dphroz3"), porci_ = idx("porci"), dodal_ = idx("dodal"), datum_ = idx("datum"), datvy_ = idx("datvy"),
  datkh_ = idx("datkh"), datjcd_ = idx("datjcd"), kratit_ = idx("kratit");
  castka_ = idx("castka"), castka5_ = idx("castka5"), castkan_ = idx("castkan"), castka23_ = idx("castka23"),
  dandph5_ = idx("dandph5"), dandphn_ = idx("dandphn"), dandph23_ = idx("dandph23"), cast5jcd_ = idx("cast5jcd"),
  castnjcd_ = idx("castnjcd"), cast23jcd_ = idx("cast23jcd"), castjcd5z_ = idx("castjcd5z"),
  castjcd23z_ = idx("castjcd23z"), dclo_ = idx("dclo"), evcastjcd_ = idx("evcastjcd"), danjcd23_ = idx("danjcd23"),
  danjcd5_ = idx("danjcd5");
}

bool DocumentReader::read(const db::Row& r, VatDocument& d) const {
  // A text of plain ASCII reads as its bytes, into the room `to` has.
  auto txt = [&r](int f, std::string& to) {
    if (f < 0) {
      to.clear();
      return;
    }
    const std::string_view raw = r.raw(f);
    // The cast matters where char is signed: a byte such as 0xE1 would be negative there and pass
    // for ASCII.
    for (char c : raw)
      if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') {
        to = r.text(f);
        return;
      }
    to.assign(raw);
  };
  auto num = [&r](int f) { return f < 0 ? Decimal() : r.number(f); };
  auto day = [&r](int f) { return f < 0 ? Date() : r.date(f); };
  d.datum = day(datum_);
  // Looks at the date alone, so a document of another block or cost centre is still read, with
  // `any` false. On a false return the other fields keep the values of the row read before.
  d.inPeriod = !d.datum.isEmpty() && d.datum >= sel_.from && d.datum <= sel_.to;
  // Documents outside the period take part in nothing.
  if (!d.inPeriod) return false;
  conditions_(r, d);
  txt(blok_, d.blok);
  txt(evid_, d.evidcislo);
  txt(dic_, d.dic);
  txt(kstatu_, d.kstatu);
  txt(predmet_, d.predmet);
  txt(stredisko_, d.stredisko);
  txt(zpupla_, d.zpupla);
  txt(kind_, d.kind);
  // Trimming is what makes blankKind() work, since a field of nothing but spaces becomes empty.
  // `blok` and most other texts are kept as read.
  d.kind = std::string(text::trim(d.kind));
  txt(kamkh_, d.kamkh);
  d.kamkh = std::string(text::trim(d.kamkh));
  txt(dphroz3_, d.dphroz3);
  d.porci = num(porci_);
  d.dodal = num(dodal_);
  d.datvy = day(datvy_);
  d.datkh = day(datkh_);
  d.datjcd = day(datjcd_);
  d.kratit = kratit_ >= 0 && r.logical(kratit_);
  d.castka = num(castka_);
  d.castka5 = num(castka5_);
  d.castkan = num(castkan_);
  d.castka23 = num(castka23_);
  d.dandph5 = num(dandph5_);
  d.dandphn = num(dandphn_);
  d.dandph23 = num(dandph23_);
  d.cast5jcd = num(cast5jcd_);
  d.castnjcd = num(castnjcd_);
  d.cast23jcd = num(cast23jcd_);
  d.castjcd5z = num(castjcd5z_);
  d.castjcd23z = num(castjcd23z_);
  d.dclo = num(dclo_);
  d.evcastjcd = num(evcastjcd_);
  d.danjcd23 = num(danjcd23_);
  d.danjcd5 = num(danjcd5_);
  return true;
}

// One VatDocument serves for all rows and is copied into the result. Callers must test the flags
// themselves, because rows failing the block or cost centre are included. The book's current row
// moves, and an empty book gives an empty vector.
std::vector<VatDocument> readDocuments(db::Table& book, const Selection& sel) {
  const DocumentReader reader(book.structure(), sel);
  std::vector<VatDocument> out;
  VatDocument d;
  for (bool ok = book.goTop(); ok; ok = book.skip(1))
    if (reader.read(book.row(), d)) out.push_back(d);
  return out;
}

}  // namespace obr::vat
