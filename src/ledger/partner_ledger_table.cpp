/*
 * Turns the firm's invoice books into the work tables behind the ledger screens.
 * computePartnerLedger passes each invoice of a book straight into LedgerGroups and writes the
 * grouped rows to `soubor`; the two detail functions take the partner from the row `soubor` stands
 * on, load the whole book into memory and write its invoices to `soubor1`. The ledger therefore
 * has to be computed and placed on a row before a detail is asked for. Column lists and writers
 * are tied together by field names, not positions, so one writer serves several layouts.
 * Conditions, totals and table names travel through the session's shared values.
 */
#include "ledger/partner_ledger_table.h"

#include "ledger/partner_invoices.h"

#include <algorithm>

#include "data/open.h"
#include "outputs/output_menu.h"
#include "outputs/partner_numbers.h"
#include "runtime/db/image_writer.h"
#include "runtime/db/keep_place.h"
#include "runtime/text.h"

namespace obr::ledger {
namespace {

using db::FieldType;

// Amounts get two decimals and 15 places unless the caller asks otherwise: `jizuhr` is given 12
// and `odchf` 20.
db::FieldDef money(const char* name, int width = 15) { return {name, FieldType::Numeric, width, 2}; }

// The book's own definition of a field, or the given one when it lacks it.
db::FieldDef asInBook(const db::Structure& book, const char* name, db::FieldDef otherwise) {
  for (const auto& d : book.defs())
    if (text::equalNoCase(d.name, name)) {
      // Type, width and decimals come from the book, so a value copied from it fits. The name is
      // replaced because the match ignores case, and the work table should carry the spelling
      // asked for.
      db::FieldDef out = d;
      out.name = name;
      return out;
    }
  // A book without `predmet`, for instance, still yields a character column of 30.
  return otherwise;
}

// A missing column (negative index) and a number that gives no 64-bit integer both read as 0, so
// such rows all end up under number 0.
long long wholeOf(const db::Row& r, int f) { return f < 0 ? 0 : r.number(f).toInt64().value_or(0); }

// Takes the "please wait" window away however the computation ends.
struct BusyWindow {
  // Held by reference, so the session has to outlive the window object.
  Session& s;
  BusyWindow(Session& session, const std::string& text) : s(session) { s.dialogs().busy(text); }
  ~BusyWindow() { s.dialogs().busy(std::string()); }
};

}  // namespace

namespace {

// The ledger's fields of a book row, read into an invoice kept from the
// last row so that its texts reuse their storage.
class InvoiceReader {
 public:
  // Looks up the column positions once, so that read() works by index for each row. An index is
  // negative when the book lacks the column, which read() accepts; the positions hold only for a
  // table of this structure.
  InvoiceReader(const db::Table& book, Book kind, InvoiceReading reading)
      : kind_(kind), reading_(reading) {
    const db::Structure& s = book.structure();
    auto f = [&](const char* n) { return s.indexOf(n); };
    fDodal = f("dodal"), fPorci = f("porci"), fDatvy = f("datvy"), fDatum = f("datum"), fDatspl = f("datspl"),
    fDatzapl = f("datzapl"), fDatu1 = f("datu1"), fDatu2 = f("datu2"), fDatu3 = f("datu3"), fJizuhr = f("jizuhr"),
    fZpupla = f("zpupla"), fDruhvyd = f("druhvyd"), fBlok = f("blok"), fStred = f("stredisko"),
    fPredmet = f("predmet"), fVars = f("vars"), fIco = f("ico"), fC = f("castka"), fC23 = f("castka23"),
    fC5 = f("castka5"), fCn = f("castkan"), fD23 = f("dandph23"), fD5 = f("dandph5"), fDn = f("dandphn"),
    fDclo = f("dclo"), fZaok = f("zaokfa"), fVazkli = f("vazkli"), fMena = f("mena"), fMencastka = f("mencastka"),
    fMenjizuhr = f("menjizuhr"), fKurz = f("kurz");
    // One text column of another type is enough to switch the raw-byte shortcut off for all of
    // them; missing columns do not count. `vazkli` and `mena` are checked even when no detail is
    // read.
    for (int i : {fZpupla, fDruhvyd, fBlok, fStred, fPredmet, fVars, fIco, fVazkli, fMena})
      if (i >= 0 && s.field(i).type != db::FieldType::Character) plainText_ = false;
  }

