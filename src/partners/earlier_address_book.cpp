/*
 * Backs the earlier address book screens: quick searches with a picker, a load of partners from
 * ADRAKT, and a contacts browser filtered by visit date and text. The load matches rows by partner
 * number, collects its changes in the buffered book, stores them with one TUPDATE and brings the
 * shared partner counter level with the book. The browser turns the session's shared values into
 * ContactConditions, which its row filter tests. Marking and date repair then work on the rows
 * shown, unmarking on the whole book, and each reports its commits as a BulkResult.
 */
#include "partners/earlier_address_book.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "partners/partner_record.h"
#include "partners/row_keeper.h"
#include "runtime/db/os_file.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::partners {

namespace {

std::string upperTrimmed(std::string_view v) { return text::upper(text::trim(v)); }

// A missing or unusable number comes out as 0, which the picker takes for no partner and the load
// for a row still to be numbered.
long long numberOf(const db::Table& t) { return t.number("dodavatel").toInt64().value_or(0); }

// Folds only the text searched in; the needle has to come in trimmed and upper-cased already.
bool contains(std::string_view hay, const std::string& needle) {
  return upperTrimmed(hay).find(needle) != std::string::npos;
}

// Turns a thrown DbError into a failed result, so that callers handle a refused commit and an
// exception in one way.
db::CommitResult commitAll(db::Table& t) {
  try {
    return t.commit(db::Scope::All);
  } catch (const db::DbError& e) {
    db::CommitResult r;
    r.ok = false;
    r.message = e.what();
    return r;
  }
}

BulkResult bulk(const db::CommitResult& r) { return {r.ok, r.ok ? std::string() : r.message}; }

}  // namespace

// ---- the overview and picker -------------------------------------------------

void findNameStart(db::Table& t, std::string_view typed) {
  const std::string wanted = upperTrimmed(typed);
  // The order is set before the search so that the hit is the first one by name. A blank text is a
  // prefix of every name and gives the first partner.
  t.setOrder("firma");
  const int firma = t.field("firma");
  if (!t.locate([&](const db::Row& r) { return upperTrimmed(r.text(firma)).rfind(wanted, 0) == 0; })) t.goTop();
}

void filterContaining(db::Table& t, std::string_view field, std::string_view typed) {
  const std::string wanted = upperTrimmed(typed);
  t.setOrder("firma");
  if (wanted.empty()) {
    t.clearFilter();
    if (t.eof()) t.goTop();
    return;
  }
  const int f = t.field(field);
  t.setFilter([f, wanted](const db::Row& r) { return contains(r.text(f), wanted); });
  // The partner current before may not meet the new filter, so the list starts at its first match.
  t.goTop();
}

void findIcoStart(db::Table& t, std::string_view typed) {
  const std::string wanted = upperTrimmed(typed);
  t.setOrder("ico");
  if (wanted.empty()) {
    t.clearFilter();
    if (t.eof()) t.goTop();
    return;
  }
  const int ico = t.field("ico");
  if (!t.locate([&](const db::Row& r) { return upperTrimmed(r.text(ico)).rfind(wanted, 0) == 0; })) t.goTop();
}

bool goToLastMakerCustomer(db::Table& t) {
  const int note = t.field("poznamka");
  // Gives up to three characters after a leading "M", so a note "M045 Praha" yields "045"; other
  // notes yield nothing. The codes are compared as text, which ranks them like numbers while they
  // have equal length: "100" beats "099".
  auto code = [note](const db::Row& r) -> std::optional<std::string> {
    const std::string v = r.text(note);
    if (v.empty() || v[0] != 'M') return std::nullopt;
    return text::left(v.substr(1), 3);
  };
  std::optional<std::string> greatest;
  for (bool ok = t.goTop(); ok; ok = t.skip(1))
    if (const auto c = code(t.row()); c && (!greatest || *c > *greatest)) greatest = c;
  if (!greatest) {
    t.goTop();
    return false;
  }
  if (t.hasTag("pmain")) t.setOrder("pmain");
  if (!t.locate([&](const db::Row& r) {
        const std::string v = r.text(note);
        return text::left(v.size() > 1 ? v.substr(1) : std::string(), 3) == *greatest;
      }))
    t.goTop();
  return true;
}

