/*
 * Prepares what the issuing form works on, in four ways: a new invoice, a correction of a stored
 * one, a return to one issued earlier, and a copy of the selected one. New invoices and copies
 * draw a number and store the book row in `odfa` and the header in `faktury` as one unit under the
 * book's lock. A correction draws no number, but builds and stores a header when the invoice has
 * none. Except on the return to an earlier invoice, the work table `fsoub` and the recapitulation
 * are then set up for the form. The position of `bloky` and `faparam` is shared state: the block
 * and language rows must be found before header fields are read from them.
 */
#include "invoices/issued/printable.h"

#include <vector>

#include "codelists/price_list.h"
#include "invoices/issued/register_page.h"
#include "runtime/conversions.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/file_lock.h"
#include "runtime/link_key.h"
#include "runtime/text.h"

namespace obr::invoices {

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// A shared value without a whole-number form counts as 0, which as `Qcifakbl` means no printed
// number.
int intOf(const SharedValues& v, std::string_view name) {
  return static_cast<int>(v.number(name).toInt64().value_or(0));
}

// A table that is not open, stands at its end or lacks the field gives an empty text, so optional
// tables such as `faparam` and `bucty` need no test at the calls.
std::string textOf(const db::Table* t, const char* field) {
  if (!t || t->eof() || t->structure().indexOf(field) < 0) return std::string();
  return t->text(field);
}

bool advanceBlock(const db::Table& bloky) { return !bloky.eof() && bloky.logical("zaloha"); }

// Foreign invoices do not ask this function; their callers name "u18vystfa" directly.
std::string issuingForm(const SharedValues& v) { return v.logical("QXMLDRULO") ? "u21vystfa" : "u18vystfa"; }

// Every row of `table` whose trimmed link key is `key`, in entry order, as values of all its fields.
std::vector<std::vector<db::Value>> rowsOfKey(db::Table& table, const std::string& key) {
  std::vector<std::vector<db::Value>> out;
  // Rows without a link key would all match an empty key, so an invoice without one gets no lines
  // or header from here.
  if (key.empty()) return out;
  db::KeepPlace keep(table);
  keep.whole();
  const int f = table.field("vazkli");
  const db::Structure& st = table.structure();
  table.scan([&](db::Table& t) {
    const db::Row r = t.row();
    if (text::trim(r.raw(f)) != key) return;
    std::vector<db::Value> values;
    // A system field leaves an empty placeholder, which keeps value `i` aligned with field `i`.
    // The code writing these rows back relies on that index.
    for (int i = 0; i < st.fieldCount(); ++i) values.push_back(st.field(i).system ? db::Value() : r.get(i));
    out.push_back(std::move(values));
  });
  return out;
}

// The rows into the work table by field name (its layout is that of the lines).
void fillLines(db::Table& fsoub, const db::Table& source, const std::vector<std::vector<db::Value>>& rows) {
  // `source` must be the table the rows were read from, because values are matched to its fields
  // by position and only then set by name.
  const auto& fields = source.structure().fields();
  for (const auto& row : rows) {
    fsoub.appendBlank();
    // Every field but the row identity, which stays the stored line's own.
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (!fields[i].system && !text::equalNoCase(fields[i].name, "recid") && fsoub.structure().indexOf(fields[i].name) >= 0)
        fsoub.set(fields[i].name, row[i]);
  }
  if (fsoub.buffered()) fsoub.commit();
  fsoub.goTop();
}

// Clears the sums an earlier invoice left in the shared values.
void zeroRecapitulation(SharedValues& v) { codelists::publishRecapitulation(v, codelists::Recapitulation{}); }

// The fields a new or built header takes from the print presets, the firm and the own bank account.
void presetsFirmAndBank(Session& s, db::Table& faktury, bool withJob) {
  // `faparam` and `bucty` are read at their current rows, so the language row has to be positioned
  // before the call. A table that is not open blanks the fields it would have supplied.
  const SharedValues& v = s.values();
  db::Table* faparam = s.data().find("faparam");
  struct Copy {
    const char* header;
    const char* source;
  };
  static constexpr Copy kPresets[] = {{"formau", "pmforma"},     {"podminky", "pmpodminky"}, {"zp_dopr", "pmzp_dopr1"},
                                      {"zp_dopr1", "pmzp_dopr2"}, {"objedn", "pmobjedn1"}};
  for (const Copy& c : kPresets) faktury.set(c.header, textOf(faparam, c.source));
  // A correction passes false: the job preset is for new invoices and is not put on a header
  // rebuilt for an existing one.
  if (withJob) faktury.set("zakazka", textOf(faparam, "pmzakazka"));
  static constexpr Copy kFirm[] = {{"u_ico", "qico"},     {"u_dico", "qdico"}, {"u_firma1", "qfirma1"},
                                   {"u_firma2", "qjmeno"}, {"u_ulice", "qulice"}, {"u_obec", "qobec"},
                                   {"u_psc", "qpsc"}};
  for (const Copy& c : kFirm) faktury.set(c.header, text::left(v.text(c.source), 40));
  // The seller prints under the firm's whole name; `qfirma` is its short
  // form of 20 characters, taken only by a firm that has no whole name.
  if (text::trim(v.text("qfirma1")).empty()) faktury.set("u_firma1", text::left(v.text("qfirma"), 40));
  db::Table* bucty = s.data().find("bucty");
  faktury.set("b_ucet", textOf(bucty, "ubucet"));
  faktury.set("b_ustav", textOf(bucty, "ubanka"));
}

void startValues(Session& s) {
  SharedValues& v = s.values();
  v.set("Qbucty", textOf(s.data().find("bucty"), "ubucet"));
  v.set("Qnavrat", false);
}

std::string failed(const db::CommitResult& r) {
  return kNotStarted + (r.message.empty() ? std::string() : ": " + r.message);
}

}  // namespace

