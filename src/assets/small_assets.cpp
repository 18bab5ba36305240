/*
 * Filters the book of short-term assets and adds new rows to it. A search travels from the shared
 * values into a SmallAssetSearch, whose predicate becomes the table's row filter. That filter also
 * decides which rows count when a new asset gets its number.
 */
#include "assets/small_assets.h"

#include "runtime/db/table.h"
#include "runtime/text.h"

namespace obr::assets {

namespace {

std::string upperTrimmed(std::string_view t) { return text::upper(text::trim(t)); }
// `wanted` must already be trimmed and in upper case: " ab-12 " holds "B-1". An empty text sets no
// condition.
bool holds(std::string_view field, const std::string& wanted) {
  return wanted.empty() || upperTrimmed(field).find(wanted) != std::string::npos;
}

}  // namespace

bool SmallAssetSearch::matches(const db::Row& r, const db::Table& t) const {
  const Date retired = r.date(t.field("vyrazeni"));
  if (which == 3) {
    if (retired.isEmpty() || retired < from || to < retired) return false;
  } else {
    const Date bought = r.date(t.field("porizeno"));
    if (bought < from || to < bought) return false;
    if (which == 1 && !retired.isEmpty()) return false;
  }
  if (amount != Decimal(0) && r.number(t.field("cena")) != amount) return false;
  return holds(r.text(t.field("invci")), upperTrimmed(invci)) && holds(r.text(t.field("nazev")), upperTrimmed(name)) &&
         holds(r.text(t.field("doklad")), upperTrimmed(document));
}

db::Predicate SmallAssetSearch::predicate(const db::Table& t) const {
  const SmallAssetSearch search = *this;
  // The predicate owns a copy of the conditions but only points to the table, which must outlive
  // it.
  const db::Table* table = &t;
  return [search, table](const db::Row& r) { return search.matches(r, *table); };
}

SmallAssetSearch smallAssetSearchFromValues(Session& s) {
  const SharedValues& v = s.values();
  SmallAssetSearch search;
  search.from = v.date("datod");
  search.to = v.date("datdo");
  // A value that does not convert becomes 0, which matches() treats like 2: retired or not, by
  // acquisition date.
  search.which = static_cast<int>(v.number("qvybvse").toInt64().value_or(0));
  search.amount = v.number("qcastka");
  search.invci = v.text("qvarsy");
  search.name = v.text("qretez");
  search.document = v.text("qvarsyv");
  return search;
}

void clearSmallAssetSearch(Session& s) {
  SharedValues& v = s.values();
  v.set("qvarsy", std::string(10, ' '));
  v.set("qretez", std::string(30, ' '));
  v.set("qcastka", Decimal(0));
  v.set("qstre", std::string());
}

void applySmallAssetSearch(Session& s, const SmallAssetSearch& search) {
  db::Table& t = s.data().get(kSmallAssetsTable);
  t.setFilter(search.predicate(t));
  t.goTop();
}

Decimal nextSmallAssetNumber(db::Table& t) {
  const std::int64_t at = t.recno();
  const bool atEnd = t.eof();
  Decimal highest;
  const int f = t.field("porci");
  for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip()) highest = std::max(highest, t.row().number(f));
  // The scan moved the table, so its former row is restored, or the last one if that cannot be
  // reached.
  if (atEnd || !t.go(at)) t.goBottom();
  return highest + Decimal(1);
}

void appendSmallAsset(Session& s) {
  db::Table& t = s.data().get(kSmallAssetsTable);
  // Numbered before the append, because the scan moves the table and the following sets need the
  // new row current.
  const Decimal number = nextSmallAssetNumber(t);
  t.appendBlank();
  t.set("porci", number);
  t.set("porizeno", s.today());
  t.set("stredisko", std::string(text::trim(s.values().text("qstre"))));
  s.values().set("qvyrad", false);
}

}  // namespace obr::assets
