/*
 * Builds the EC sales list of a period out of the issued invoices and supports the form that
 * shows, saves and prints it. Invoices are read section by section, sorted by partner, matched to
 * the address book and summed into a fixed set of slots, one for each country, VAT number and
 * section code. The non-zero slots then become stored rows, and the slots are also published in
 * the shared array `Qshpole`. The form functions work afterwards on the open tables and rely on
 * the record each one stands on, so those that search or scan note the record number first.
 */
#include "vat/sales_list.h"

#include <algorithm>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"
#include "vat/period.h"
#include "vat/records_screen.h"
#include "vat/vat_run.h"

namespace obr::vat {

namespace {

using db::Value;

// Throws when the catalogue has no such layout, so callers can use the reference without a check.
const data::TableSpec& layoutOf(const char* name) {
  const data::TableSpec* t = data::Catalogue::instance().find(name);
  if (!t) throw db::DbError(db::ErrorKind::Usage, name, "Tabulka není v katalogu");
  return *t;
}

// A table of the firm folder closed and opened anew (created when missing),
// changes written at once.
db::Table& reopen(Session& s, const char* name, const char* alias, db::OpenMode mode = {.buffered = false}) {
  // The alias is freed before the table is opened under it again, possibly in another mode such as
  // exclusive. Creating comes before opening, so a firm folder without the table works too.
  s.data().close(alias);
  db::KeepSelection keep(s.data());
  const data::TableSpec& layout = layoutOf(name);
  data::createTable(layout, s.firmFolder(), &s.clock());  // nothing when it exists
  return s.data().open(data::tableFile(layout, s.firmFolder()), alias, mode);
}

// The address book stays open for the whole run of the program; a session
// that has not opened it yet gets it from the installation root.
db::Table& partners(Session& s) {
  if (db::Table* t = s.data().find("adresys")) return *t;
  db::KeepSelection keep(s.data());
  const data::TableSpec& layout = layoutOf("adresys");
  db::Table& t = s.data().open(data::tableFile(layout, s.root()), layout.alias);
  data::addCatalogueTags(t, layout, data::customerNumber(s));
  return t;
}

// Text fields are compared without their padding. This test wants the whole value, the next one
// only its beginning, so a purpose text with something added after the regular one still passes
// there.
bool trimmedIs(const db::Row& r, int field, const std::string& want) { return text::trim(r.text(field)) == want; }
bool trimmedBegins(const db::Row& r, int field, const std::string& want) {
  return text::trim(r.text(field)).starts_with(want);
}

// The period's regular record of a table with `obdobi` and `ucel`.
bool findRegular(db::Table& t, const std::string& month) {
  const int obdobi = t.field("obdobi"), ucel = t.field("ucel");
  return t.locate(
      [&](const db::Row& r) { return trimmedIs(r, obdobi, month) && trimmedBegins(r, ucel, kRegularReturn); });
}

// `total` is the full amount and is used in the message about a document without a partner;
// `value` is what enters the list and can be smaller.
struct IssuedDocument {
  Decimal number, partner, total;
  Decimal value;  // what the document adds to its row
  std::string predmet;
};

// Both ends of the period count, and a document without a date is left out. With
// `withoutSecondBand`, a document of castka 1000, castkan 200 and dandphn 20 has total 1220 and
// value 1000.
std::vector<IssuedDocument> sectionDocuments(Session& s, const std::string& kind, Date from, Date to,
                                             bool withoutSecondBand) {
  db::Table& odfa = data::firmTable(s, "odfa");
  std::vector<IssuedDocument> docs;
  db::KeepPlace keep(odfa);
  keep.whole();
  const db::Structure& st = odfa.structure();
  const int dphrozli = st.indexOf("dphrozli"), datum = st.indexOf("datum"), porci = st.indexOf("porci"),
            dodal = st.indexOf("dodal"), predmet = st.indexOf("predmet");
  // Amount fields the table does not have are passed over, so a book lacking one of the bands is
  // still summed from the rest.
  std::vector<int> amounts, secondBand;
  for (const char* f : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
    if (const int i = st.indexOf(f); i >= 0) amounts.push_back(i);
  for (const char* f : {"castkan", "dandphn"})
    if (const int i = st.indexOf(f); i >= 0) secondBand.push_back(i);
  odfa.scan([&](db::Table& t) {
    const db::Row r = t.row();
    if (text::trim(r.text(dphrozli)) != kind) return;
    const Date d = r.date(datum);
    if (d.isEmpty() || d < from || to < d) return;
    IssuedDocument doc{r.number(porci), r.number(dodal), Decimal(), Decimal(), r.text(predmet)};
    for (int f : amounts) doc.total += r.number(f);
    doc.value = doc.total;
    if (withoutSecondBand)
      for (int f : secondBand) doc.value -= r.number(f);
    docs.push_back(std::move(doc));
  });
  // In ascending partner number, the documents of one partner in record order.
  std::stable_sort(docs.begin(), docs.end(),
                   [](const IssuedDocument& a, const IssuedDocument& b) { return a.partner < b.partner; });
  return docs;
}

std::string whole(const Decimal& d) { return d.round(0).format(0, false); }

// A blank country marks a free slot. This holds because a slot is taken only after its country was
// found non-blank and among the EU codes.
struct Slot {
  std::string country, dic, code;
  long long count = 0;
  Decimal value;
  bool used() const { return !country.empty(); }
};

// The array counts from 1 and the vector from 0. A larger array is kept as it is; texts are padded
// to widths 3, 15 and 2, so free slots hold blanks of the same width as filled ones.
void publishSlots(SharedValues& v, const std::vector<Slot>& slots) {
  ValueArray& a = v.array("Qshpole");
  if (a.rows() < static_cast<std::size_t>(kSalesSlots) || a.cols() < 7) a.resize(kSalesSlots, 7);
  for (int n = 1; n <= kSalesSlots; ++n) {
    const Slot& sl = slots[n - 1];
    a.set(n, 1, n);
    a.set(n, 2, text::padRight(sl.country, 3));
    a.set(n, 3, text::padRight(sl.dic, 15));
    a.set(n, 4, text::padRight(sl.code, 2));
    a.set(n, 5, Decimal(sl.count));
    a.set(n, 6, sl.value);
    a.set(n, 7, 0);
  }
}

}  // namespace

// Default slots go through the same publishing step, so cleared rows get the same padding as
// computed ones.
void clearSalesSlots(SharedValues& v) { publishSlots(v, std::vector<Slot>(kSalesSlots)); }

SalesListOutcome computeSalesList(Session& s, const HeldTable& held, const SalesListOptions& options) {
  SharedValues& v = s.values();
  const Date from = v.date("datod"), to = v.date("datdo");
  const std::string month = periodMonth(from);

  // The regular return, from the table as stored.
  offerPendingReturn(s);
  s.data().close("dph11");
  db::Table& dph = reopen(s, "DPH11", "dph");
  if (!findRegular(dph, month)) {
    // Leaves `dph` past its last record, so eof() is true and no other period's return can be
    // taken for this one.
    dph.goBottom();
    dph.skip(1);
    zprava(s, kNoRegularReturn, true);
    return SalesListOutcome::NoRegularReturn;
  }

  db::Table& headers = reopen(s, "U2SH2DPH", "u2sh2dph");
  // The template's values are copied now, because the search and the append below move the table
  // to another record. Without a template the list stays empty and nothing is copied.
  std::vector<std::pair<int, Value>> templ;
  if (goTemplate(headers)) templ = recordValues(headers);

  // Yes and No both go on with the computation; any other answer ends it before a header is
  // touched.
  const int first = s.dialogs().ask(Question{kNewSalesList, kSalesTitle, Icon::Question, {kYes, kNo, kCancel}, 0, 2});
  if (first != 0 && first != 1) return SalesListOutcome::Cancelled;

  if (findRegular(headers, month)) {
    if (s.dialogs().ask(Question{kOverwriteSalesList, kSalesTitle, Icon::Critical, {kYes, kNo}, 0, 1}) != 0)
      return SalesListOutcome::Cancelled;
  } else {
    headers.appendBlank();
  }
  // The template goes in first, so that the period, date and purpose set below replace its own
  // values. In the other order they would be lost.
  for (const auto& [f, value] : templ) headers.set(f, value);
  if (from.year() == to.year() && from.month() == to.month())
    headers.set("mesic", month);
  else
    headers.set("ctvtleti", std::to_string(quarterOf(to)));
  // A quarter is also filed under its first month: January to March gives ctvtleti "1" and the
  // obdobi of January.
  headers.set("obdobi", month);
  headers.set("rok", std::to_string(from.year()));
  headers.set("datum", s.today());
  headers.set("ucel", kRegularReturn);
  if (headers.hasChanges()) headers.commit();

  // The codes are held in memory in upper case and the country is raised likewise before
  // comparing, so "de" in the address book matches "DE".
  std::vector<std::string> codes;
  {
    s.data().close("u2eudic");
    db::Table& states = data::firmTable(s, "u2eudic");
    states.scan([&](db::Table& t) { codes.push_back(text::upper(text::trim(t.text("kodzeme")))); });
  }
  auto euCode = [&codes](const std::string& c) {
    return std::find(codes.begin(), codes.end(), text::upper(c)) != codes.end();
  };

  // Sized once and not resized later, which keeps `lastSlot` valid while documents are added. All
  // sections share these slots and take them in order.
  std::vector<Slot> slots(kSalesSlots);
  db::Table& book = partners(s);
  db::KeepPlace keepPartners(book);
  if (!text::equalNoCase(book.order(), "dodavatel")) book.setOrder("dodavatel");
  for (const SalesSection& section : options.sections) {
    const bool goods = section.code == std::string("0");
    const std::vector<IssuedDocument> docs =
        sectionDocuments(s, section.kind, from, to, goods && options.goodsWithoutSecondBand);
    // Documents without a partner are announced in a pass of their own; the loop below then skips
    // them silently.
    for (const IssuedDocument& d : docs)
      if (!(d.partner > Decimal(0)))
        s.dialogs().notice("FO" + whole(d.number) + " " + d.predmet + " " + d.total.toString(2) +
                           " nemá odkaz do adresáře, nezahrnu ji do hlášení ");
    bool haveLast = false;
    Decimal last;
    Slot* lastSlot = nullptr;
    for (const IssuedDocument& d : docs) {
      if (!(d.partner > Decimal(0))) continue;
      // The documents come sorted by partner, so one lookup serves all consecutive documents of a
      // partner. A partner that fails a check is not remembered, so each of its documents is
      // looked up and announced again.
      if (!haveLast || d.partner != last) {
        if (!book.seek(Value(d.partner), true)) {
          s.dialogs().notice(section.code == std::string("0")
                                 ? "FO" + whole(d.number) + " Číslo odběratele: " + whole(d.partner) +
                                       " nenalezeno v adresáři, opravte zápis dokladu"
                                 : "FO" + whole(d.number) + " Číslo dodavatele: " + whole(d.partner) +
                                       " nenalezeno v adresáři");
          haveLast = false;
          continue;
        }
        // The first two characters are the country and up to twelve after them the number:
        // "DE123456789" gives "DE" and "123456789".
        const std::string dico = book.text("dico");
        const std::string country = dico.substr(0, std::min<std::size_t>(2, dico.size()));
        if (text::trim(country).empty() || !euCode(country)) {
          s.dialogs().notice("FO" + whole(d.number) + d.predmet + " má v adresáři špatně DIČ: " +
                             std::string(text::trim(dico)));
          haveLast = false;
          continue;
        }
        const std::string number(text::trim(dico.size() > 2 ? dico.substr(2, 12) : std::string()));
        // Two partners with the same VAT number share a slot within a section, while the same
        // number under another section code gets a slot of its own.
        Slot* taken = nullptr;
        for (Slot& sl : slots)
          if (sl.used() && sl.country == country && sl.dic == number && sl.code == section.code) {
            taken = &sl;
            break;
          }
        if (!taken)
          for (Slot& sl : slots)
            if (!sl.used()) {
              sl = Slot{country, number, section.code};
              taken = &sl;
              break;
            }
        // Only this section ends here; the following ones are still read.
        if (!taken) {
          s.dialogs().notice(kTooManyIds);
          break;  // the rest of the section is left out
        }
        haveLast = true;
        last = d.partner;
        lastSlot = taken;
      }
      ++lastSlot->count;
      lastSlot->value += d.value;
    }
  }

  // The rows, in a table this user alone holds while the list is shown.
  db::Table* rows = nullptr;
  // Each attempt closes and reopens the table. Without a handler the error goes to the caller.
  // When the handler gives up, the sums are still published, but the header has already been
  // stored.
  for (;;) {
    try {
      rows = &reopen(s, "U2SH3DPH", "u2sh3dph", {.exclusive = true});
      break;
    } catch (const db::DbError& e) {
      if (!held) throw;
      if (!held(e, "u2sh3dph", true)) {
        publishSlots(v, slots);
        headers.goTop();
        return SalesListOutcome::Held;
      }
    }
  }
  rows->zap();
  for (int n = 1; n <= kSalesSlots; ++n) {
    Slot& sl = slots[n - 1];
    // Tested before rounding: a slot whose invoices and credits cancel out gets no row, while one
    // of 0.40 gets a row of 0. Rows keep their slot number, so `cisrad` can have gaps.
    if (sl.value.isZero()) continue;
    // The sum is rounded, not the single documents: 100.50 and 100.50 give 201. The slot itself is
    // changed, so the array published below agrees with the rows.
    sl.value = sl.value.round(0);
    rows->appendBlank();
    rows->set("cisrad", Decimal(n));
    rows->set("kodzeme", sl.country);
    rows->set("dic", sl.dic);
    rows->set("kodpln", sl.code);
    rows->set("pocpln", Decimal(sl.count));
    rows->set("celkhod", sl.value);
  }
  if (rows->hasChanges()) rows->commit();
  rows->goTop();
  publishSlots(v, slots);
  headers.goTop();
  return SalesListOutcome::Computed;
}

// ---- the form ---------------------------------------------------------------------

SalesPeriod showSalesPeriod(Date from, Date to, db::Table* header) {
  const bool month = from.month() == to.month();
  // With no header record to write to, the label and number are still returned.
  const bool atRecord = header && !header->eof();
  if (month) {
    if (atRecord) header->set("mesic", std::to_string(from.month()));
    return {"měsíc", periodMonth(to)};
  }
  const std::string quarter = std::to_string(quarterOf(to));
  if (atRecord) {
    header->set("mesic", std::string(" "));
    header->set("ctvtleti", quarter);
  }
  return {"čtvrtletí", quarter};
}

std::string salesSaveQuestion(const std::string& name) { return "Chceš uložit výkaz pod jmenem " + name + " ?"; }

namespace {

// TUPDATE is given no alias and works on the selected table, so the table is selected first.
bool commitRow(Session& s, const char* alias) {
  db::KeepSelection keep(s.data());
  s.data().select(alias);
  return TUPDATE(s, 1);
}

}  // namespace

// The question comes before the test for "VZOR", so such a name is asked about and then refused
// even on Yes.
SalesSave saveSalesListAs(Session& s, const std::string& typed) {
  db::Table& header = data::firmTable(s, "u2sh2dph");
  const std::string name(text::trim(typed));
  if (name == text::trim(header.text("ucel"))) return SalesSave::Unchanged;
  if (anone(s, salesSaveQuestion(name)) != "A" || name.starts_with("VZOR")) return SalesSave::NotSaved;
  // Copied before the search moves the table; the record number serves to return when the user
  // declines to overwrite.
  const auto copy = recordValues(header);
  const std::int64_t at = header.recno();
  // The header of that name, compared whole: a shorter name never stands
  // for a longer one that begins with it.
  const std::string month = periodMonth(s.values().date("datod"));
  const int obdobi = header.field("obdobi"), ucel = header.field("ucel");
  SalesSave outcome = SalesSave::SavedAs;
  if (header.locate([&](const db::Row& r) { return trimmedIs(r, obdobi, month) && trimmedIs(r, ucel, name); })) {
    const int answer = s.dialogs().ask(
        Question{kOverwriteSalesHeader, kOverwriteSalesHeaderTitle, Icon::Critical, {kYes, kNo}, 0, 1});
    if (answer != 0) {
      header.go(at);
      return SalesSave::NotOverwritten;
    }
    outcome = SalesSave::Overwritten;
  } else {
    header.appendBlank();
  }
  // The copy includes the old `ucel`, so the new name has to be set after it.
  for (const auto& [f, value] : copy) header.set(f, value);
  header.set("ucel", name);
  commitRow(s, "u2sh2dph");
  return outcome;
}

// Needs a right of at least 2. True means the template holds the values, also when nothing had to
// change; false also when there is no template.
bool saveSalesTemplate(Session& s, const std::string& period) {
  if (s.right() < 2) return false;
  db::Table& header = data::firmTable(s, "u2sh2dph");
  db::Table& dph = s.data().get("dph");
  // Everything is gathered before the move to the template, since the signatory comes from the
  // current header. Fields go by name because the two tables need not have them at the same
  // positions.
  std::vector<std::pair<const char*, Value>> shown;
  for (const char* f : {"finurad", "dic", "obchjmeno1", "obchjmeno", "dodatek", "jmeno", "prijmeni", "titul", "obec",
                        "psc", "ulice", "jstat", "prijmeni1", "jmeno1", "postaveni"})
    shown.emplace_back(f, dph.eof() ? Value(std::string()) : dph.get(f));
  for (const char* f : {"datum", "sestavil", "telefon"}) shown.emplace_back(f, header.get(f));
  shown.emplace_back("ctvtleti", Value(std::string(text::trim(period))));
  const std::int64_t at = header.recno();
  bool stored = false;
  if (goTemplate(header)) {
    for (const auto& [f, value] : shown) header.set(f, value);
    stored = !header.hasChanges() || commitRow(s, "u2sh2dph");
  }
  // Back to the header the form was showing, or to the first record when that one cannot be
  // reached.
  if (!header.go(at)) header.goTop();
  return stored;
}

// Reads through the rows and then returns to the row it started from. Useful before filling a
// later page, as row numbers can have gaps.
bool hasSalesRow(db::Table& rows, int cisrad) {
  bool found = false;
  const std::int64_t at = rows.recno();
  rows.scan([&](db::Table& t) { found = found || t.number("cisrad") == Decimal(cisrad); });
  if (!rows.go(at)) rows.goTop();
  return found;
}

// The array is only assured 80 rows and twenty are cleared from `first`, so `first` should lie
// between 1 and 61 unless the array is larger.
Decimal fillSalesSlots(Session& s, db::Table& rows, int first, int fromRow) {
  ValueArray& a = s.values().array("Qshpole");
  if (a.rows() < static_cast<std::size_t>(kSalesSlots) || a.cols() < 7) a.resize(kSalesSlots, 7);
  for (int n = first; n < first + 20; ++n) {
    a.set(n, 1, n);
    a.set(n, 2, std::string(3, ' '));
    a.set(n, 3, std::string(15, ' '));
    a.set(n, 4, std::string(2, ' '));
    for (int c = 5; c <= 7; ++c) a.set(n, c, 0);
  }
  const std::int64_t at = rows.recno();
  int slot = first;
  bool started = fromRow == 0;
  for (bool ok = rows.goTop(); ok && slot < first + 20; ok = rows.skip(1)) {
    // Once the row is met, all later ones are taken. If no row has the number `fromRow`, the slots
    // stay cleared and the total is zero.
    if (!started) started = rows.number("cisrad") == Decimal(fromRow);
    if (!started) continue;
    // The row's own number replaces the slot number, so after a gap slot 2 can show row 3.
    a.set(slot, 1, rows.number("cisrad"));
    a.set(slot, 2, rows.text("kodzeme"));
    a.set(slot, 3, rows.text("dic"));
    a.set(slot, 4, rows.text("kodpln"));
    a.set(slot, 5, rows.number("pocpln"));
    a.set(slot, 6, rows.number("celkhod"));
    ++slot;
  }
  if (!rows.go(at)) rows.goTop();
  Decimal total;
  // Cleared slots add zero, so a partly filled page still gives the sum of its own rows.
  for (int n = first; n < first + 20; ++n) total += a.at(n, 6).number();
  return total;
}

}  // namespace obr::vat
