/*
 * Moves data between the journal table, the session and the shared values, which carry state from
 * one step of the journal screen to the next. Opening and searching only set selection values;
 * adding and correcting also copy fields out of the current row, so the table must already stand
 * on the right one. Viewing a document changes the table's filter, order and key range, and the
 * record number openDocument() returns has to be handed to closeDocument() to get back.
 */
#include "journal/journal_rules.h"

#include <array>

#include "runtime/conversions.h"
#include "runtime/db/index.h"
#include "runtime/text.h"

namespace obr::journal {

namespace {

// Takes the fallback for a value that is not a number, does not convert to a 64-bit integer, or is
// zero or negative.
int sizeValue(const SharedValues& v, std::string_view name, int fallback) {
  const Value& x = v.get(name);
  if (!x.isNumber()) return fallback;
  const auto n = x.number().toInt64();
  return n && *n > 0 ? static_cast<int>(*n) : fallback;
}

// The panel values in copyLastPosting()'s order; the block, last, for an add only.
constexpr std::array<LastPostingValue, 9> kLastPosting{{{"zdatum", "datum"},
                                                        {"zdruhdok", "druhdok"},
                                                        {"zcisdokl", "cisdokl"},
                                                        {"zucel", "popis"},
                                                        {"zcastka", "castka"},
                                                        {"zmd", "md"},
                                                        {"zdal", "dal"},
                                                        {"zstredisko", "stredisko"},
                                                        {"zblok", "blok"}}};

}  // namespace

std::string journalCaption(const SharedValues& v) {
  return "Účetní deník " + std::string(10, ' ') + text::left(v.text("Qfirma"), 30);
}

std::string searchCaption(const SharedValues& v) {
  return "PODMÍNKY VÝBĚRU  -  " + v.text("Qfirma") + v.text("Qqrok");
}

// Each side falls back on its own: a width of 0 with a height of 600 gives 780 by 600.
std::pair<int, int> journalWindowSize(const SharedValues& v) {
  return {sizeValue(v, "QSirkaOknaD", 780), sizeValue(v, "QVyskaOknaD", 540)};
}

void setOpeningValues(SharedValues& v, Date today) {
  v.set("datod", Date());
  v.set("datdo", today);
  for (const char* name : {"Qndokl", "Qcdokl", "Qtext", "Qmd", "Qdal", "Qblok", "Qzakazka"})
    v.set(name, std::string());
  v.set("Qbezdiakr", false);
  v.set("Qpozicne", false);
  // An empty text: the flag counts as off until a search or the box sets it.
  v.set("Qstr", std::string());
  v.set("Qserad", 0);
}

// The blanks are as wide as those prepareAdd() writes: 4 for a kind, 8 for a number, 9 for an
// account.
void blankSearchConditions(SharedValues& v, Date today) {
  v.set("Qndokl", std::string(4, ' '));
  v.set("Qcdokl", std::string(8, ' '));
  v.set("Qmd", std::string(9, ' '));
  v.set("Qdal", std::string(9, ' '));
  v.set("Qcastka", Decimal(0));
  v.set("datod", Date());
  v.set("datdo", today);
  v.set("Qserad", 1);
}

void prepareSearch(SharedValues& v, Date today) {
  blankSearchConditions(v, today);
  v.set("Qstr", false);
  v.set("Qstre", std::string());
}

// " 12 " gives the centre "12" with the flag on; blanks alone give an empty centre with the flag
// off, so the two values always agree.
void acceptSearchCentre(SharedValues& v, std::string_view shown) {
  const std::string centre(text::trim(shown));
  v.set("Qstre", centre);
  v.set("Qstr", !centre.empty());
}

void copyLastPosting(SharedValues& v, const db::Table& denik, bool forAdd) {
  const db::Row r = denik.row();
  const db::Structure& s = denik.structure();
  // A correction drops the last entry, so `zblok` keeps what it held before. This relies on the
  // block staying last in kLastPosting.
  const std::size_t shown = forAdd ? kLastPosting.size() : kLastPosting.size() - 1;
  for (const auto& [value, field] : std::span(kLastPosting).first(shown)) v.set(value, r.get(s.require(field)));
}

std::span<const LastPostingValue> lastPostingValues() { return kLastPosting; }

void prepareAdd(Session& s, db::Table& denik) {
  SharedValues& v = s.values();
  v.set("Qpridej", true);
  // Must run before appendBlank(), as must the reading of `stredisko` below: afterwards the
  // current row is the new blank one and the last posting would be lost.
  copyLastPosting(v, denik, true);
  v.set("Qdruhdokl", std::string(4, ' '));
  v.set("Qmd", std::string(9, ' '));
  v.set("Qdal", std::string(9, ' '));
  v.set("Qstre", denik.text("stredisko"));
  denik.appendBlank();
  denik.set("druhdok", std::string(4, ' '));
  denik.set("cisdokl", std::string(8, ' '));
  denik.set("datum", s.today());
  denik.set("jmeno", v.text("qloginjm"));
  denik.set("kdy", s.now());
}

void prepareCorrect(Session& s, const db::Table& denik) {
  SharedValues& v = s.values();
  v.set("Qpridej", false);
  copyLastPosting(v, denik, false);
  v.set("Qdruhdokl", denik.text("druhdok"));
  v.set("Qcstroje", denik.text("cstroje"));
  v.set("Qmd", denik.text("md"));
  v.set("Qdal", denik.text("dal"));
  v.set("Qstre", denik.text("stredisko"));
}

// The match ignores case but the result is the list's own spelling, so "DATUM" gives "datum".
std::optional<std::string> sortTagOfColumn(std::string_view field) {
  // Each sorting column has a tag of the same name; "Doklad" sorts by kind and number.
  static constexpr std::array<std::string_view, 9> kSorting{"datum", "druhdok", "cisdokl", "popis",    "castka",
                                                            "md",    "dal",     "stredisko", "cstroje"};
  for (std::string_view f : kSorting)
    if (text::equalNoCase(f, field)) return std::string(f);
  return std::nullopt;
}

std::optional<std::string> accountOfCell(std::string_view field, const db::Table& denik) {
  if (text::equalNoCase(field, "datum") || text::equalNoCase(field, "md")) return denik.text("md");
  if (text::equalNoCase(field, "dal")) return denik.text("dal");
  return std::nullopt;
}

std::string documentKey(std::string_view kind, std::string_view number) {
  // Number "15" becomes 9000015. The added 9000000 gives numbers from 0 to 999999 the same seven
  // digits, so comparing keys as text follows their numeric order: 9000009 comes before 9000015,
  // while "9" would come after "15".
  return db::key::text(kind) + numberText(numericValue(number) + Decimal(9000000), 7);
}

std::int64_t openDocument(SharedValues& v, db::Table& denik) {
  // Record, kind and number are read first, because goTop() below leaves the row they come from.
  const std::int64_t recno = denik.recno();
  const std::string kind = denik.text("druhdok");
  const std::string number = denik.text("cisdokl");
  denik.clearFilter();
  denik.setOrder("druhdok");
  v.set("Qcisdokl", number);
  v.set("Qdruhdok", kind);
  v.set("Qdruhdokl", kind);
  const std::string key = documentKey(kind, number);
  // Equal lower and upper bounds leave just the rows of this one document.
  denik.setKeyRange({key, key});
  denik.goTop();
  return recno;
}

void closeDocument(db::Table& denik, std::int64_t recno) {
  // The range holds keys of the `druhdok` order, so it is lifted before the order changes to
  // `datum`; the record is sought last, once neither can move the pointer.
  denik.clearKeyRange();
  denik.setOrder("datum");
  denik.go(recno);
}

}  // namespace obr::journal