long long pickCurrent(db::Table& t) {
  // The number is read before the revert and the changes of filter and order, because those can
  // move the book off the chosen row.
  const long long picked = t.eof() ? 0 : numberOf(t);
  t.revert(db::Scope::All);
  t.clearFilter();
  t.setOrder("dodavatel");
  if (picked == 0 || !t.seek(db::Value(picked), true)) {
    // No partner (or one another user removed meanwhile): the end of the book.
    t.goBottom();
    t.skip(1);
  }
  return picked;
}

// ---- the load of new addresses ----------------------------------------------

std::optional<long long> raisePartnerCounter(Session& s, long long highest) {
  db::Table* counters = s.data().find(kCounterAlias);
  if (!counters) return std::nullopt;
  // A lock the caller already holds is used and left in place; only a lock taken here is released
  // at the end.
  const bool heldBefore = counters->fileLocked();
  if (!heldBefore && !counters->lockFile()) return std::nullopt;
  std::optional<long long> out;
  const std::int64_t at = counters->recno();
  db::Predicate filter = counters->filter();
  // A filter could hide the counter's row, and a row not found is appended as a new one below.
  counters->clearFilter();
  try {
    const int name = counters->field("promenna");
    const bool found = counters->locate(
        [name](const db::Row& r) { return upperTrimmed(r.text(name)) == text::upper(kPartnerCounter); });
    const long long now = found ? counters->number("hodnota").toInt64().value_or(0) : 0;
    // The counter only goes up. With 60 stored and 57 asked for, 60 is returned and nothing is
    // written; with 40 stored, 57 is written and returned.
    if (now >= highest) {
      out = now;
    } else {
      if (!found) {
        counters->appendBlank();
        counters->set("promenna", db::Value(text::upper(kPartnerCounter)));
      }
      counters->set("hodnota", db::Value(highest));
      if (!counters->buffered() || commitAll(*counters).ok)
        out = highest;
      else
        counters->revert(db::Scope::All);
    }
  } catch (const db::DbError&) {
    counters->revert(db::Scope::All);
    out.reset();
  }
  counters->setFilter(std::move(filter));
  counters->go(at);
  if (!heldBefore) counters->unlockFile();
  return out;
}

