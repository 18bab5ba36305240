/*
 * Finds invoice numbers within a block, adds, deletes and copies invoices, and fills the cover
 * sheet and the export column. The book row in `odfa` is tied to its printable header, item lines
 * and journal rows by the link key `vazkli`, so each operation on a whole document reads that key
 * first and gathers the other rows through it. Numbers come from scans of the whole book. Where
 * several tables change, the rows stay pending until one group commit, and a failed commit reverts
 * them together.
 */
#include "invoices/issued/register_page.h"

#include <map>
#include <vector>

#include "invoices/issued/recording.h"
#include "invoices/received/invoice_copy.h"
#include "runtime/conversions.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/file_lock.h"
#include "runtime/link_key.h"
#include "runtime/row_identity.h"
#include "runtime/stamps.h"
#include "runtime/text.h"

namespace obr::invoices {

namespace {

// Returns an owned string, so the result stays usable after the table has moved to another row.
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// `zpupla` "H" marks a cash document. The number searches skip these rows, so a cash document
// never takes a number away from an invoice.
bool cash(const db::Row& r, int zpupla) { return text::trim(r.raw(zpupla)) == "H"; }

// Adds the four bases and three VAT amounts of the current row. With `castka` 50, `castka23` 1000,
// `dandph23` 210 and the rest zero the total is 1260.
Decimal totalOf(const db::Table& t) {
  Decimal sum;
  for (const char* f : {"castka", "castka23", "castka5", "castkan", "dandph23", "dandph5", "dandphn"})
    sum += t.number(f);
  return sum;
}

// The rows of `table` whose trimmed link key is `key`, in entry order.
std::vector<std::int64_t> rowsOfKey(db::Table& table, const std::string& key) {
  std::vector<std::int64_t> out;
  // Without this return an empty key would equal the blank key of every unlinked row, and a delete
  // or copy would take in documents that have nothing to do with the invoice.
  if (key.empty()) return out;
  db::KeepPlace keep(table);
  keep.whole();
  const int f = table.field("vazkli");
  table.scan([&](db::Table& t) {
    // Only record numbers are collected. Callers visit the rows after the scan is over, so they
    // can delete or move in the table without disturbing it.
    if (text::trim(t.row().raw(f)) == key) out.push_back(t.recno());
  });
  return out;
}

// The values of every field of a row, to be written into another.
std::vector<db::Value> valuesOf(const db::Table& t) {
  std::vector<db::Value> out;
  const db::Row r = t.row();
  // A system field gets an empty placeholder, so the position in the list stays equal to the field
  // number, which `writeValues` counts on.
  for (int f = 0; f < t.structure().fieldCount(); ++f)
    out.push_back(t.structure().field(f).system ? db::Value() : r.get(f));
  return out;
}

// Writes by position, not by name: the target must have the same field layout as the table the
// values came from. System fields are left as the target row has them.
void writeValues(db::Table& t, const std::vector<db::Value>& values) {
  for (int f = 0; f < static_cast<int>(values.size()); ++f)
    if (!t.structure().field(f).system) t.set(f, values[f]);
}

std::string numberWithoutBlanks(long long n) { return std::to_string(n); }

// Falls back to 0 when `qmain` cannot be read as a whole number.
int data_customer(const SharedValues& v) { return static_cast<int>(v.number("qmain").toInt64().value_or(0)); }

}  // namespace

// ---- the next number in a block --------------------------------------------------------

bool countsInBlock(std::string_view storedBlock, std::string_view block) {
  // A plain prefix test: for block "1" both "1 " and "12" count, while for block "1 " the code
  // "12" does not. A stored code shorter than the block simply fails to match.
  return storedBlock.substr(0, block.size()) == block;
}

// With counting numbers 7, 9, 3 in entry order, `qprcifak` 1 gives 4 and any other value gives 10.
// The result is a proposal only: nothing is locked here, so another user can draw the same number.
long long nextInBlock(db::Table& odfa, std::string_view block, NumberVariant variant, int qprcifak) {
  db::KeepPlace keep(odfa);
  keep.whole();
  const int fBlok = odfa.field("blok"), fZpupla = odfa.field("zpupla"), fPorci = odfa.field("porci"),
            fDatum = odfa.field("datum");
  const std::string wanted(block);
  // Starts at zero, so a block without counting rows begins with number 1.
  Decimal base;
  odfa.scan([&](db::Table& t) {
    const db::Row r = t.row();
    if (cash(r, fZpupla) || !countsInBlock(r.raw(fBlok), wanted)) return;
    // This branch returns before the variant tests, so with `qprcifak` 1 undated rows and rows of
    // block "M" count as well.
    if (qprcifak == 1) {
      base = r.number(fPorci);  // the last in entry order
      return;
    }
    if (variant == NumberVariant::A && r.date(fDatum).isEmpty()) return;
    // Only the first character is compared, so a code such as "M2" is left out along with "M".
    if (variant == NumberVariant::B && text::trim(r.raw(fBlok)).substr(0, 1) == "M") return;
    if (r.number(fPorci) > base) base = r.number(fPorci);
  });
  return base.round(0).toInt64().value_or(0) + 1;
}

// Compares whole trimmed codes, unlike the prefix test of `nextInBlock`: number 5 in block "12"
// does not hold number 5 in block "1".
bool numberHeldInBlock(db::Table& odfa, std::string_view block, long long number, std::int64_t ownRecno) {
  db::KeepPlace keep(odfa);
  keep.whole();
  const int fBlok = odfa.field("blok"), fZpupla = odfa.field("zpupla"), fPorci = odfa.field("porci");
  const Decimal n(number);
  const std::string wanted = trimmed(block);
  bool held = false;
  odfa.scan([&](db::Table& t) {
    // The scan runs on after a match, so later rows must be passed over here; otherwise the next
    // row would overwrite `held` with its own answer.
    if (held || t.recno() == ownRecno) return;
    const db::Row r = t.row();
    held = !cash(r, fZpupla) && text::trim(r.raw(fBlok)) == wanted && r.number(fPorci) == n;
  });
  return held;
}

// With 12 and 13 held, a start at 12 gives 14. Each step scans the whole book again. The 0 passed
// as own record stands for no row to leave out.
long long freeNumberFrom(db::Table& odfa, std::string_view block, long long from) {
  long long n = from;
  while (numberHeldInBlock(odfa, block, n, 0)) ++n;
  return n;
}

// ---- "Přidat" ---------------------------------------------------------------------------------

bool positionBlockRow(db::Table& bloky, std::string_view block) {
  // A block of blanks trims to an empty string, which the prefix test below would find in the
  // first row. It is therefore caught here and the table moved past its end; an empty table is
  // there already and is not skipped.
  if (!block.empty() && trimmed(block).empty()) {
    bloky.goBottom();
    if (!bloky.eof()) bloky.skip(1);
    return false;
  }
  const int f = bloky.field("blok");
  const std::string wanted = trimmed(block);
  return bloky.locate([&](const db::Row& r) { return text::trim(r.raw(f)).substr(0, wanted.size()) == wanted; });
}

AddedInvoice appendIssuedInvoice(Session& s, db::Table& odfa, AddKind kind) {
  SharedValues& v = s.values();
  const std::string block = v.text("Qblok");
  v.set("Qpridej", true);
  v.set("Qdruhdokl", std::string("FO  "));
  v.set("Qucel1", std::string("DPH na výstupu"));
  db::Table& bloky = s.data().get("bloky");
  const bool blockRow = positionBlockRow(bloky, block);
  // When no block row was found, `bloky` stands on no row of this block, so null is passed and its
  // accounts stay out of the defaults.
  Accounts a = defaultAccounts(s.data().get("doklady"), "FO  ", blockRow ? &bloky : nullptr);
  // The VAT row debits the receivable too.
  if (blockRow && !trimmed(bloky.text("pohimp")).empty()) a.gmd = trimmed(bloky.text("pohimp"));
  v.set("Qmd", a.md);
  v.set("Qdal", a.dal);
  v.set("Qgmd", a.gmd);
  v.set("Qgdal", a.gdal);
  v.set("Qpracuc", a.clearing);

  AddedInvoice out;
  const int qprcifak = static_cast<int>(v.number("Qprcifak").toInt64().value_or(0));
  // Drawn before the blank row is appended. In the mode that takes the last row in entry order,
  // the new row itself could otherwise be that last row.
  out.number = nextInBlock(odfa, block, NumberVariant::A, qprcifak);
  const Date today = s.today();
  odfa.appendBlank();
  odfa.set("porci", Decimal(out.number));
  odfa.set("stredisko", trimmed(v.text("Qstre")));
  odfa.set("blok", block);
  odfa.set("datum", today);
  if (kind == AddKind::Domestic) odfa.set("datkh", today);
  odfa.set("datvy", today);
  odfa.set("zpupla", std::string("U"));
  // A missing or unreadable `Qsplpocd` counts as 0 and the invoice falls due today; 14 on 1 March
  // gives 15 March.
  odfa.set("datspl", today.addDays(static_cast<int>(v.number("Qsplpocd").toInt64().value_or(0))));
  // The block is read back from the row, so the key is built from the code as the field holds it.
  // The copy of an invoice builds its key the same way.
  out.vazkli = VAZKLIC(s, db::Value(odfa.text("blok") + numberWithoutBlanks(out.number)));
  odfa.set("vazkli", out.vazkli);
  v.set("Qcisdokl", numberText(Decimal(out.number), 6));
  const std::string t = trimmed(block);
  const bool internal = data_customer(v) == kCustomerLomdar && (t == "V" || t == "S" || t == "VS");
  out.form = kind == AddKind::Domestic && internal ? "u2favni" : "a17fav";
  return out;
}

// ---- "Zrušit" ------------------------------------------------------------------------------------

DeleteResult deleteIssuedInvoice(Session& s) {
  DeleteResult out;
  db::Table& odfa = s.data().get("odfa");
  if (odfa.eof()) {
    out.message = "Není vybrána žádná položka.";
    return out;
  }
  db::Table& faktury = s.data().get("faktury");
  db::Table& lines = s.data().get("faktury2");
  // Key, number and subject are taken before the row is deleted, because the caller still needs
  // them afterwards. The journal rows under this key are not touched here.
  out.vazkli = trimmed(odfa.text("vazkli"));
  out.number = odfa.number("porci").toInt64().value_or(0);
  out.subject = odfa.text("predmet");
  const std::int64_t own = odfa.recno();
  // An invoice without a link key yields no rows here, and only its book row is deleted.
  for (db::Table* t : {&faktury, &lines}) {
    for (std::int64_t r : rowsOfKey(*t, out.vazkli)) {
      db::KeepPlace keep(*t);
      keep.whole();
      t->go(r);
      t->deleteRow();
    }
  }
  // Stamping and deleting both work on the current row, so the book is put on the invoice first.
  odfa.go(own);
  chgreclog(s, "odfa");
  odfa.deleteRow();
  db::CommitGroup group{faktury, lines, odfa};
  db::CommitResult r;
  // An exception becomes a failed result, so both kinds of failure go through the one revert
  // below.
  try {
    r = group.commit(true);
  } catch (const db::DbError& e) {
    r.ok = false;
    r.message = e.what();
  }
  if (!r.ok) {
    group.revert();
    odfa.go(own);
    out.message = kNotDeleted + (r.message.empty() ? std::string() : ": " + r.message);
    return out;
  }
  out.deleted = true;
  // Moves on from the place of the deleted row; if that place cannot be reached or nothing
  // follows, the last row is taken.
  if (!odfa.go(own) || !odfa.skip(1)) odfa.goBottom();
  return out;
}

// ---- "Copy zápisu" --------------------------------------------------------------------------------

namespace {

// Returns the highest dated number plus one, not the highest itself; 1 when there is none. `block`
// must come trimmed, because it is compared for equality with the trimmed stored code.
long long highestDated(db::Table& odfa, const std::string& block) {
  db::KeepPlace keep(odfa);
  keep.whole();
  const int fBlok = odfa.field("blok"), fZpupla = odfa.field("zpupla"), fPorci = odfa.field("porci"),
            fDatum = odfa.field("datum");
  Decimal top;
  odfa.scan([&](db::Table& t) {
    const db::Row r = t.row();
    if (cash(r, fZpupla) || r.date(fDatum).isEmpty() || text::trim(r.raw(fBlok)) != block) return;
    if (r.number(fPorci) > top) top = r.number(fPorci);
  });
  return top.round(0).toInt64().value_or(0) + 1;
}

}  // namespace

RecordCopy proposeRecordCopy(db::Table& odfa, bool nextMonth) {
  RecordCopy c;
  c.number = highestDated(odfa, trimmed(odfa.text("blok")));
  c.vatDate = odfa.date("datum");
  c.issued = odfa.date("datvy");
  c.due = odfa.date("datspl");
  // Without a VAT date there is nothing to move by a month, and the copy proposes the source's
  // dates unchanged.
  if (nextMonth && !c.vatDate.isEmpty()) {
    const received::CopyDates d = received::nextMonthDates(c.vatDate, c.issued, c.due);
    c.vatDate = d.vatDate;
    c.issued = d.received;
    c.due = d.due;
  }
  c.total = totalOf(odfa);
  c.question = "Kopie: " + odfa.text("predmet") + "čís.fak.:" + numberText(Decimal(c.number), 5) + ",datum:" +
               c.issued.format() + "částka:" + numberText(c.total, 12, 2) + " ?";
  return c;
}

namespace {

RecordCopyResult storeRecordCopyRows(Session& s, const RecordCopy& copy) {
  RecordCopyResult out;
  db::Table& odfa = s.data().get("odfa");
  db::Table& denik = s.data().get("denik");
  db::Table& faktury = s.data().get("faktury");
  db::Table& lines = s.data().get("faktury2");
  if (odfa.eof()) {
    out.message = "Není vybrána žádná položka.";
    return out;
  }
  const std::string oldKey = trimmed(odfa.text("vazkli"));
  const std::string block = odfa.text("blok");
  static constexpr const char* kCopied[] = {"stredisko", "blok",     "castka",   "castka23",  "castka5",
                                            "castkan",   "dandph23", "dandph5",  "dandphn",   "predmet",
                                            "kurz",      "dodal",    "dphrozli", "mena",      "mencastka",
                                            "jcdvazkli"};
  // Taken before the append moves the book off the source row. Fields not listed here do not carry
  // over; dates, number, key and payments are set separately below.
  std::vector<std::pair<const char*, db::Value>> copied;
  for (const char* f : kCopied) copied.emplace_back(f, odfa.get(f));

  // Held until the function returns, which is after the commit, so the number found under it
  // cannot be taken in between.
  const FileLock lock(odfa);
  if (!lock.locked()) {
    out.message = kBookLocked;
    zprava(s, out.message, true);
    return out;
  }
  // Drawn again under the lock: another user may have stored the proposed number meanwhile.
  out.number = freeNumberFrom(odfa, trimmed(block), std::max(copy.number, highestDated(odfa, trimmed(block))));
  // Pads to six digits with zeros: 45 becomes 1000045, and dropping the first character leaves
  // "000045".
  const std::string six = numberText(Decimal(out.number + 1000000), 7).substr(1);
  out.vazkli = VAZKLIC(s, db::Value(block + numberWithoutBlanks(out.number)));

  std::vector<std::vector<db::Value>> journal, headers, items;
  auto collect = [&](db::Table& t, std::vector<std::vector<db::Value>>& into, bool receivableOnly) {
    for (std::int64_t r : rowsOfKey(t, oldKey)) {
      db::KeepPlace keep(t);
      keep.whole();
      t.go(r);
      // Only rows debiting an account that starts with 311 are copied: "311100" passes, "343" does
      // not.
      if (receivableOnly && trimmed(t.text("md")).substr(0, 3) != "311") continue;
      into.push_back(valuesOf(t));
    }
  };
  collect(denik, journal, true);
  collect(faktury, headers, false);
  collect(lines, items, false);
  // The copied rows get identities of their own, never the source rows'.
  RowIdentities journalIds(denik), lineIds(lines);
  // Both tables are asked before the first append, so this return leaves no pending rows behind.
  for (const RowIdentities* ids : {&journalIds, &lineIds}) {
    if (ids->ready()) continue;
    out.message = ids->busyMessage();
    zprava(s, out.message, true);
    return out;
  }

  odfa.appendBlank();
  for (const auto& [f, value] : copied) odfa.set(f, value);
  odfa.set("zpupla", std::string("U"));
  odfa.set("porci", Decimal(out.number));
  odfa.set("datum", copy.vatDate);
  odfa.set("datvy", copy.issued);
  odfa.set("datspl", copy.due);
  odfa.set("vazkli", out.vazkli);
  odfa.set("vars", six);
  // A copy is a new claim: nothing of it is paid yet.
  odfa.set("jizuhr", Decimal(0));
  odfa.set("menjizuhr", Decimal(0));
  chgreclog(s, "odfa");
  // A document without a VAT date posts its journal rows on the issue date.
  const Date journalDate = copy.vatDate.isEmpty() ? copy.issued : copy.vatDate;
  for (const auto& row : journal) {
    denik.appendBlank();
    // The source values go in first. Identity, date, number, symbol and key must follow, or the
    // source's own would overwrite them.
    writeValues(denik, row);
    journalIds.give();
    denik.set("datum", journalDate);
    denik.set("cisdokl", numberText(Decimal(out.number), 6));
    denik.set("vars", six);
    denik.set("vazkli", out.vazkli);
    ++out.journalRows;
  }
  // Just the first header under the key is copied, and none is made when the source has none.
  if (!headers.empty()) {
    faktury.appendBlank();
    writeValues(faktury, headers.front());
    faktury.set("porcislo", Decimal(out.number));
    faktury.set("cisfak", six);
    faktury.set("datum", copy.vatDate);
    faktury.set("vazkli", out.vazkli);
  }
  for (const auto& row : items) {
    lines.appendBlank();
    writeValues(lines, row);
    lineIds.give();
    lines.set("vazkli", out.vazkli);
  }
  db::CommitGroup group{odfa, denik, faktury, lines};
  const db::CommitResult r = commitTogether(group);
  if (!r.ok) {
    // The rows were counted as they were appended; after the revert none of them exists, so the
    // count goes back to zero.
    out.journalRows = 0;
    out.message = kNotStored;
    zprava(s, out.message, true);
    return out;
  }
  out.ok = true;
  return out;
}

}  // namespace

RecordCopyResult storeRecordCopy(Session& s, const RecordCopy& copy) {
  try {
    return storeRecordCopyRows(s, copy);
  } catch (const db::DbError& e) {
    // Another user's commit at work past the lock timeout, found while the
    // rows are read: the copy is not stored, and its rows (if any) go as on a failed store.
    for (const char* alias : {"odfa", "denik", "faktury", "faktury2"})
      if (db::Table* t = s.data().find(alias)) t->revert();
    RecordCopyResult out;
    out.message = kNotStored + ": " + e.what();
    zprava(s, out.message, true);
    return out;
  }
}

// ---- the cover sheet -----------------------------------------------------------------------------

int fillCoverSheet(db::Table& odfa, db::Table& denik, db::Table& target, bool several) {
  // Emptied before the test for a current invoice, so no rows of an earlier sheet are left when
  // there is none.
  target.zap();
  if (odfa.eof()) return 0;
  static constexpr const char* kFields[] = {"datum", "castka", "md",     "dal",     "stredisko",
                                            "blok",  "popis",  "vazkli", "druhdok", "cisdokl"};
  int written = 0;
  const std::int64_t own = odfa.recno();
  int invoices = 0;
  do {
    const std::string key = trimmed(odfa.text("vazkli"));
    std::string symbol = text::padRight("FO" + numberWithoutBlanks(odfa.number("porci").toInt64().value_or(0)), 9);
    // Number 123 in block "1" gives "FO123", four blanks and "1". A longer number is cut to nine
    // characters so that the block keeps its position.
    symbol = text::left(symbol, 9) + trimmed(odfa.text("blok"));
    for (std::int64_t r : rowsOfKey(denik, key)) {
      db::KeepPlace keep(denik);
      keep.whole();
      denik.go(r);
      target.appendBlank();
      // A sheet of several takes the ten named fields and the composed symbol. A single sheet
      // copies the row by position, with its own symbol, so `target` must have the journal's
      // layout.
      if (several) {
        for (const char* f : kFields) target.set(f, denik.get(f));
        target.set("vars", symbol);
      } else {
        writeValues(target, valuesOf(denik));
      }
      ++written;
    }
    // Counts invoices, also those without journal rows, so the limit applies to the list and not
    // to the rows written.
    ++invoices;
  } while (several && invoices < kCoverSheetMaxInvoices && odfa.skip(1));
  if (target.buffered()) target.commit();
  odfa.go(own);
  target.goTop();
  return written;
}

// ---- the spreadsheet export of ivb -------------------------------------------------------------------

bool writeSizeCategories(Session& s, db::Table& odfa) {
  std::map<long long, std::string> sizes;
  // Without an open `adresys` the map stays empty and every row shown gets a blank category.
  if (db::Table* adresys = s.data().find("adresys")) {
    db::KeepPlace keep(*adresys);
    keep.whole();
    const int fNumber = adresys->field("dodavatel"), fSize = adresys->field("velikost");
    adresys->scan([&](db::Table& t) {
      const db::Row r = t.row();
      // `emplace` keeps the entry already there, so of several partners with one number the first
      // scanned decides.
      sizes.emplace(r.number(fNumber).toInt64().value_or(0), r.text(fSize));
    });
  }
  const bool end = odfa.eof();
  const std::int64_t at = odfa.recno();
  // No `KeepPlace` here: the walk follows the book's own filter, so hidden rows keep their value.
  // The place is therefore noted by hand above and restored below.
  for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1)) {
    const auto it = sizes.find(odfa.number("dodal").toInt64().value_or(0));
    odfa.set("jcdvazkli", it == sizes.end() ? std::string() : it->second);
  }
  db::CommitResult r;
  try {
    r = odfa.commit();
  } catch (const db::DbError& e) {
    r.ok = false;
  }
  if (!r.ok) odfa.revert();
  // A book that stood past its end is put there again, and so is one whose former row can no
  // longer be reached.
  if (end || !odfa.go(at)) {
    odfa.goBottom();
    if (!odfa.eof()) odfa.skip(1);
  }
  return r.ok;
}

// ---- in-place edits -------------------------------------------------------------------------------

bool stampedField(std::string_view field) {
  // Lowered first, so the caller may pass the field name in either case.
  const std::string f = text::lower(field);
  return f == "kstatu" || f == "dic" || f == "evidcislo" || f == "datkh";
}

db::CommitResult commitTogether(db::CommitGroup& group) {
  db::CommitResult r;
  try {
    r = group.commit(true);
  } catch (const db::DbError& e) {
    r.ok = false;
    r.message = e.what();
  }
  if (!r.ok) group.revert();
  return r;
}

}  // namespace obr::invoices
