/*
 * Prepares the VAT return record of a period and works out figures and copies from the record
 * lists. The return table is shared through the session under the alias `dph`, so it has to be
 * opened buffered before a return can be prepared in it. The template row, the period fields and
 * the return lines are then laid over one another in the current record, and the result stays a
 * pending change until it is committed or reverted. The list functions walk a table from top to
 * end and put its current row back afterwards.
 */
#include "vat/records_screen.h"

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"
#include "vat/period.h"
#include "vat/transfer.h"
#include "vat/vat_run.h"

namespace obr::vat {

namespace {

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Only the field is trimmed, so `want` has to come without surrounding blanks.
bool sameText(const db::Row& r, int field, const std::string& want) { return text::trim(r.text(field)) == want; }

}  // namespace

std::string periodMonth(Date from) { return twoDigits(from.month()); }

// The month number, year and `obdobi` come from the start date, the quarter from the end date.
// March alone gives obdobi "03", mesic "3" and a blank quarter; January to March gives obdobi
// "01", a blank mesic and quarter "1".
ReturnPeriod returnPeriod(Date from, Date to) {
  ReturnPeriod p;
  p.obdobi = periodMonth(from);
  p.rok = std::to_string(from.year());
  if (from.year() == to.year() && from.month() == to.month()) {
    p.mesic = std::to_string(from.month());
    p.ctvrtleti = " ";
  } else {
    p.mesic = " ";
    p.ctvrtleti = std::to_string(quarterOf(to));
  }
  return p;
}

db::Table& openReturnsBuffered(Session& s) {
  // Both aliases are released first, because the table is about to be opened again under `dph`
  // with buffering on.
  s.data().close("dph");
  s.data().close("dph11");
  const data::TableSpec* layout = data::Catalogue::instance().find("DPH11");
  if (!layout) throw db::DbError(db::ErrorKind::Usage, "DPH11", "Tabulka není v katalogu");
  data::createTable(*layout, s.firmFolder(), &s.clock());  // nothing when it exists
  return s.data().open(data::tableFile(*layout, s.firmFolder()), "dph", db::OpenMode{.buffered = true});
}

bool goTemplate(db::Table& dph) {
  const std::int64_t count = dph.recordCount();
  for (std::int64_t r = 1; r <= count; ++r)
    if (dph.go(r) && !dph.isDeleted()) return true;
  // Only rows not stored yet (negative numbers) are left.
  if (count == 0 && dph.hasChanges()) {
    // Pending rows count downwards from -1, so the first number that cannot be reached ends the
    // search.
    for (std::int64_t r = -1;; --r) {
      if (!dph.go(r)) break;
      if (!dph.isDeleted()) return true;
    }
  }
  // With no template the table is left past its last record; callers have to move or append before
  // they write.
  dph.goBottom();
  dph.skip(1);
  return false;
}

// Values are paired with field positions, so they fit only a table of the same structure.
std::vector<std::pair<int, db::Value>> recordValues(const db::Table& t) {
  std::vector<std::pair<int, db::Value>> out;
  const db::Structure& st = t.structure();
  for (int f = 0; f < st.fieldCount(); ++f)
    if (!st.field(f).system) out.emplace_back(f, t.get(f));
  return out;
}

bool findRegularReturn(db::Table& dph, const std::string& month) {
  const int obdobi = dph.field("obdobi"), ucel = dph.field("ucel");
  return dph.locate(
      [&](const db::Row& r) { return sameText(r, obdobi, month) && sameText(r, ucel, kRegularReturn); });
}

void prepareRegularReturn(Session& s, bool append) {
  db::Table& dph = s.data().get("dph");
  // The search for the template moves the current record, so the position to fill is noted first.
  const std::int64_t at = dph.recno();
  // The template's every field (all blank when the table has no record).
  std::vector<std::pair<int, db::Value>> fields;
  // This has to come before the append: in an empty table the new blank row would itself be found
  // as the template. Without a template `fields` stays empty and the copy below does nothing.
  if (goTemplate(dph)) fields = recordValues(dph);
  if (append) {
    dph.appendBlank();
  } else {
    dph.go(at);
  }
  // The template goes in first so that the period, date and name set below replace its own values.
  for (const auto& [f, v] : fields) dph.set(f, v);

  const SharedValues& v = s.values();
  const ReturnPeriod p = returnPeriod(v.date("datod"), v.date("datdo"));
  dph.set("mesic", p.mesic);
  dph.set("ctvrtleti", p.ctvrtleti);
  dph.set("obdobi", p.obdobi);
  dph.set("rok", p.rok);
  dph.set("datum", s.today());
  dph.set("ucel", kRegularReturn);
  // Without an open `dphzdp` the record keeps the amounts taken from the template.
  if (db::Table* lines = s.data().find("dphzdp")) transferReturnLines(*lines, dph);
}

void restrictToPeriod(db::Table& dph, const std::string& month) {
  const int obdobi = dph.field("obdobi");
  // The month is captured by value because the filter stays on the table after this call has
  // returned.
  dph.setFilter([obdobi, month](const db::Row& r) { return sameText(r, obdobi, month); });
  dph.goTop();
}

void offerPendingReturn(Session& s) {
  db::Table* dph = s.data().find("dph");
  if (!dph || !dph->buffered() || !dph->hasChanges()) return;
  if (s.right() < 2) {
    dph->revert();
    return;
  }
  const std::int64_t at = dph->recno();
  Question q{"Chceš uložit změny ? ", s.values().text("quloha"), Icon::Question, {kYes, kNo}, 0, -1};
  // The answer is the index of the button, so 0 is yes; any other result drops the changes.
  if (s.dialogs().ask(q) == 0) {
    // TUPDATE is given no table and works on the selected one, so `dph` is selected for the call
    // and the caller's selection comes back at the end of the block.
    db::KeepSelection keep(s.data());
    s.data().select("dph");
    TUPDATE(s);
  } else {
    dph->revert();
  }
  // An appended row that was never stored is gone after a revert, so its old number may lead
  // nowhere.
  if (!dph->go(at)) dph->goTop();
}

void BandTotals::publish(SharedValues& v) const {
  v.set("qzaklad1", exempt);
  v.set("qzaklad2", reducedBase);
  v.set("qdph2", reducedTax);
  v.set("qzaklad3", basicBase);
  v.set("qdph3", basicTax);
  v.set("qzakladn", secondBase);
  v.set("qdphn", secondTax);
}

BandTotals BandTotals::fromValues(const SharedValues& v) {
  // A name not yet published counts as zero, so the totals can be read before any list was summed.
  auto n = [&v](const char* name) { return v.exists(name) ? v.number(name) : Decimal(); };
  // The values fill the struct by position and must keep the order in which BandTotals declares
  // its members.
  return {n("qzaklad1"), n("qzaklad2"), n("qdph2"), n("qzaklad3"), n("qdph3"), n("qzakladn"), n("qdphn")};
}

BandTotals sumShownRows(db::Table& list) {
  BandTotals t;
  const std::int64_t at = list.recno();
  const db::Structure& st = list.structure();
  auto field = [&st](const char* name) { return st.indexOf(name); };
  // Each list field is tied to the total it feeds. A list without one of the fields gets a
  // negative index, is skipped for it in the scan, and leaves that total at zero.
  const std::pair<int, Decimal BandTotals::*> sums[] = {
      {field("castka"), &BandTotals::exempt},      {field("castka5"), &BandTotals::reducedBase},
      {field("dandph5"), &BandTotals::reducedTax}, {field("castka23"), &BandTotals::basicBase},
      {field("dandph23"), &BandTotals::basicTax},  {field("castkan"), &BandTotals::secondBase},
      {field("dandphn"), &BandTotals::secondTax}};
  list.scan([&](db::Table& r) {
    const db::Row row = r.row();
    for (const auto& [f, member] : sums)
      if (f >= 0) t.*member += row.number(f);
  });
  if (!list.go(at)) list.goTop();
  return t;
}

// The exempt amount is carried alone and enters no total. Bands of 100 + 12, 200 + 42 and 50 + 5
// give a totals row of base 350, tax 59 and total 409.
Summary summaryOf(const BandTotals& t, const Decimal& secondRate) {
  Summary s;
  s.exempt = t.exempt;
  s.reduced = {t.reducedBase, t.reducedTax, t.reducedBase + t.reducedTax};
  s.basic = {t.basicBase, t.basicTax, t.basicBase + t.basicTax};
  s.second = {t.secondBase, t.secondTax, t.secondBase + t.secondTax};
  // The second reduced band counts in the totals also when its row is hidden.
  const Decimal base = t.reducedBase + t.basicBase + t.secondBase;
  const Decimal tax = t.reducedTax + t.basicTax + t.secondTax;
  s.totals = {base, tax, base + tax};
  s.secondShown = secondRate != Decimal(99);
  return s;
}

namespace {

using db::FieldDef;
using db::FieldType;

// A field name as a table holds it: ten characters at most.
std::string fieldName(std::string_view utf8) {
  std::string out;
  int chars = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the cut falls
    // between characters: "Celkem_základ" becomes "Celkem_zák".
    if ((c & 0xC0) != 0x80 && ++chars > 10) break;
    out += utf8[i];
  }
  return out;
}

struct ExportColumn {
  const char* name;
  const char* from;  // the list's field
  FieldType type;
  int width, decimals;
};

constexpr FieldType C = FieldType::Character, N = FieldType::Numeric, D = FieldType::Date;

// Names are cut to ten characters and must still differ then, as "základ_zák", "základ_sní" and
// "základ_2_s" do. `kratit` must stay last, because exportCopy finds it by position.
constexpr ExportColumn kExport[kExportColumns] = {
    {"blok", "blok", C, 2, 0},
    {"číslo", "porci", N, 6, 0},
    {"evid_číslo", "evidcislo", C, 60, 0},
    {"datum", "datum", D, 0, 0},
    {"DIČ", "dic", C, 12, 0},
    {"Předmět", "predmet", C, 30, 0},
    {"Celkem_základ", "celkem", N, 14, 2},
    {"Celkem_DPH", "cenadph", N, 14, 2},
    {"bez_odpočtu", "castka", N, 14, 2},
    {"základ_základní", "castka23", N, 14, 2},
    {"DPH_základní", "dandph23", N, 14, 2},
    {"základ_snížená", "castka5", N, 14, 2},
    {"DPH_snížená", "dandph5", N, 14, 2},
    {"základ_2_snížená", "castkan", N, 14, 2},
    {"DPH_2_snížená", "dandphn", N, 14, 2},
    {"doklad", "zpupla", C, 8, 0},
    {"rozlišení", "dphrozli", C, 3, 0},
    {"krátit", "kratit", C, 3, 0},
};

}  // namespace