  // Overwrites the invoice in place. Without `detail` the five detail members are not touched, so
  // they keep whatever the caller's invoice held.
  void read(const db::Row& r, LedgerInvoice& inv) const {
    // Columns the book lacks come out as default numbers and dates, which lets the same code read
    // both books.
    auto n = [&](int i) { return i < 0 ? Decimal() : r.number(i); };
    auto d = [&](int i) { return i < 0 ? Date() : r.date(i); };
    inv.dodal = wholeOf(r, fDodal);
    inv.porci = wholeOf(r, fPorci);
    inv.datvy = d(fDatvy);
    inv.datum = d(fDatum);
    inv.datspl = d(fDatspl);
    inv.datzapl = d(fDatzapl);
    inv.datu1 = d(fDatu1);
    inv.datu2 = d(fDatu2);
    inv.datu3 = d(fDatu3);
    inv.jizuhr = n(fJizuhr);
    // The amount is not stored in one column: ledgerAmount builds it from these nine by the kind
    // of book, and the reading's rounding mode tells it how to treat `zaokfa`.
    inv.amount = ledgerAmount(kind_,
                              {.castka = n(fC),
                               .castka23 = n(fC23),
                               .castka5 = n(fC5),
                               .castkan = n(fCn),
                               .dandph23 = n(fD23),
                               .dandph5 = n(fD5),
                               .dandphn = n(fDn),
                               .dclo = n(fDclo),
                               .zaokfa = n(fZaok)},
                              reading_.rounding);
    text(r, fZpupla, inv.zpupla);
    text(r, fDruhvyd, inv.druhvyd);
    text(r, fBlok, inv.blok);
    text(r, fStred, inv.stredisko);
    text(r, fPredmet, inv.predmet);
    text(r, fVars, inv.vars);
    text(r, fIco, inv.ico);
    // Skipped for the ledger itself, which goes through the whole book and needs none of these
    // columns.
    if (reading_.detail) {
      text(r, fVazkli, inv.vazkli);
      text(r, fMena, inv.mena);
      inv.mencastka = n(fMencastka);
      inv.menjizuhr = n(fMenjizuhr);
      inv.kurz = n(fKurz);
    }
  }

 private:
  // A character field as Row::text gives it: the stored bytes themselves
  // when they are plain ASCII (a NUL read as a blank), decoded otherwise.
  void text(const db::Row& r, int f, std::string& out) const {
    // A missing column has to empty the string, since the caller's invoice may still hold an
    // earlier text.
    if (f < 0) {
      out.clear();
      return;
    }
    if (!plainText_) {
      out = r.text(f);
      return;
    }
    // The bytes are looked through first: a single one of 0x80 or above sends the whole field to
    // the decoding path, while a field such as "FA12" is copied as it is stored. Nothing is
    // trimmed here, so whoever compares these texts has to allow for padding.
    const std::string_view raw = r.raw(f);
    for (const char c : raw)
      if (static_cast<unsigned char>(c) >= 0x80) {
        out = r.text(f);
        return;
      }
    // assign() writes into the storage the string already has, so going through a long book costs
    // few allocations.
    out.assign(raw);
    for (char& c : out)
      if (c == '\0') c = ' ';
  }

  Book kind_;
  InvoiceReading reading_;
  bool plainText_ = true;
  // These have no initial values. A column added here also needs its lookup in the constructor, or
  // read() would use an indeterminate index.
  int fDodal, fPorci, fDatvy, fDatum, fDatspl, fDatzapl, fDatu1, fDatu2, fDatu3, fJizuhr, fZpupla, fDruhvyd, fBlok,
      fStred, fPredmet, fVars, fIco, fC, fC23, fC5, fCn, fD23, fD5, fDn, fDclo, fZaok, fVazkli, fMena, fMencastka,
      fMenjizuhr, fKurz;
};

}  // namespace

// One invoice object is refilled for each row and lent to `fn`, so `fn` must copy what it wants to
// keep. It must not move `book` either, because the loop steps on from the row the table stands
// on.
void forEachLedgerInvoice(db::Table& book, Book kind, InvoiceReading reading,
                          const std::function<void(const LedgerInvoice&)>& fn) {
  // The place is saved before whole() lifts the filter, range and order; the other way round there
  // would be nothing left to put back.
  db::KeepPlace keep(book);
  keep.whole();
  const InvoiceReader reader(book, kind, reading);
  LedgerInvoice inv;
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    if (book.isDeleted()) continue;
    reader.read(book.row(), inv);
    fn(inv);
  }
}