// Formats 1 to 3 are the known ones; another value of `qcifakbl` gives an empty printed number.
// The caller supplies `vblok` and `vrok` from the block row it has positioned.
std::string printedInvoiceNumber(int qcifakbl, std::string_view vblok, std::string_view vrok, long long n, Date today,
                                 std::string_view block) {
  switch (qcifakbl) {
    case 1: {
      // Adding 100000000 and cutting three digits keeps leading zeros: 42 becomes 100000042 and
      // then "000042". Only the last six digits are kept, so 1234567 gives "234567".
      const std::string nine = numberText(Decimal(n % 1000000 + 100000000), 9);
      return trimmed(vblok) + trimmed(vrok) + nine.substr(3);
    }
    case 2:
    case 3: {
      // The year gets its two digits the same way: 2005 gives 5, then 105, then "05".
      std::string out = numberText(Decimal(n), 6) + "/" + numberText(Decimal(today.year() % 100 + 100), 3).substr(1);
      // The block is appended as passed, with its blanks.
      if (qcifakbl == 3) out += std::string(block);
      return out;
    }
    default:
      return std::string();
  }
}

// Falls back to the first row when the language is not C, E or D or has no row of its own. Without
// `faparam` nothing happens and the presets read from it stay empty.
void positionLanguageRow(Session& s) {
  db::Table* faparam = s.data().find("faparam");
  if (!faparam) return;
  const std::string language = trimmed(s.values().text("QJAZYK"));
  if (language == "C" || language == "E" || language == "D") {
    const int f = faparam->field("jazyk");
    if (faparam->locate([&](const db::Row& r) { return text::trim(r.raw(f)) == language; })) return;
  }
  faparam->goTop();
}

