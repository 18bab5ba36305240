/*
 * Sorts invoice documents into the VAT sets of a period. The rules stand once, in the setsOf that
 * takes single values; the VatDocument overload and the row condition of documentSet both go
 * through it, so lists and sums agree on membership. One document may belong to several sets.
 */
#include "earlier/vat/document_sets.h"

#include "runtime/conversions.h"
#include "runtime/text.h"

namespace obr::earlier::vat {

bool DocumentSets::in(DocumentSet set) const {
  switch (set) {
    case DocumentSet::All: return all;
    case DocumentSet::Domestic: return domestic;
    case DocumentSet::Foreign: return foreign;
    case DocumentSet::Eu: return eu;
    case DocumentSet::ExemptForeign: return exemptForeign;
  }
  return false;
}

DocumentSets setsOf(Date datum, std::string_view blok, std::string_view kind, Date from, Date to) {
  DocumentSets out;
  if (datum.isEmpty() || datum < from || datum > to) return out;
  out.all = true;
  blok = text::trim(blok);
  kind = text::trim(kind);
  const bool foreign = !blok.empty() && blok.front() == '2';
  out.foreign = foreign;
  // Here 999 is compared by value, for the EU set below as text: kind "0999" in block "U" is not
  // domestic, yet is EU.
  out.domestic = !foreign && !(kind.size() >= 3 && numericValue(kind) == Decimal(999));
  out.eu = !blok.empty() && blok.front() == 'U' && kind != "999";
  out.exemptForeign = kind.starts_with("41") || kind == "425" || kind == "426";
  return out;
}

DocumentSets setsOf(const obr::vat::VatDocument& d) {
  if (!d.inPeriod) return {};
  // The period has been tested by the reader.
  return setsOf(d.datum, d.blok, d.kind, d.datum, d.datum);
}

db::Predicate documentSet(DocumentSet set, const db::Structure& book, Date from, Date to) {
  const int datum = book.require("datum"), blok = book.require("blok"), kind = book.require("dphrozli");
  // Captures column positions, set and dates by value, so the condition does not depend on `book`
  // staying alive.
  return [=](const db::Row& r) {
    return setsOf(r.date(datum), r.raw(blok), r.raw(kind), from, to).in(set);
  };
}

obr::vat::Selection periodSelection(const SharedValues& v) {
  obr::vat::Selection sel;
  sel.from = v.date("datod");
  sel.to = v.date("datdo");
  return sel;
}

}  // namespace obr::earlier::vat