std::vector<LedgerInvoice> readLedgerInvoices(db::Table& book, Book kind, InvoiceReading reading) {
  std::vector<LedgerInvoice> out;
  out.reserve(book.recordCount());
  // push_back makes the copy that is needed here, as the lent invoice is overwritten by the next
  // row.
  forEachLedgerInvoice(book, kind, reading, [&out](const LedgerInvoice& inv) { out.push_back(inv); });
  return out;
}

// Builds the directory by partner number in one pass. `firma` and `ico` are read with no test for
// a missing column, so the address book has to have both.
PartnerDirectory readPartners(db::Table& adresys) {
  db::KeepPlace keep(adresys);
  keep.whole();
  const int fNumber = adresys.field("dodavatel"), fName = adresys.field("firma"), fIco = adresys.field("ico");
  PartnerDirectory out;
  out.reserve(adresys.recordCount());
  for (bool ok = adresys.goTop(); ok; ok = adresys.skip(1)) {
    if (adresys.isDeleted()) continue;
    const db::Row r = adresys.row();
    // try_emplace leaves an existing entry alone: if number 12 occurs twice, the later row changes
    // nothing. The name loses only its trailing blanks, the registration number those on both
    // sides.
    out.try_emplace(wholeOf(r, fNumber),
                    Partner{std::string(text::trimRight(r.text(fName))), std::string(text::trim(r.text(fIco)))});
  }
  return out;
}

std::vector<db::FieldDef> ledgerTableFields(Cumulation c, const db::Structure& book) {
  // The name column holds the partner's name, or the whole subject.
  const db::FieldDef subject = asInBook(book, "predmet", {"predmet", FieldType::Character, 30});
  // `firma` is made wide enough for either content: a `predmet` of 30 gives 40, one of 60 gives
  // 60.
  std::vector<db::FieldDef> f{asInBook(book, "dodal", {"dodal", FieldType::Numeric, 5}),
                              {"datvy", FieldType::Date},
                              {"blok", FieldType::Character, 1},
                              {"stredisko", FieldType::Character, 4},
                              {"firma", FieldType::Character, std::max(40, subject.width)}};
  // A ledger by subject has no `ico` column. The detail functions test for the column and pass on
  // an empty number when it is absent.
  if (c != Cumulation::Subject) f.push_back({"ico", FieldType::Character, 10});
  const std::vector<db::FieldDef> sums{money("nezapl"), money("nzapl"),  {"odchp", FieldType::Numeric, 10},
                                       {"pocodch", FieldType::Numeric, 10}, money("odchf", 20), money("pocodchf"),
                                       money("njizuhr"), money("celkem"), money("kednesku"), money("kpospl"),
                                       money("ke31"),    money("ke60"),   money("ke90"),     money("ke361"),
                                       money("ke120"),   money("ke150"),  money("ke180"),    money("ke365"),
                                       money("pres361")};
  f.insert(f.end(), sums.begin(), sums.end());
  f.push_back({"datzapl", FieldType::Date});
  f.push_back({"vars", FieldType::Character, 10});
  f.push_back(asInBook(book, "porci", {"porci", FieldType::Numeric, 6}));
  f.push_back(money("jizuhr", 12));
  return f;
}