// Stores an almost empty invoice before the form opens, so its number is already taken while the
// user types. The shared values at the top are set before the lock is tried and keep their new
// state even when the start is refused.
Preparation startNewInvoice(Session& s, IssuingPage page) {
  SharedValues& v = s.values();
  Preparation out;
  const bool foreign = page == IssuingPage::Foreign;
  v.set("Qsave", true);
  v.set("QFAKVKC", foreign ? 2 : 1);
  v.set("Qtityfa", 1);
  const std::string block = trimmed(v.text("Qblok"));
  v.set("Qblok", block);
  db::Table& bloky = s.data().get("bloky");
  // The printed number and the advance flag below come from this row, and the presets from the
  // language row, so both are positioned before the header is filled.
  positionBlockRow(bloky, block);
  positionLanguageRow(s);
  // Set here, so the form never starts as an earlier start or correction left it.
  v.set("QBEZD", foreign);

  db::Table& odfa = s.data().get("odfa");
  db::Table& faktury = s.data().get("faktury");
  const Date today = s.today();
  {
    const FileLock lock(odfa);
    if (!lock.locked()) {
      out.message = kBookBusy;
      return out;
    }
    // Drawn and stored in one lock: nobody can take the number in between.
    long long n = nextInBlock(odfa, block, foreign ? NumberVariant::A : NumberVariant::B, intOf(v, "Qprcifak"));
    n = freeNumberFrom(odfa, block, n);
    odfa.appendBlank();
    odfa.set("porci", Decimal(n));
    odfa.set("stredisko", trimmed(v.text("Qstre")));
    odfa.set("blok", block);
    odfa.set("datum", today);
    if (!foreign) odfa.set("datkh", today);
    odfa.set("datvy", today);
    odfa.set("zpupla", std::string("U"));
    // The block is read back from the row, so the key is built from the form the field stores
    // rather than from the trimmed variable.
    out.vazkli = VAZKLIC(s, db::Value(odfa.text("blok") + std::to_string(n)));
    odfa.set("vazkli", out.vazkli);
    if (!foreign && block.substr(0, 1) == "U") odfa.set("dphrozli", std::string("410"));

    faktury.appendBlank();
    faktury.set("porcislo", Decimal(n));
    faktury.set("vazkli", out.vazkli);
    faktury.set("cisfak", printedInvoiceNumber(intOf(v, "Qcifakbl"), textOf(&bloky, "vblok"), textOf(&bloky, "vrok"),
                                               n, today, v.text("Qblok")));
    // An advance block leaves `datum` empty on domestic invoices only; a foreign one is dated
    // today whatever the block's flag says.
    faktury.set("datum", advanceBlock(bloky) && !foreign ? Date() : today);
    faktury.set("datvy", today);
    // Counted from today: with `Qsplpocd` 14, an invoice started on 1 March is due on 15 March.
    faktury.set("datspl", today.addDays(intOf(v, "Qsplpocd")));
    faktury.set("kons", textOf(s.data().find("faparam"), "pmksmbl"));
    presetsFirmAndBank(s, faktury, true);
    // Both rows are committed together, so no book row is left without its header and no header
    // without its book row.
    db::CommitGroup group{odfa, faktury};
    const db::CommitResult r = commitTogether(group);
    if (!r.ok) {
      out.message = failed(r);
      return out;
    }
    out.number = n;
  }
  // Done after the commit and outside the lock: a start that fails leaves the existing work table
  // and recapitulation alone.
  codelists::makeLineTable(s);
  zeroRecapitulation(v);
  startValues(s);
  out.form = foreign ? "u18vystfa" : issuingForm(v);
  out.ok = true;
  return out;
}