// Goes through ADRAKT in two passes: numbered rows are added or replaced first, rows without a
// number wait until the highest number is known. Until TUPDATE the changes are only pending, so a
// failure before it undoes the whole load with one revert. Edits already pending in the book are
// dropped before the first pass.
LoadResult loadAddresses(Session& s, db::Table& adresys) {
  LoadResult out;
  const std::filesystem::path file = db::findNoCase(s.firmFolder(), "adrakt.dbf");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    out.message = kNoLoadTable;
    return out;
  }
  db::Workspace& ws = s.data();
  db::KeepSelection keepSelection(ws);
  const std::string alias = "adrakt";
  if (ws.isOpen(alias)) ws.close(alias);
  db::Table* source = nullptr;
  try {
    source = &ws.open(file, alias, db::OpenMode{.readOnly = true});
  } catch (const db::DbError& e) {
    out.message = std::string("Tabulku ADRAKT nelze otevřít, nové adresy nelze nahrát: ") + e.what();
    return out;
  }
  // Closes ADRAKT on every way out. Being declared after keepSelection it is destroyed first, so
  // the table is closed before the earlier selection comes back.
  struct CloseSource {
    db::Workspace& ws;
    std::string alias;
    ~CloseSource() {
      if (ws.isOpen(alias)) ws.close(alias);
    }
  } closeSource{ws, alias};
  if (!source->structure().has("dodavatel")) {
    out.message = kLoadTableWithoutNumber;
    return out;
  }

  // The fields the two tables share, memo fields and RECID left out.
  struct Pair {
    int from, to;
  };
  std::vector<Pair> shared;
  const db::Structure& to = adresys.structure();
  for (std::size_t i = 0; i < to.fields().size(); ++i) {
    const db::Field& f = to.fields()[i];
    if (f.system || f.type == db::FieldType::Memo || f.type == db::FieldType::General) continue;
    if (text::equalNoCase(f.name, "recid")) continue;
    const int from = source->structure().indexOf(f.name);
    if (from < 0 || source->structure().field(from).type != f.type) continue;
    shared.push_back({from, static_cast<int>(i)});
  }

  const int qmain = static_cast<int>(s.values().number("qmain").toInt64().value_or(0));
  // In installations 2 and 235 a stored number is left alone: with partner 17 in the book,
  // ADRAKT's row 17 is skipped and counted nowhere.
  const bool replace = qmain != 2 && qmain != 235;

  adresys.revert(db::Scope::All);
  adresys.clearFilter();
  adresys.setOrder("dodavatel");
  // The stored partners that are not deleted, by number.
  std::map<long long, std::int64_t> rows;
  long long highest = 0;
  eachStoredRow(adresys, [&](db::Table& row) {
    // Deleted rows count towards the highest number but stay out of the map, so a loaded number
    // held only by a deleted row is added anew. When several live rows share a number, emplace
    // keeps the first.
    highest = std::max(highest, numberOf(row));
    if (!row.isDeleted()) rows.emplace(numberOf(row), row.recno());
  });

  auto fill = [&](const db::Row& from) {
    for (const Pair& p : shared) {
      try {
        adresys.set(p.to, from.get(p.from));
      } catch (const db::DbError&) {
        // A value the book's field cannot hold keeps what the field had.
      }
    }
  };
  std::vector<std::int64_t> unnumbered;
  const int number = source->field("dodavatel");
  for (bool ok = source->goTop(); ok; ok = source->skip(1)) {
    if (source->isDeleted()) continue;
    const db::Row from = source->row();
    const long long n = from.number(number).toInt64().value_or(0);
    if (n == 0) {
      unnumbered.push_back(source->recno());
      continue;
    }
    const auto found = rows.find(n);
    if (found == rows.end()) {
      adresys.appendBlank();
      fill(from);
      // Set explicitly after fill, since dodavatel is not among the shared fields when its type
      // differs in the two tables.
      adresys.set("dodavatel", db::Value(n));
      // Entering the new row makes a number repeated in ADRAKT meet it: the later row overwrites
      // the earlier one where replacing is on and is ignored otherwise.
      rows.emplace(n, adresys.recno());
      highest = std::max(highest, n);
      ++out.added;
    } else if (replace) {
      adresys.go(found->second);
      fill(from);
      adresys.set("dodavatel", db::Value(n));
      ++out.replaced;
    }
  }
  // Rows without a number take the counter's next ones, past every number
  // stored or loaded.
  if (!unnumbered.empty()) {
    // If 120 is the greatest number stored or loaded and the counter stands at 90, it is raised to
    // 120 before the first draw. The raise is not taken back when a later step fails.
    if (!raisePartnerCounter(s, highest)) {
      adresys.revert(db::Scope::All);
      out = LoadResult{};
      out.message = kTryLater;
      return out;
    }
    for (std::int64_t r : unnumbered) {
      const std::optional<long long> n = drawPartnerNumber(s, adresys);
      if (!n) {
        adresys.revert(db::Scope::All);
        out = LoadResult{};
        out.message = kTryLater;
        return out;
      }
      source->go(r);
      adresys.appendBlank();
      fill(source->row());
      adresys.set("dodavatel", db::Value(*n));
      highest = std::max(highest, *n);
      ++out.added;
    }
  }
  // TUPDATE is handed the session and no table, so the book has to be the selected one;
  // keepSelection puts the caller's selection back.
  ws.select("adresys");
  if (!TUPDATE(s)) {
    out.added = out.replaced = 0;
    out.message = "Nové adresy se nepodařilo uložit.";
    adresys.revert(db::Scope::All);
    return out;
  }
  const long long stored = highestPartnerNumber(adresys);
  // The rows are stored by now, so a counter that cannot be raised does not fail the load; it is
  // reported as 0.
  const std::optional<long long> counter = raisePartnerCounter(s, stored);
  out.counter = counter.value_or(0);
  out.ok = true;
  adresys.goTop();
  return out;
}