namespace {

// Fills whichever of the ledger's columns the work table has; a block
// column is written blank unless `names` gives the blocks' names.
void fillLedgerTable(db::Table& w, const std::vector<LedgerRow>& rows, const BlockNames* names) {
  // Serves both ledger layouts by looking the columns up by name. Those a layout may lack are
  // tested before writing; `dodal`, `datvy`, `blok`, `stredisko`, `firma`, `odchp`, `pocodch`,
  // `datzapl`, `vars`, `porci` and `jizuhr` are written untested, so every layout passed in must
  // contain them.
  auto col = [&w](const char* name) { return w.structure().indexOf(name); };
  const int fDodal = col("dodal"), fDatvy = col("datvy"), fDatum = col("datum"), fBlok = col("blok"),
            fNazblok = col("nazblok"), fStred = col("stredisko"), fFirma = col("firma"), fIco = col("ico"),
            fDatzapl = col("datzapl"), fVars = col("vars"), fPorci = col("porci"), fJizuhr = col("jizuhr");
  // Pairs a column with the figure that fills it. A new sum needs an entry here and a column in
  // the field lists; with the entry alone it is silently skipped.
  struct Sum {
    int field;
    const Decimal LedgerFigures::* value;
  };
  const Sum sums[] = {{col("nezapl"), &LedgerFigures::nezapl},   {col("nzapl"), &LedgerFigures::nzapl},
                      {col("odchf"), &LedgerFigures::odchf},     {col("pocodchf"), &LedgerFigures::pocodchf},
                      {col("njizuhr"), &LedgerFigures::njizuhr}, {col("celkem"), &LedgerFigures::celkem},
                      {col("kednesku"), &LedgerFigures::kednesku}, {col("kpospl"), &LedgerFigures::kpospl},
                      {col("ke31"), &LedgerFigures::ke31},       {col("ke60"), &LedgerFigures::ke60},
                      {col("ke90"), &LedgerFigures::ke90},       {col("ke361"), &LedgerFigures::ke361},
                      {col("ke120"), &LedgerFigures::ke120},     {col("ke150"), &LedgerFigures::ke150},
                      {col("ke180"), &LedgerFigures::ke180},     {col("ke365"), &LedgerFigures::ke365},
                      {col("pres361"), &LedgerFigures::pres361}};
  struct Reminder {
    int field;
    Date LedgerRow::* value;
  };
  const Reminder reminders[] = {
      {col("datu1"), &LedgerRow::datu1}, {col("datu2"), &LedgerRow::datu2}, {col("datu3"), &LedgerRow::datu3}};
  const int fOdchp = col("odchp"), fPocodch = col("pocodch");
  // Each row starts with add(), and finish() closes the writing after the last one. The callers
  // then refresh the table before they move in it.
  db::ImageWriter out(w);
  for (const LedgerRow& r : rows) {
    out.add();
    out.set(fDodal, db::Value(r.dodal));
    out.set(fDatvy, db::Value(r.datvy));
    if (fDatum >= 0) out.set(fDatum, db::Value(r.datum));
    if (names) {
      // Trimmed because readBlockNames trims its keys too: a row's "A " finds the name filed under
      // "A".
      const std::string code(text::trim(r.blok));
      out.setText(fBlok, code);
      // Only the issued layout has `nazblok`, so a received ledger gets the code alone. A code the
      // block list does not know gets no name, and the row is written all the same.
      if (fNazblok >= 0)
        if (const auto it = names->find(code); it != names->end()) out.setText(fNazblok, it->second);
    } else {
      out.setString(fBlok, " ");
    }
    out.setText(fStred, r.stredisko);
    out.setText(fFirma, r.firma);
    if (fIco >= 0) out.setText(fIco, r.ico);
    for (const Sum& s : sums)
      if (s.field >= 0) out.set(s.field, db::Value(r.figures.*s.value));
    out.set(fOdchp, db::Value(r.figures.odchp));
    out.set(fPocodch, db::Value(r.figures.pocodch));
    for (const Reminder& d : reminders)
      if (d.field >= 0) out.set(d.field, db::Value(r.*d.value));
    out.set(fDatzapl, db::Value(r.datzapl));
    out.setText(fVars, r.vars);
    out.set(fPorci, db::Value(r.porci));
    out.set(fJizuhr, db::Value(r.jizuhr));
  }
  out.finish();
}

}  // namespace