// Works on the current row of `odfa` and takes no lock, as no number is drawn. Both refusals come
// before the first shared value is set, so a refused correction changes nothing.
Preparation prepareCorrection(Session& s, IssuingPage page) {
  const bool foreign = page == IssuingPage::Foreign;
  SharedValues& v = s.values();
  Preparation out;
  db::Table& odfa = s.data().get("odfa");
  if (odfa.eof()) {
    out.message = "Není vybrána žádná položka.";
    return out;
  }
  if (!foreign && trimmed(odfa.text("blok")).substr(0, 1) == "M") {
    out.message = kPreviousPeriod;
    return out;
  }
  v.set("Qsave", false);
  v.set("Qtityfa", 1);
  // The row's stored values are published before the form opens, while the book row still holds
  // them unchanged.
  v.set("Qstreo", odfa.text("stredisko"));
  v.set("Qbloko", odfa.text("blok"));
  v.set("Qdphroz", odfa.text("dphrozli"));
  v.set("Qkurzh", odfa.number("kurz"));
  v.set("Qvazkli", odfa.text("vazkli"));
  v.set("Qmena", odfa.text("mena"));
  // Only the first three characters of `dphrozli` decide for a domestic invoice, so longer codes
  // beginning with 428 count as well; a foreign one sets the flag regardless.
  v.set("QBEZD", foreign || trimmed(odfa.text("dphrozli")).substr(0, 3) == "428");
  // The foreign items are priced in the currency, whatever invoice was started last.
  if (foreign) v.set("QFAKVKC", 2);
  if (!foreign) positionBlockRow(s.data().get("bloky"), trimmed(v.text("Qblok")));
  v.set("Qbucty", textOf(s.data().find("bucty"), "ubucet"));
  positionLanguageRow(s);

  const std::string key = trimmed(odfa.text("vazkli"));
  db::Table& faktury = s.data().get("faktury");
  const int fKey = faktury.field("vazkli");
  // A filter could hide an existing header, and the code below would then append a second one for
  // the same invoice. The filter is not put back afterwards.
  faktury.clearFilter();
  const bool hasHeader =
      !key.empty() && faktury.locate([&](const db::Row& r) { return text::trim(r.raw(fKey)) == key; });
  // The replacement header repeats the book row's own number, key and dates instead of today's,
  // and its printed number is the stored `vars`, not a newly formatted one.
  if (!hasHeader) {
    faktury.appendBlank();
    faktury.set("porcislo", odfa.number("porci"));
    faktury.set("vazkli", odfa.text("vazkli"));
    faktury.set("cisfak", odfa.text("vars"));
    faktury.set("datum", odfa.date("datum"));
    faktury.set("datvy", odfa.date("datvy"));
    faktury.set("datspl", odfa.date("datspl"));
    presetsFirmAndBank(s, faktury, false);
    std::string kons;
    db::Table* adresys = s.data().find("adresys");
    // The partner number in `dodal` is matched with `dodavatel` in the address book; without a
    // match the customer and recipient fields are not filled from it.
    const Decimal partner = odfa.number("dodal");
    bool found = false;
    if (adresys) {
      const int f = adresys->field("dodavatel");
      found = adresys->locate([&](const db::Row& r) { return r.number(f) == partner; });
    }
    struct Copy {
      const char* header;
      const char* partner;
    };
    static constexpr Copy kCustomer[] = {{"cdodav", "cdodav"}, {"o_nazev", "firma"}, {"o_jmeno", "jmeno"},
                                         {"o_ulice", "ulice"},  {"o_mesto", "obec"},  {"o_dico", "dico"},
                                         {"o_ico", "ico"},      {"o_psc", "psc"},     {"s_ulice", "sulice"},
                                         {"s_mesto", "sobec"},  {"s_psc", "spsc"}};
    static constexpr Copy kRecipient[] = {{"prijemce1", "firma"}, {"prijemce2", "jmeno"}, {"prijem_ul", "ulice"},
                                          {"prijem_mes", "obec"},  {"prijem_psc", "psc"}};
    if (found) {
      for (const Copy& c : kCustomer) faktury.set(c.header, adresys->text(c.partner));
      kons = trimmed(adresys->text("konst"));
      db::Table* adreprov = s.data().find("adreprov");
      // The recipient comes from the partner's first row in `adreprov`. Without one the recipient
      // fields get blanks and the customer's address is not repeated there.
      bool establishment = false;
      if (adreprov) {
        const int f = adreprov->field("dodavatel");
        establishment = adreprov->locate([&](const db::Row& r) { return r.number(f) == partner; });
      }
      // Widths belong to `kRecipient` by position, `prijemce1` with 25 up to `prijem_psc` with 6,
      // so a recipient field added there needs a width here.
      static constexpr int kBlankWidths[] = {25, 25, 30, 30, 6};
      for (std::size_t i = 0; i < std::size(kRecipient); ++i)
        faktury.set(kRecipient[i].header, establishment ? adreprov->text(kRecipient[i].partner)
                                                        : std::string(kBlankWidths[i], ' '));
    }
    // The partner's own `konst` comes first, cut to four characters; the preset serves when the
    // partner has none or was not found.
    faktury.set("kons", kons.empty() ? textOf(s.data().find("faparam"), "pmksmbl") : kons.substr(0, 4));
    // The header is stored at once and alone, since the book row is not changed here. If that
    // fails, the function returns before the lines are loaded.
    db::CommitGroup group{faktury};
    const db::CommitResult r = commitTogether(group);
    if (!r.ok) {
      out.message = "Hlavičku faktury nelze uložit" + (r.message.empty() ? std::string() : ": " + r.message);
      return out;
    }
  }
  // The stored lines are only read; the form gets copies in `fsoub`.
  db::Table& lines = s.data().get("faktury2");
  const auto rows = rowsOfKey(lines, key);
  db::Table& fsoub = codelists::makeLineTable(s);
  zeroRecapitulation(v);
  fillLines(fsoub, lines, rows);
  codelists::RecapRules rules = codelists::RecapRules::of(v);
  // A foreign invoice's bands are the sums of its lines whatever the firm's rule.
  if (foreign) rules.tfbezd = false;
  // Replaces the zeros set above, and has to follow `fillLines` because the sums are taken from
  // the rows in `fsoub`.
  codelists::publishRecapitulation(v, codelists::bandSums(fsoub, rules));
  fsoub.goTop();
  out.number = odfa.number("porci").toInt64().value_or(0);
  out.vazkli = odfa.text("vazkli");
  out.form = foreign ? "u18vystfa" : issuingForm(v);
  out.ok = true;
  return out;
}