// ---- the contacts browser ------------------------------------------------------

void addContactOrders(db::Table& t) {
  const db::Structure& st = t.structure();
  auto rawKey = [&st](std::vector<std::string> names) -> db::KeyFn {
    std::vector<int> idx;
    for (const std::string& n : names) idx.push_back(st.require(n));
    // The indexes are captured by value because the table keeps the key function after this
    // function has returned.
    return [idx](const db::Row& r) {
      std::string k;
      for (int i : idx) k += r.raw(i);
      return k;
    };
  };
  // An order over a column the book does not have yet (before its upgrade) is left out.
  auto add = [&](const char* name, std::vector<std::string> fields, auto make) {
    if (t.hasTag(name)) return;
    for (const std::string& f : fields)
      if (!st.has(f)) return;
    // The key is built only here, after the columns were checked, because the builders require
    // them.
    t.addTag(db::TagDef{name, make()});
  };
  add("oblast", {"oblast", "obec", "ulice", "firma"}, [&] { return rawKey({"oblast", "obec", "ulice", "firma"}); });
  add("ulice", {"oblast", "obec", "ulice", "firma"}, [&] { return rawKey({"oblast", "obec", "ulice", "firma"}); });
  add("obec", {"obec", "ulice", "firma"}, [&] { return rawKey({"obec", "ulice", "firma"}); });
  add("datponav", {"datponav"}, [&] { return db::TagDef::onField(st, "datponav", "datponav").key; });
  add("firmag", {"firma"}, [&]() -> db::KeyFn {
    const int firma = st.require("firma");
    const int width = st.field(firma).width;
    return [firma, width](const db::Row& r) { return db::key::upperText(r.text(firma), width); };
  });
  add("osoba", {"rozhoduje"}, [&]() -> db::KeyFn {
    const int person = st.require("rozhoduje");
    return [person](const db::Row& r) {
      // Line breaks and tabs become spaces before the trim, so a memo that starts with an empty
      // line still sorts by its first text.
      std::string m = r.memo(person);
      std::replace_if(m.begin(), m.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; }, ' ');
      return db::key::upperText(text::left(text::trim(m), 40), 40);
    };
  });
}

ContactConditions contactConditions(const SharedValues& v) {
  ContactConditions c;
  c.from = v.exists("datod") ? v.date("datod") : Date();
  c.to = v.exists("datdo") ? v.date("datdo") : Date();
  // Without qdrdatum the first visit is searched; a qdrdatum that holds no usable number gives 0
  // and so the last visit.
  c.which = v.exists("qdrdatum") ? static_cast<int>(v.number("qdrdatum").toInt64().value_or(0)) : 1;
  auto t = [&v](const char* name) { return v.exists(name) ? upperTrimmed(v.text(name)) : std::string(); };
  c.firm = t("qretez");
  c.town = t("qretezv");
  c.street = t("qtext");
  c.area = t("qtext1");
  c.business = t("qvarsy");
  return c;
}

// The blank strings trim to nothing in contactConditions and so set no condition. The choice in
// qdrdatum is kept.
void resetContactConditions(SharedValues& v, Date today) {
  for (const char* name : {"qretez", "qretezv", "qtext", "qtext1"}) v.set(name, std::string(30, ' '));
  v.set("qvarsy", std::string(10, ' '));
  v.set("datod", Date());
  v.set("datdo", today);
}

void backContactConditions(Session& s) {
  SharedValues& v = s.values();
  v.set("qvarsy", std::string(10, ' '));
  v.set("qretez", std::string(30, ' '));
  v.set("qretezv", std::string(30, ' '));
  v.set("datod", Date());
  // Stays empty, and the end date with it, when dofa is not open or has no undeleted row. The
  // street and area texts are not touched here.
  Date newest;
  if (db::Table* dofa = s.data().find("dofa")) {
    eachStoredRow(*dofa, [&](db::Table& row) {
      if (!row.isDeleted()) newest = std::max(newest, row.date("datvy"));
    });
  }
  v.set("datdo", newest);
}

