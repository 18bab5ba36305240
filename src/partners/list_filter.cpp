/*
 * Turns the partner list's search text and choices into a row filter or a seek, and keeps the
 * marks in `vybrat`. Search modes fall into two groups: "contains" modes become part of the
 * predicate from listPredicate, while the others position the book through an index in
 * composeFilter after the filter is set. Marks are changed in the buffer first; storeMarks and
 * clearMarks write them through TUPDATE, selecting the book for it and restoring the selection
 * afterwards.
 */
#include "partners/list_filter.h"

#include "partners/row_keeper.h"

#include <algorithm>

#include "partners/customers.h"
#include "runtime/collation.h"
#include "runtime/conversions.h"
#include "runtime/dialogs.h"
#include "runtime/tupdate.h"
#include "runtime/text.h"

namespace obr::partners {

namespace {

std::string folded(std::string_view v) { return text::upper(text::trim(v)); }

// Null marks a mode that seeks instead of filtering. A new mode needs a place here or in seeks,
// else its text has no effect.
const char* containedField(SearchMode m) {
  switch (m) {
    case SearchMode::FirmContains: return "firma";
    case SearchMode::Name: return "jmeno";
    case SearchMode::Town: return "obec";
    case SearchMode::Street: return "ulice";
    default: return nullptr;
  }
}

}  // namespace

std::vector<SearchModeEntry> searchModes(int qmain) {
  std::vector<SearchModeEntry> out = {
      {SearchMode::FirmBegins, "Firma začíná", "Firma"}, {SearchMode::FirmContains, "Firma obsahuje", "Firmaobs"},
      {SearchMode::Name, "Jméno", "Jmeno"},              {SearchMode::Town, "Obec", "Obec"},
      {SearchMode::Street, "Ulice", "Ulice"},            {SearchMode::Ico, "IČO", "ICO"},
  };
  if (qmain == kCustomerIpra) out.push_back({SearchMode::Number, "Dodavatel", "Dodavatel"});
  return out;
}

SearchMode openingMode(const Session& s) {
  return s.values().logical("QADRSEEK") ? SearchMode::FirmBegins : SearchMode::FirmContains;
}

bool seeks(SearchMode m) { return m == SearchMode::FirmBegins || m == SearchMode::Ico || m == SearchMode::Number; }

db::Predicate listPredicate(const db::Structure& s, const ListConditions& c) {
  struct Equal {
    int field;
    std::string value;
  };
  std::vector<Equal> equal;
  auto choose = [&](const char* field, const std::optional<std::string>& chosen) {
    const int f = s.indexOf(field);
    // No choice sets no condition, while a chosen empty value demands a blank field. A column the
    // book lacks drops its condition.
    if (chosen && f >= 0) equal.push_back({f, folded(*chosen)});
  };
  choose("kategorie", c.category);
  choose("oblast", c.area);
  choose("region", c.region);
  choose("zamerfir", c.line);

  int containedIn = -1;
  std::string needle = folded(c.text);
  if (!needle.empty())
    if (const char* f = containedField(c.mode)) containedIn = s.indexOf(f);
  const int marked = c.onlyMarked ? s.indexOf("vybrat") : -1;
  const int inactive = c.showInactive ? -1 : s.indexOf("neaktiv");

  // A null predicate, not one that accepts every row, tells composeFilter that nothing is
  // narrowed.
  if (equal.empty() && containedIn < 0 && marked < 0 && inactive < 0) return nullptr;
  return [equal = std::move(equal), containedIn, needle = std::move(needle), marked, inactive](const db::Row& r) {
    for (const Equal& e : equal)
      if (folded(r.text(e.field)) != e.value) return false;
    // The needle is already folded: "brn" in Town mode becomes "BRN" and is found in "Brno".
    if (containedIn >= 0 && text::upper(r.text(containedIn)).find(needle) == std::string::npos) return false;
    if (marked >= 0 && !r.logical(marked)) return false;
    if (inactive >= 0 && r.logical(inactive)) return false;
    return true;
  };
}

bool composeFilter(Session& s, db::Table& t, const ListConditions& c) {
  db::Predicate p = listPredicate(t.structure(), c);
  const bool filtered = static_cast<bool>(p);
  t.setFilter(std::move(p));
  const std::string wanted = folded(c.text);
  if (!wanted.empty() && seeks(c.mode)) {
    bool found = false;
    switch (c.mode) {
      case SearchMode::FirmBegins:
        t.setOrder("firma");
        found = t.seekKey(db::key::upperText(wanted));
        break;
      case SearchMode::Ico:
        t.setOrder("ico");
        found = t.seek(db::Value(wanted));
        break;
      default:
        t.setOrder("dodavatel");
        found = t.seek(db::Value(numericValue(wanted)), true);
        break;
    }
    // A hit leaves the book in the order of the searched field; only a miss or a search without a
    // seek goes back to name order.
    if (found) return true;
    zprava(s, kNotFound);
    t.setOrder("firma");
    t.goTop();
    return false;
  }
  t.setOrder("firma");
  // Without a filter the current partner stays current.
  if (filtered) t.goTop();
  return true;
}

std::vector<std::string> distinctValues(db::Table& t, std::string_view field) {
  const int f = t.structure().indexOf(field);
  if (f < 0) return {};
  std::vector<std::pair<std::string, std::string>> keyed;  // collation key, value
  eachStoredRow(t, [&](db::Table& row) {
    if (row.isDeleted()) return;
    std::string v(text::trim(row.get(f).text()));
    // The key is computed before the pair takes the string over, as both arguments are evaluated
    // before the call.
    keyed.emplace_back(csx(v, 1), std::move(v));
  });
  // Sorting by key, then value, puts equal values side by side, which unique needs. Values that
  // differ only in case stay separate.
  std::sort(keyed.begin(), keyed.end());
  keyed.erase(std::unique(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.second == b.second; }),
              keyed.end());
  std::vector<std::string> out;
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(std::move(k.second));
  return out;
}