db::Table& writeLedgerTable(db::Workspace& ws, const std::filesystem::path& dir, std::string_view alias, Cumulation c,
                            const db::Structure& book, const std::vector<LedgerRow>& rows) {
  // The columns depend on the cumulation, so the same `c` that grouped the rows must be passed
  // here; another one could drop or add `ico`.
  db::Table& w = ws.workTable(dir, std::string(alias), ledgerTableFields(c, book));
  fillLedgerTable(w, rows, nullptr);
  // The refresh stands between the writing and the tags, so that the tags and goTop work on the
  // rows just written.
  w.refresh();
  outputs::addLedgerTags(w);
  w.goTop();
  return w;
}

// `blocks` may be null; the block name is then a character column of 30 instead of the block
// list's own definition.
std::vector<db::FieldDef> agedLedgerTableFields(Book kind, const db::Structure& book, const db::Structure* blocks) {
  const bool issued = kind == Book::Issued;
  const db::FieldDef subject = asInBook(book, "predmet", {"predmet", FieldType::Character, 30});
  db::FieldDef blockName{"nazblok", FieldType::Character, 30};
  if (blocks) blockName = asInBook(*blocks, "nazblok", blockName);
  std::vector<db::FieldDef> f{asInBook(book, "dodal", {"dodal", FieldType::Numeric, 5}), {"datvy", FieldType::Date}};
  if (issued) f.push_back({"datum", FieldType::Date});
  // Two characters wide, against one in the standard ledger, because here the block code is really
  // filled in.
  f.push_back({"blok", FieldType::Character, 2});
  if (issued) f.push_back(blockName);
  // `pres361` stands before `ke120` here but last of the sums in ledgerTableFields. The writer
  // goes by name, so the difference affects just the order of the columns in the table.
  const std::vector<db::FieldDef> rest{{"stredisko", FieldType::Character, 4},
                                       {"firma", FieldType::Character, std::max(40, subject.width)},
                                       {"ico", FieldType::Character, 10},
                                       money("nezapl"), money("nzapl"), {"odchp", FieldType::Numeric, 10},
                                       {"pocodch", FieldType::Numeric, 10}, money("odchf", 20), money("pocodchf"),
                                       money("njizuhr"), money("celkem"), money("kednesku"), money("kpospl"),
                                       money("ke31"), money("ke60"), money("ke90"), money("ke361"),
                                       money("pres361"), money("ke120"), money("ke150"), money("ke180"),
                                       money("ke365")};
  f.insert(f.end(), rest.begin(), rest.end());
  if (issued)
    for (const char* name : {"datu1", "datu2", "datu3"}) f.push_back({name, FieldType::Date});
  f.push_back({"datzapl", FieldType::Date});
  f.push_back({"vars", FieldType::Character, 10});
  f.push_back(asInBook(book, "porci", {"porci", FieldType::Numeric, 6}));
  f.push_back(money("jizuhr", 12));
  return f;
}

// Keys are trimmed codes, and the first row of a code wins. Any lookup has to trim its code the
// same way, as fillLedgerTable does.
BlockNames readBlockNames(db::Table& bloky) {
  db::KeepPlace keep(bloky);
  keep.whole();
  const int fBlok = bloky.field("blok"), fName = bloky.field("nazblok");
  BlockNames out;
  for (bool ok = bloky.goTop(); ok; ok = bloky.skip(1)) {
    if (bloky.isDeleted()) continue;
    const db::Row r = bloky.row();
    out.try_emplace(std::string(text::trim(r.text(fBlok))), std::string(text::trimRight(r.text(fName))));
  }
  return out;
}

