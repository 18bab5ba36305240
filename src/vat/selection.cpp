#include "vat/selection.h"

#include "runtime/conversions.h"
#include "runtime/text.h"

namespace obr::vat {

namespace {

// The kind that keeps a document out of the return.
bool excluded(std::string_view kind) { return numericValue(kind) == Decimal(999); }

enum class Region { Any, Domestic, Eu, Third };

db::Predicate condition(const Selection& sel, const db::Structure& s, Region region) {
  const int datum = s.require("datum"), blok = s.require("blok"), stredisko = s.require("stredisko"),
            kind = s.require("dphrozli");
  // Stored texts are compared in the table's code page.
  const std::string block = text::fromUtf8(sel.block), centre = text::fromUtf8(sel.centre);
  const Date from = sel.from, to = sel.to;
  return [from, to, block, centre, datum, blok, stredisko, kind, region](const db::Row& r) {
    const Date d = r.date(datum);
    if (d.isEmpty() || d < from || d > to) return false;
    const std::string_view b = text::trim(r.raw(blok));
    if (!block.empty() && b != block) return false;
    if (!centre.empty() && text::trim(r.raw(stredisko)) != centre) return false;
    if (region == Region::Any) return true;
    if (excluded(text::trim(r.raw(kind)))) return false;
    switch (region) {
      case Region::Domestic: return b != "2" && b != "U";
      case Region::Eu: return b == "U";
      case Region::Third: return b == "2";
      case Region::Any: break;
    }
    return true;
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

std::vector<VatDocument> readDocuments(db::Table& book, const Selection& sel) {
  const db::Structure& s = book.structure();
  const db::Predicate any = sel.filtr(s), domestic = sel.filtrt(s), eu = sel.filtru(s), third = sel.filtrz(s);
  auto idx = [&s](const char* name) { return s.indexOf(name); };
  const int blok = idx("blok"), evid = idx("evidcislo"), dic = idx("dic"), kstatu = idx("kstatu"),
            predmet = idx("predmet"), stredisko = idx("stredisko"), zpupla = idx("zpupla"), kind = idx("dphrozli"),
            kamkh = idx("kamkh"), dphroz3 = idx("dphroz3"), porci = idx("porci"), dodal = idx("dodal"),
            datum = idx("datum"), datvy = idx("datvy"), datkh = idx("datkh"), datjcd = idx("datjcd"),
            kratit = idx("kratit");
  const int castka = idx("castka"), castka5 = idx("castka5"), castkan = idx("castkan"), castka23 = idx("castka23"),
            dandph5 = idx("dandph5"), dandphn = idx("dandphn"), dandph23 = idx("dandph23"),
            cast5jcd = idx("cast5jcd"), castnjcd = idx("castnjcd"), cast23jcd = idx("cast23jcd"),
            castjcd5z = idx("castjcd5z"), castjcd23z = idx("castjcd23z"), dclo = idx("dclo"),
            evcastjcd = idx("evcastjcd"), danjcd23 = idx("danjcd23"), danjcd5 = idx("danjcd5");

  std::vector<VatDocument> out;
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    const db::Row r = book.row();
    auto txt = [&r](int f) { return f < 0 ? std::string() : r.text(f); };
    auto num = [&r](int f) { return f < 0 ? Decimal() : r.number(f); };
    auto day = [&r](int f) { return f < 0 ? Date() : r.date(f); };
    VatDocument d;
    d.any = any(r);
    d.domestic = domestic(r);
    d.eu = eu(r);
    d.third = third(r);
    d.datum = day(datum);
    d.inPeriod = !d.datum.isEmpty() && d.datum >= sel.from && d.datum <= sel.to;
    // Documents outside the period take part in nothing.
    if (!d.inPeriod) continue;
    d.blok = txt(blok);
    d.evidcislo = txt(evid);
    d.dic = txt(dic);
    d.kstatu = txt(kstatu);
    d.predmet = txt(predmet);
    d.stredisko = txt(stredisko);
    d.zpupla = txt(zpupla);
    d.kind = std::string(text::trim(txt(kind)));
    d.kamkh = std::string(text::trim(txt(kamkh)));
    d.dphroz3 = txt(dphroz3);
    d.porci = num(porci);
    d.dodal = num(dodal);
    d.datvy = day(datvy);
    d.datkh = day(datkh);
    d.datjcd = day(datjcd);
    d.kratit = kratit >= 0 && r.logical(kratit);
    d.castka = num(castka);
    d.castka5 = num(castka5);
    d.castkan = num(castkan);
    d.castka23 = num(castka23);
    d.dandph5 = num(dandph5);
    d.dandphn = num(dandphn);
    d.dandph23 = num(dandph23);
    d.cast5jcd = num(cast5jcd);
    d.castnjcd = num(castnjcd);
    d.cast23jcd = num(cast23jcd);
    d.castjcd5z = num(castjcd5z);
    d.castjcd23z = num(castjcd23z);
    d.dclo = num(dclo);
    d.evcastjcd = num(evcastjcd);
    d.danjcd23 = num(danjcd23);
    d.danjcd5 = num(danjcd5);
    out.push_back(std::move(d));
  }
  return out;
}

}  // namespace obr::vat