// Takes the invoice from `Qvazkli` instead of the list's current row. With an empty key, or a key
// the book lacks, it returns false and leaves the shared values alone.
bool prepareEarlierIssuing(Session& s) {
  SharedValues& v = s.values();
  const std::string key = trimmed(v.text("Qvazkli"));
  if (key.empty()) return false;
  // Past any list's filter; the tables stay on the document with their filters back.
  auto byKey = [&key](db::Table& t) {
    // The filter is put back whether or not the row was found, so the list on screen keeps its
    // selection.
    const db::Predicate filter = t.filter();
    t.setFilter(nullptr);
    const int f = t.field("vazkli");
    const bool found = t.locate([&](const db::Row& r) { return text::trim(r.raw(f)) == key; });
    t.setFilter(filter);
    return found;
  };
  db::Table& odfa = s.data().get("odfa");
  if (!byKey(odfa)) return false;
  // A document without a header (a cash document added rather than issued)
  // opens on no header row; the form's closing then stores nothing and says so.
  byKey(s.data().get("faktury"));
  // From here on the values come from the row found, not from the caller. `Qblok` has to be set
  // before the block row is positioned, because that call reads it.
  v.set("Qvazkli", odfa.text("vazkli"));
  v.set("Qblok", trimmed(odfa.text("blok")));
  v.set("QBEZD", trimmed(odfa.text("dphrozli")).substr(0, 3) == "428");
  positionBlockRow(s.data().get("bloky"), trimmed(v.text("Qblok")));
  positionLanguageRow(s);
  return true;
}