db::Table& computePartnerLedger(Session& s, std::string_view kind, LedgerVariant variant) {
  // The comparison is exact after trimming: " P " means the received book, a small "p" the issued
  // one.
  const Book book = text::trim(kind) == "P" ? Book::Received : Book::Issued;
  const bool aged = variant == LedgerVariant::AgedToRunDate;
  const std::string alias = book == Book::Received ? "dofa" : "odfa";
  SharedValues& v = s.values();
  // Cleared before the conditions are read from the same values further down. It stays cleared
  // after the return, so later users of the shared value see it too.
  if (aged) v.set("celfir", false);
  // Declared ahead of the reading and writing, so the message stays up until the table is
  // finished.
  const BusyWindow busy(s, "Čekej prosím počítám .... ");
  // Also set before the conditions are read; the aged variant leaves the value as it finds it.
  if (!aged) v.set("qhotovost", false);
  // The run date is taken once, before anything is read.
  const LedgerConditions c = aged ? readAgedLedgerConditions(v, book, s.today()) : readLedgerConditions(v, book);
  // The ledger groups by the address book's numbers whatever the book holds;
  // the book takes them over for the partner's invoice detail, which finds a
  // group's invoices by them.
  if (c.cumulation == Cumulation::RegistrationNumber) outputs::copyPartnerNumbers(s, alias);
  // Fetched after the copy of the partner numbers, so the rows read below already carry them.
  db::Table& invoices = data::firmTable(s, alias);
  const PartnerDirectory partners = readPartners(outputs::addressBook(s));
  // The book is read once and nothing of it kept but the ledger's rows.
  LedgerGroups groups(c, partners);
  // Grouping takes place inside the callback, while the lent invoice is valid. `detail` stays off,
  // and the aged variant has the received book's rounding left out of the amounts.
  forEachLedgerInvoice(invoices, book, {.rounding = aged ? Rounding::LeftOut : Rounding::Counted},
                       [&groups](const LedgerInvoice& inv) { groups.add(inv); });
  const std::vector<LedgerRow> rows = groups.take();
  // The alias has to be free before a new work table can take it. Closing this late means that a
  // failure while reading or grouping leaves the previous ledger open.
  if (s.data().isOpen("soubor")) s.data().close("soubor");
  db::Table* w = nullptr;
  if (aged) {
    db::Table& blocks = data::firmTable(s, "bloky");
    const BlockNames names = readBlockNames(blocks);
    // The block list is passed for both books, but agedLedgerTableFields uses its name column just
    // for issued invoices.
    w = &s.data().workTable(s.firmFolder(), "soubor", agedLedgerTableFields(book, invoices.structure(), &blocks.structure()));
    fillLedgerTable(*w, rows, &names);
    // No tags are added in this branch, unlike in writeLedgerTable.
    w->refresh();
    w->goTop();
  } else {
    w = &writeLedgerTable(s.data(), s.firmFolder(), "soubor", c.cumulation, invoices.structure(), rows);
  }
  // The totals are summed from the very rows written to the table, so the two agree.
  storeTotals(v, totalsOf(rows));
  // The stem is the file name without folder and extension: "ab12.dbf" is stored as "ab12".
  v.set("soubor", std::filesystem::path(w->fileName()).stem().string());
  // Selected at the end, since other tables have been opened on the way and the caller expects the
  // ledger to be the current one.
  s.data().select("soubor");
  return *w;
}

// Columns copied from an invoice take the book's own definition where there is one; the computed
// amounts have no counterpart to follow and get the fixed money width.
std::vector<db::FieldDef> detailTableFields(const db::Structure& book) {
  auto stored = [&book](const char* name, db::FieldDef otherwise) { return asInBook(book, name, otherwise); };
  auto date = [&](const char* name) { return stored(name, {name, FieldType::Date}); };
  auto chars = [&](const char* name, int width) { return stored(name, {name, FieldType::Character, width}); };
  return {stored("dodal", {"dodal", FieldType::Numeric, 5}),
          date("datvy"),
          date("datum"),
          date("datspl"),
          chars("blok", 2),
          chars("stredisko", 4),
          chars("predmet", 30),
          chars("vazkli", 20),
          chars("ico", 10),
          money("nezapl"),
          money("celkem"),
          money("kednesku"),
          money("ke31"),
          money("ke90"),
          money("ke361"),
          money("pres361"),
          date("datzapl"),
          chars("vars", 10),
          stored("porci", {"porci", FieldType::Numeric, 6}),
          stored("jizuhr", money("jizuhr", 12)),
          money("mennezapl"),
          chars("mena", 5),
          stored("mencastka", money("mencastka", 12)),
          stored("menjizuhr", money("menjizuhr", 12)),
          stored("kurz", {"kurz", FieldType::Numeric, 12, 4}),
          date("datu1"),
          date("datu2"),
          date("datu3")};
}