db::Table& exportCopy(Session& s, db::Table& list) {
  std::vector<FieldDef> defs;
  for (const ExportColumn& c : kExport) defs.push_back({fieldName(c.name), c.type, c.width, c.decimals});
  db::KeepSelection keep(s.data());
  // A copy left from an earlier export is closed so that the cursor can be created afresh.
  s.data().close("c0");
  db::Table& c0 = s.data().cursor("c0", defs);

  const db::Structure& st = list.structure();
  int from[kExportColumns];
  for (int i = 0; i < kExportColumns; ++i) from[i] = st.indexOf(kExport[i].from);
  const int kratit = kExportColumns - 1;

  // The filter and the row are kept before the filter is cleared; without clearing it the scan
  // would copy only the rows on show.
  const db::Predicate filter = list.filter();
  const std::int64_t at = list.recno();
  list.clearFilter();
  list.scan([&](db::Table& r) {
    const db::Row row = r.row();
    c0.appendBlank();
    for (int i = 0; i < kExportColumns; ++i) {
      // The cell keeps the blank that appendBlank gave it.
      if (from[i] < 0) continue;
      // The source is a logical field but the column holds text, so the flag is written as a word.
      if (i == kratit)
        c0.set(i, db::Value(std::string(row.get(from[i]).logical() ? "ANO" : "NE")));
      else
        c0.set(i, row.get(from[i]));
    }
  });
  // The filter goes back before the row is looked up, so that the fallback to the top lands on a
  // row the list shows.
  list.setFilter(filter);
  if (!list.go(at)) list.goTop();
  c0.goTop();
  return c0;
}

}  // namespace obr::vat