bool meetsContactConditions(const db::Row& r, const ContactConditions& c) {
  const db::Structure& st = r.structure();
  const Date d = r.date(st.require(c.which == 1 ? "datprnav" : "datponav"));
  // A partner without the date passes only when no start date is given, whatever the end date.
  // From 1 May to 31 May, both of these days pass and an undated partner does not.
  const bool dated = d.isEmpty() ? c.from.isEmpty() : (d >= c.from && d <= c.to);
  if (!dated) return false;
  auto holds = [&](const std::string& wanted, const char* field) {
    return wanted.empty() || contains(r.text(st.require(field)), wanted);
  };
  return holds(c.firm, "firma") && holds(c.town, "obec") && holds(c.street, "ulice") && holds(c.area, "oblast") &&
         holds(c.business, "zamerfir");
}

db::Predicate contactFilter(const db::Table&, const ContactConditions& c) {
  // The conditions are copied into the filter, so it stays usable after the caller's own are gone.
  return [c](const db::Row& r) { return meetsContactConditions(r, c); };
}

BulkResult markAllShown(db::Table& t) {
  const std::int64_t at = t.recno();
  const bool atEnd = t.eof();
  for (bool ok = t.goTop(); ok; ok = t.skip(1))
    if (!t.logical("vybrat")) t.set("vybrat", db::Value(true));
  const BulkResult r = bulk(commitAll(t));
  // Past the end there is no row to go back to, so that state is rebuilt by stepping one beyond
  // the last row.
  atEnd ? (void)(t.goBottom(), t.skip(1)) : (void)t.go(at);
  return r;
}

BulkResult unmarkAll(db::Table& t) {
  const std::int64_t at = t.recno();
  const bool atEnd = t.eof();
  db::Predicate filter = t.filter();
  // With the filter on, hidden partners would keep their marks; it is put back only after the
  // commit.
  t.clearFilter();
  for (bool ok = t.goTop(); ok; ok = t.skip(1))
    if (t.logical("vybrat")) t.set("vybrat", db::Value(false));
  const BulkResult r = bulk(commitAll(t));
  t.setFilter(std::move(filter));
  atEnd ? (void)(t.goBottom(), t.skip(1)) : (void)t.go(at);
  return r;
}

// Leaves both dates alone when either lies in June to December 2002. Otherwise the two are
// exchanged, and years before 1992 move to the 2000s: first 5 March 1903 with no last visit
// becomes no first visit and last 5 March 2003.
VisitDates repairedVisitDates(VisitDates d) {
  auto lateIn2002 = [](Date x) { return !x.isEmpty() && x.year() == 2002 && x.month() >= 6; };
  if (lateIn2002(d.first) || lateIn2002(d.last)) return d;
  std::swap(d.first, d.last);
  auto century = [](Date x) {
    if (x.isEmpty() || x.year() >= 1992) return x;
    const int year = 2000 + x.year() % 100;
    // 29 February of a year that is no leap year in the new century ends the month.
    return Date::ymd(year, x.month(), std::min(x.day(), Date::daysInMonth(year, x.month())));
  };
  d.first = century(d.first);
  d.last = century(d.last);
  return d;
}

BulkResult repairVisitDates(db::Table& t) {
  // The rows first, since a changed date may move a row in a date order.
  std::vector<std::int64_t> shown;
  const std::int64_t at = t.recno();
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) shown.push_back(t.recno());
  BulkResult out;
  for (std::int64_t r : shown) {
    if (!t.go(r)) continue;
    const VisitDates before{t.date("datprnav"), t.date("datponav")};
    const VisitDates after = repairedVisitDates(before);
    if (after.first == before.first && after.last == before.last) continue;
    t.set("datprnav", db::Value(after.first));
    t.set("datponav", db::Value(after.last));
    // Each row is committed by itself, so when one fails, the rows before it stay repaired and its
    // message is returned.
    out = bulk(commitAll(t));
    if (!out.ok) break;
  }
  if (!t.go(at)) t.goTop();
  return out;
}

}  // namespace obr::partners