db::Table& computePartnerDetail(Session& s) {
  SharedValues& v = s.values();
  const BusyWindow busy(s, "Čekej prosím počítám .... ");
  // Both stay empty when no ledger is open or it stands past its last row, as
  // writePartnerLedgerSheet leaves it. The ledger must be put back on a row before the detail is
  // computed.
  std::string firma, ico;
  if (db::Table* ledger = s.data().find("soubor"); ledger && !ledger->eof()) {
    firma = ledger->text("firma");
    if (ledger->structure().has("ico")) ico = ledger->text("ico");
  }
  const DetailConditions c = readDetailConditions(v, firma, ico);
  db::Table& invoices = data::firmTable(s, "odfa");
  // computeDetail takes the whole book as a list, so every undeleted invoice is held in memory
  // here. `detail` is needed for the link key and the currency columns; rounding keeps its
  // default, Counted.
  const std::vector<DetailRow> rows =
      computeDetail(c, readLedgerInvoices(invoices, Book::Issued, {.detail = true}));
  return writeDetailTable(s, detailTableFields(invoices.structure()), rows);
}

// Close to detailTableFields but without `datum`, and with the reminder dates only for issued
// invoices. A column added to one list does not appear in the other.
std::vector<db::FieldDef> partnerInvoiceTableFields(Book kind, const db::Structure& book) {
  auto stored = [&book](const char* name, db::FieldDef otherwise) { return asInBook(book, name, otherwise); };
  auto date = [&](const char* name) { return stored(name, {name, FieldType::Date}); };
  auto chars = [&](const char* name, int width) { return stored(name, {name, FieldType::Character, width}); };
  std::vector<db::FieldDef> f{stored("dodal", {"dodal", FieldType::Numeric, 5}),
                              date("datvy"),
                              date("datspl"),
                              chars("blok", 2),
                              chars("stredisko", 4),
                              chars("predmet", 30),
                              chars("vazkli", 20),
                              chars("ico", 10),
                              money("nezapl"),
                              money("celkem"),
                              money("kednesku"),
                              money("ke31"),
                              money("ke90"),
                              money("ke361"),
                              money("pres361"),
                              date("datzapl"),
                              chars("vars", 10),
                              stored("porci", {"porci", FieldType::Numeric, 6}),
                              stored("jizuhr", money("jizuhr", 12)),
                              money("mennezapl"),
                              chars("mena", 5),
                              stored("mencastka", money("mencastka", 12)),
                              stored("menjizuhr", money("menjizuhr", 12)),
                              stored("kurz", {"kurz", FieldType::Numeric, 12, 4})};
  if (kind == Book::Issued)
    for (const char* name : {"datu1", "datu2", "datu3"}) f.push_back(date(name));
  return f;
}

db::Table& computePartnerInvoices(Session& s, std::string_view kind) {
  const Book book = text::trim(kind) == "P" ? Book::Received : Book::Issued;
  const BusyWindow busy(s, "Čekej prosím počítám .... ");
  std::string firma, ico;
  // The ledger is only read, not moved or closed, so the user's row in it is kept.
  if (db::Table* ledger = s.data().find("soubor"); ledger && !ledger->eof()) {
    firma = ledger->text("firma");
    if (ledger->structure().has("ico")) ico = ledger->text("ico");
  }
  const PartnerInvoiceConditions c = readPartnerInvoiceConditions(s.values(), book, firma, ico);
  db::Table& invoices = data::firmTable(s, book == Book::Received ? "dofa" : "odfa");
  // The address book is read only when grouping by registration number; the other cumulations get
  // an empty directory and save that pass.
  const PartnerDirectory partners =
      c.cumulation == Cumulation::RegistrationNumber ? readPartners(outputs::addressBook(s)) : PartnerDirectory();
  const std::vector<DetailRow> rows =
      computePartnerInvoices(c, readLedgerInvoices(invoices, book, {.detail = true}), partners);
  return writeDetailTable(s, partnerInvoiceTableFields(book, invoices.structure()), rows);
}