// Copies the current book row with its header and lines into a new unpaid invoice of the same
// block, always for "u18vystfa". The source is read completely before the first append, since
// appending moves the tables off it.
Preparation copySelectedInvoice(Session& s) {
  SharedValues& v = s.values();
  Preparation out;
  db::Table& odfa = s.data().get("odfa");
  if (odfa.eof()) {
    out.message = "Není vybrána žádná položka.";
    return out;
  }
  v.set("Qsave", true);
  v.set("QFAKVKC", 1);
  v.set("Qtityfa", 1);
  const std::string oldKey = trimmed(odfa.text("vazkli"));
  db::Table& bloky = s.data().get("bloky");
  positionBlockRow(bloky, trimmed(v.text("Qblok")));
  // The copy's prefix and advance flag are those of the block it is numbered in.
  const std::string block = odfa.text("blok");
  {
    // A failed search moves `bloky`, so the page's block row is remembered and returned to when
    // the invoice's own block is not in the table.
    const std::int64_t pageRow = bloky.recno();
    const bool pageRowEnd = bloky.eof();
    const int f = bloky.field("blok");
    const std::string own = trimmed(block);
    if (!bloky.locate([&](const db::Row& r) { return text::trim(r.raw(f)) == own; })) {
      if (pageRowEnd) {
        // The end of the table cannot be reached by row number, so it is reached by stepping past
        // the last row. In an empty table the table is at its end already and no step is taken.
        bloky.goBottom();
        if (!bloky.eof()) bloky.skip(1);
      } else {
        bloky.go(pageRow);
      }
    }
  }
  // From here on the invoice's own block replaces the page's, for the shared value as well as for
  // the number drawn below.
  v.set("Qblok", block);
  v.set("QBEZD", false);

  db::Table& faktury = s.data().get("faktury");
  db::Table& lines = s.data().get("faktury2");
  const auto sourceHeader = rowsOfKey(faktury, oldKey);
  const auto sourceLines = rowsOfKey(lines, oldKey);
  const db::Structure& bookLayout = odfa.structure();
  const int nFields = bookLayout.fieldCount();
  // Held as values because `appendBlank` makes the new row current. System fields leave
  // placeholders so that positions still match the layout.
  std::vector<db::Value> source;
  {
    const db::Row r = odfa.row();
    for (int i = 0; i < nFields; ++i) source.push_back(bookLayout.field(i).system ? db::Value() : r.get(i));
  }
  const Date today = s.today();
  const Date due = today.addDays(intOf(v, "Qsplpocd"));
  {
    // Covers drawing the number, filling both rows and the commit; returning early also releases
    // it.
    const FileLock lock(odfa);
    if (!lock.locked()) {
      out.message = kBookBusy;
      return out;
    }
    long long n = nextInBlock(odfa, block, NumberVariant::B, intOf(v, "Qprcifak"));
    n = freeNumberFrom(odfa, block, n);
    odfa.appendBlank();
    // The whole source row goes in first, and the settings that follow replace what must not be
    // inherited: number, dates, key and payments.
    for (int i = 0; i < nFields; ++i)
      if (!bookLayout.field(i).system) odfa.set(i, source[i]);
    odfa.set("porci", Decimal(n));
    odfa.set("datum", today);
    odfa.set("datvy", today);
    out.vazkli = VAZKLIC(s, db::Value(odfa.text("blok") + std::to_string(n)));
    odfa.set("vazkli", out.vazkli);
    odfa.set("datspl", due);
    // An empty payment date and zero paid amounts, in the currency too, make the copy owe its full
    // amount even when the source was paid.
    odfa.set("datzapl", Date());
    odfa.set("datkh", Date());
    odfa.set("jizuhr", Decimal(0));
    odfa.set("menjizuhr", Decimal(0));

    faktury.appendBlank();
    // Only the first header found is used. Without one, the new header has just the number, key
    // and dates set below, with no presets or firm data.
    if (!sourceHeader.empty())
      for (int i = 0; i < static_cast<int>(sourceHeader.front().size()); ++i)
        if (!faktury.structure().field(i).system) faktury.set(i, sourceHeader.front()[i]);
    faktury.set("porcislo", Decimal(n));
    faktury.set("datvy", today);
    faktury.set("vazkli", out.vazkli);
    faktury.set("datum", advanceBlock(bloky) ? Date() : today);
    faktury.set("cisfak", printedInvoiceNumber(intOf(v, "Qcifakbl"), textOf(&bloky, "vblok"), textOf(&bloky, "vrok"),
                                               n, today, block));
    faktury.set("datspl", due);
    db::CommitGroup group{odfa, faktury};
    const db::CommitResult r = commitTogether(group);
    if (!r.ok) {
      out.message = failed(r);
      return out;
    }
    out.number = n;
  }
  db::Table& fsoub = codelists::makeLineTable(s);
  // The copied lines still carry the source's link key, because `fillLines` leaves out only system
  // fields and `recid`.
  fillLines(fsoub, lines, sourceLines);
  // Unlike a correction, the copy starts with zero sums even though its lines are already loaded.
  zeroRecapitulation(v);
  if (db::Table* adresys = s.data().find("adresys")) {
    // `odfa` stands on the copy here, whose `dodal` came from the source, so the address book is
    // moved to the same partner.
    const Decimal partner = odfa.number("dodal");
    const int f = adresys->field("dodavatel");
    adresys->locate([&](const db::Row& r) { return r.number(f) == partner; });
  }
  v.set("Qnavrat", false);
  positionLanguageRow(s);
  out.form = "u18vystfa";
  out.ok = true;
  return out;
}

// Does nothing when the work table is not open, so it may be called more than once. Rows in
// `fsoub` not yet taken over are gone afterwards.
void finishIssuing(Session& s) {
  if (s.data().isOpen("fsoub")) s.data().close("fsoub");
}

}  // namespace obr::invoices