bool clearMarks(Session& s, db::Table& t) {
  const bool hadRow = !t.eof();
  const std::int64_t at = t.recno();
  const int f = t.field("vybrat");
  // The row numbers are gathered first, because clearing a mark during the walk could drop the row
  // from a filter on `vybrat`.
  std::vector<std::int64_t> marked;
  for (bool ok = t.goTop(); ok; ok = t.skip(1))
    if (t.get(f).logical()) marked.push_back(t.recno());
  for (std::int64_t r : marked) {
    t.go(r);
    t.set(f, false);
  }
  bool stored = true;
  {
    db::KeepSelection keep(s.data());
    s.data().select(t.alias());
    stored = TUPDATE(s);
  }
  // The former row may have lost the mark the filter asks for; the list then starts at its top.
  if (hadRow && t.go(at) && t.filter() && !t.filter()(t.row())) t.goTop();
  if (!hadRow) t.goTop();
  return stored;
}

void toggleMark(db::Table& t) {
  if (t.eof()) return;
  t.set("vybrat", !t.logical("vybrat"));
}

void storeMarks(Session& s, db::Table& t, bool current) {
  const std::vector<std::int64_t> pending = t.pendingRows();
  if (pending.empty()) return;
  const std::int64_t at = t.recno();
  db::KeepSelection keep(s.data());
  s.data().select(t.alias());
  for (std::int64_t r : pending) {
    // The row the book stands on is left pending unless the caller asks for it too.
    if (r == at && !current) continue;
    if (t.go(r)) TUPDATE(s, 1);
  }
  t.go(at);
}

bool findByCustomerNumber(db::Table& t, db::Table* adrekos, std::string_view entry) {
  const Decimal wanted = numericValue(entry);
  const int f = t.field("intcislo");
  if (t.locate([f, wanted](const db::Row& r) { return r.number(f) == wanted; })) return true;
  const std::string card(text::trim(entry));
  if (adrekos && !card.empty() && adrekos->hasTag("zakkarta")) {
    const std::string order = adrekos->order();
    adrekos->setOrder("zakkarta");
    const bool found = adrekos->seek(db::Value(card));
    // The card's partner is read before the order is put back, then looked up in the book by
    // number.
    const Decimal partner = found ? adrekos->number("zakaznik") : Decimal(0);
    adrekos->setOrder(order);
    if (found) {
      const std::string own = t.order();
      t.setOrder("dodavatel");
      const bool there = t.seek(db::Value(partner), true);
      t.setOrder(own);
      if (there) return true;
    }
  }
  // Nothing found leaves the book past its end, so no partner is current.
  t.goBottom();
  t.skip(1);
  return false;
}

}  // namespace obr::partners