db::Table& writeDetailTable(Session& s, const std::vector<db::FieldDef>& fields, const std::vector<DetailRow>& rows) {
  // As with `soubor`, the alias must be released first; any reference the caller still holds to
  // the old detail table is no longer usable afterwards.
  if (s.data().isOpen("soubor1")) s.data().close("soubor1");
  db::Table& w = s.data().workTable(s.firmFolder(), "soubor1", fields);
  {
    auto col = [&w](const char* name) { return w.structure().indexOf(name); };
    struct Text {
      int field;
      std::string LedgerInvoice::* value;
    };
    // Columns absent from the given layout have a negative index and are passed over in the loops
    // below. That is how one writer serves both detail layouts.
    const Text texts[] = {{col("blok"), &LedgerInvoice::blok},     {col("stredisko"), &LedgerInvoice::stredisko},
                          {col("predmet"), &LedgerInvoice::predmet}, {col("vazkli"), &LedgerInvoice::vazkli},
                          {col("ico"), &LedgerInvoice::ico},       {col("vars"), &LedgerInvoice::vars},
                          {col("mena"), &LedgerInvoice::mena}};
    struct Day {
      int field;
      Date LedgerInvoice::* value;
    };
    // `datum` is missing from the layout of partnerInvoiceTableFields, and the three reminder
    // dates from its received form.
    const Day dates[] = {{col("datvy"), &LedgerInvoice::datvy}, {col("datum"), &LedgerInvoice::datum},
                         {col("datspl"), &LedgerInvoice::datspl}, {col("datzapl"), &LedgerInvoice::datzapl},
                         {col("datu1"), &LedgerInvoice::datu1}, {col("datu2"), &LedgerInvoice::datu2},
                         {col("datu3"), &LedgerInvoice::datu3}};
    struct Stored {
      int field;
      Decimal LedgerInvoice::* value;
    };
    const Stored stored[] = {{col("jizuhr"), &LedgerInvoice::jizuhr},
                             {col("mencastka"), &LedgerInvoice::mencastka},
                             {col("menjizuhr"), &LedgerInvoice::menjizuhr},
                             {col("kurz"), &LedgerInvoice::kurz}};
    struct Computed {
      int field;
      Decimal DetailRow::* value;
    };
    // These come from the detail row itself, the lists above from the invoice inside it; hence the
    // different member pointer types.
    const Computed computed[] = {{col("nezapl"), &DetailRow::nezapl},   {col("celkem"), &DetailRow::celkem},
                                 {col("kednesku"), &DetailRow::kednesku}, {col("ke31"), &DetailRow::ke31},
                                 {col("ke90"), &DetailRow::ke90},       {col("ke361"), &DetailRow::ke361},
                                 {col("pres361"), &DetailRow::pres361}, {col("mennezapl"), &DetailRow::mennezapl}};
    // Written without a test, so every layout must have both columns.
    const int fDodal = col("dodal"), fPorci = col("porci");
    // The enclosing braces end the writer's life before the table is refreshed.
    db::ImageWriter out(w);
    for (const DetailRow& r : rows) {
      out.add();
      out.set(fDodal, db::Value(r.inv.dodal));
      out.set(fPorci, db::Value(r.inv.porci));
      for (const Text& t : texts)
        if (t.field >= 0) out.setText(t.field, r.inv.*t.value);
      for (const Day& d : dates)
        if (d.field >= 0) out.set(d.field, db::Value(r.inv.*d.value));
      for (const Stored& n : stored)
        if (n.field >= 0) out.set(n.field, db::Value(r.inv.*n.value));
      for (const Computed& n : computed)
        if (n.field >= 0) out.set(n.field, db::Value(r.*n.value));
    }
    out.finish();
  }
  w.refresh();
  w.goTop();
  s.values().set("soubor1", std::filesystem::path(w.fileName()).stem().string());
  // Leaves `soubor1` as the current table, while `soubor` stays open beside it for the next
  // partner.
  s.data().select("soubor1");
  return w;
}

}  // namespace obr::ledger
