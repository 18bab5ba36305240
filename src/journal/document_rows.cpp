/*
 * Narrows the journal to the rows of one document, and adds, deletes, links and searches rows
 * there on behalf of the views. The functions share the journal's cursor, filter and key range,
 * and pass values to the entry forms through SharedValues. An add notes the source row, fills the
 * shared values and then appends; addLinkedRow stores the new row at once, while the other adds
 * leave it pending for the form. openLinkedRows returns the place that closeLinkedRows later
 * needs, and dropUnsavedRow takes the AddedRow that addLinkedRow gave.
 */
#include "journal/document_rows.h"

#include <array>

#include "data/open.h"
#include "journal/customers.h"
#include "journal/journal_filter.h"
#include "journal/journal_rules.h"
#include "runtime/conversions.h"
#include "runtime/db/index.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::journal {

namespace {

bool isBlank(std::string_view s) { return text::trim(s).empty(); }

int fieldWidth(const db::Table& t, std::string_view name) { return t.structure().field(t.field(name)).width; }

// Stores every pending change of the journal through the retrying save,
// which reports a failure itself.
bool storeJournal(Session& s, db::Table& denik) {
  s.data().select(denik.alias());
  return TUPDATE(s);
}

// After the current row may have left what the journal shows: the next row
// shown, or the last one when none follows.
void stayOnShownRow(db::Table& denik) {
  if (denik.eof()) return;
  const db::Predicate& f = denik.filter();
  const db::Row r = denik.row();
  // The row is still shown when it is not hidden as deleted and passes the filter; an unset filter
  // accepts it, so `f` is tested before it is called.
  if (!(denik.hideDeleted() && r.deleted()) && (!f || f(r))) return;
  if (!denik.skip(1)) denik.goBottom();
}

std::string wholeNumber(long long n) { return std::to_string(n); }

// The fields a new row of the main view and of the document view takes from the row the user stood on.
constexpr std::array<const char*, 7> kCopiedFields{"blok", "druhdok", "cisdokl", "stredisko", "datum", "vars", "popis"};

// A row to be added from the one the user stands on (0 with none).
AddedRow addedFromCurrent(const db::Table& denik) {
  AddedRow added;
  added.source = denik.eof() ? 0 : denik.recno();
  return added;
}

// The add of a copy of the current row: `Qpridej` true, the panel values
// the current row, `Qmd`, `Qdal` and `Qstre` its accounts and centre. The
// row taken.
db::Row takeCurrentRow(SharedValues& v, const db::Table& denik) {
  v.set("Qpridej", true);
  // The row is taken while it is still the current one; callers append only afterwards, when the
  // journal stands on the new row.
  const db::Row taken = denik.row();
  const db::Structure& st = denik.structure();
  copyLastPosting(v, denik, true);
  v.set("Qmd", taken.get(st.require("md")));
  v.set("Qdal", taken.get(st.require("dal")));
  v.set("Qstre", taken.get(st.require("stredisko")));
  return taken;
}

// Appends a new row (pending) with the fields of kCopiedFields from `taken`.
void appendCopyOf(db::Table& denik, const db::Row& taken) {
  denik.appendBlank();
  const db::Structure& st = denik.structure();
  // After appendBlank the set calls write to the new row, so the values have to come from `taken`
  // and not from the journal's current row.
  for (const char* f : kCopiedFields) denik.set(f, taken.get(st.require(f)));
}

}  // namespace

// ---- captions ---------------------------------------------------------------

std::string invoiceRowsCaption(long long number, std::string_view subject) {
  // The caption is built on the cover title, so the view and the cover sheet name the document in
  // the same words.
  return "Zápisy v deníku související s fakturou " + invoiceCoverTitle(number, subject);
}

std::string documentRowsCaption(std::string_view kind, std::string_view number) {
  return "Zápisy v deníku související s dokladem " + documentCoverTitle(kind, number);
}

std::string invoiceCoverTitle(long long number, std::string_view subject) {
  return wholeNumber(number) + ", " + std::string(text::trim(subject));
}

std::string documentCoverTitle(std::string_view kind, std::string_view number) {
  return std::string(text::trim(kind)) + " " + std::string(text::trim(number));
}

// ---- which rows -------------------------------------------------------------

db::Predicate linkKeyFilter(const db::Structure& s, std::string_view key) {
  // Without this case a blank key would equal the blank link key of the hand-made postings and let
  // them through.
  if (isBlank(key)) return [](const db::Row&) { return false; };
  const int f = s.require("vazkli");
  // The predicate owns a copy of the key because the table keeps the filter after the caller's
  // string_view may have ended; the field index is looked up once, not per row.
  return [f, key = std::string(key)](const db::Row& r) { return text::equalTrimmed(r.text(f), key); };
}

db::KeyRange linkKeyRange(const db::Table& denik, std::string_view key) {
  const std::string k = db::key::text(key, fieldWidth(denik, "vazkli"));
  // Both ends are the same key, so the range holds the rows of that one link key.
  return {k, k};
}

Decimal shownTotal(db::Table& denik) {
  const std::int64_t at = denik.recno();
  const bool atEnd = denik.eof();
  const int f = denik.field("castka");
  Decimal sum;
  // The sum walks the journal's own cursor, so the filter and key range decide which rows count,
  // and the place has to be put back afterwards.
  for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) sum += denik.row().number(f);
  if (atEnd) {
    if (denik.goBottom()) denik.skip(1);
  } else {
    denik.go(at);
  }
  return sum;
}

Decimal updateShownTotal(Session& s, db::Table& denik) {
  const Decimal sum = shownTotal(denik);
  s.values().set("qcastkazb", sum);
  return sum;
}

JournalPlace openLinkedRows(Session& s, db::Table& denik, std::string_view key) {
  s.data().select(denik.alias());
  denik.clearFilter();
  denik.clearKeyRange();
  // With the filter and range gone, the cursor is brought onto a real row so that the remembered
  // recno can be found again. Still being past the end after goBottom means the journal is empty,
  // which `atEnd` records.
  if (denik.eof())
    denik.goBottom();
  else if (denik.bof())
    denik.goTop();
  JournalPlace place{denik.order(), denik.recno(), denik.eof()};

  s.values().set("Qvazkli", std::string(key));
  denik.setOrder("vazkli");
  denik.setKeyRange(linkKeyRange(denik, key));
  // For a blank key the range alone would select the hand-made postings, so the filter that
  // accepts no row is added; for other keys the range is enough.
  if (isBlank(key)) denik.setFilter(linkKeyFilter(denik.structure(), key));
  denik.goTop();
  updateShownTotal(s, denik);
  return place;
}

void closeLinkedRows(Session& s, db::Table& denik, const JournalPlace& place) {
  s.data().select(denik.alias());
  denik.clearKeyRange();
  denik.clearFilter();
  denik.setOrder(place.order);
  // The order is restored first, so that a step to the next row, when the remembered one is no
  // longer shown, follows the order the user had.
  if (place.atEnd || !denik.go(place.recno)) {
    if (denik.goBottom()) denik.skip(1);
    return;
  }
  stayOnShownRow(denik);
}

void filterLinkedRows(Session& s, db::Table& denik, std::string_view key) {
  s.data().select(denik.alias());
  // Unlike openLinkedRows this remembers no place and leaves the order and any key range as they
  // are.
  denik.setFilter(linkKeyFilter(denik.structure(), key));
  denik.goTop();
}

// ---- handing rows to the entry forms ----------------------------------------

PanelValuesScope::PanelValuesScope(SharedValues& v) : v_(v) {
  // A value that does not exist yet is saved as nullopt, which the destructor tells apart from one
  // that exists but is blank.
  for (const LastPostingValue& p : lastPostingValues())
    saved_.emplace_back(p.value, v.exists(p.value) ? std::optional<Value>(v.get(p.value)) : std::nullopt);
}

PanelValuesScope::~PanelValuesScope() {
  // Values that were absent at construction are removed again instead of being left behind. The
  // scope keeps a reference, so the SharedValues must outlive it.
  for (const auto& [name, value] : saved_) {
    if (value)
      v_.set(name, *value);
    else
      v_.remove(name);
  }
}

void prepareViewCorrect(Session& s, const db::Table& denik, CorrectionValues what) {
  SharedValues& v = s.values();
  v.set("Qpridej", false);
  copyLastPosting(v, denik, false);
  v.set("Qdruhdok", denik.text("druhdok"));
  v.set("Qmd", denik.text("md"));
  v.set("Qdal", denik.text("dal"));
  // The optional values are written only on request; otherwise the shared value keeps what it held
  // before the call.
  if (what.number) v.set("Qcisdokl", denik.text("cisdokl"));
  if (what.documentKind) v.set("Qdruhdokl", denik.text("druhdok"));
  if (what.machineNumber && data::customerNumber(s) == kCustomerDravoten) v.set("Qcstroje", denik.text("cstroje"));
}

std::optional<AddedRow> addLinkedRow(Session& s, db::Table& denik) {
  SharedValues& v = s.values();
  // The source is noted before the append moves the journal, as it is the way back both after a
  // failed store and in dropUnsavedRow.
  AddedRow added = addedFromCurrent(denik);
  // The entry form gives a new row the centre it is handed (`Qstre`): the document's.
  const db::Row taken = takeCurrentRow(v, denik);
  const db::Structure& st = denik.structure();
  v.set("Qdruhdok", taken.get(st.require("druhdok")));
  v.set("Qcstroje", std::string());

  appendCopyOf(denik, taken);
  denik.set("vazkli", v.get("Qvazkli"));
  denik.set("jmeno", v.text("QLOGINJM"));
  denik.set("kdy", s.now());
  if (data::customerNumber(s) == kCustomerIvb) denik.set("ciszak", taken.get(st.require("ciszak")));
  // A pending row has a negative recno, so a number still below zero after the save means that no
  // stored row is current.
  if (!storeJournal(s, denik) || denik.eof() || denik.recno() < 0) {
    // The retrying save has reported it and taken the row back; stand where the user stood.
    if (added.source != 0) denik.go(added.source);
    return std::nullopt;
  }
  // The number is read only after the store, because the pending one does not identify the row on
  // disk.
  added.recno = denik.recno();
  added.stored = true;
  return added;
}

bool dropUnsavedRow(Session& s, db::Table& denik, const AddedRow& added) {
  if (!added.stored || !denik.go(added.recno) || denik.isDeleted()) return false;
  // Only an untouched row is dropped: amount 0 with both accounts blank goes, amount 0 with debit
  // 311 stays. A row that stays also remains the journal's current row.
  if (!denik.number("castka").isZero() || !isBlank(denik.text("md")) || !isBlank(denik.text("dal"))) return false;
  denik.deleteRow();
  const bool stored = storeJournal(s, denik);
  if (added.source == 0 || !denik.go(added.source) || denik.isDeleted())
    denik.goTop();
  else
    stayOnShownRow(denik);
  return stored;
}

AddedRow addRegisterRow(Session& s, db::Table& denik, std::string_view key) {
  // The source is noted before prepareAdd; the link key and recno that follow belong to the row
  // the journal stands on after it. `stored` stays false, so dropUnsavedRow ignores this row.
  AddedRow added = addedFromCurrent(denik);
  prepareAdd(s, denik);
  denik.set("vazkli", std::string(key));
  added.recno = denik.recno();
  return added;
}

AddedRow addViewRow(Session& s, db::Table& denik, std::string_view key) {
  SharedValues& v = s.values();
  AddedRow added = addedFromCurrent(denik);
  v.set("Qpridej", true);
  copyLastPosting(v, denik, true);
  v.set("Qdruhdok", std::string(4, ' '));
  v.set("Qmd", std::string(9, ' '));
  v.set("Qdal", std::string(9, ' '));
  // The centre is read here, before appendBlank, while the journal still stands on the source row.
  // The new row itself receives just the link key, login and time.
  v.set("Qstre", denik.text("stredisko"));
  v.set("Qcstroje", std::string());
  denik.appendBlank();
  denik.set("vazkli", std::string(key));
  denik.set("jmeno", v.text("QLOGINJM"));
  denik.set("kdy", s.now());
  added.recno = denik.recno();
  return added;
}

// ---- deleting, linking --------------------------------------------------------

bool deleteCurrentRow(Session& s, db::Table& denik) {
  if (denik.eof()) return false;
  denik.deleteRow();
  const bool stored = storeJournal(s, denik);
  stayOnShownRow(denik);
  return stored;
}

std::size_t deleteLinkedRows(Session& s, db::Table& denik, std::string_view key) {
  if (isBlank(key)) return 0;
  // The view's filter and range are set aside so that rows of the key outside the view are found
  // too; they are put back whether or not the store succeeds.
  const db::Predicate shown = denik.filter();
  const db::KeyRange range = denik.keyRange();
  denik.clearKeyRange();
  denik.setFilter(linkKeyFilter(denik.structure(), key));
  std::vector<std::int64_t> rows;
  // The record numbers are collected first and the rows deleted afterwards, so that deleting does
  // not disturb the scan.
  denik.scan([&rows](db::Table& t) { rows.push_back(t.recno()); });
  for (std::int64_t r : rows) {
    denik.go(r);
    denik.deleteRow();
  }
  const std::size_t n = rows.size();
  const bool stored = storeJournal(s, denik);
  denik.setFilter(shown);
  denik.setKeyRange(range);
  denik.goTop();
  return stored ? n : 0;
}

bool linkCurrentRow(Session& s, db::Table& denik, std::string_view key) {
  if (denik.eof()) return false;
  denik.set("vazkli", std::string(key));
  const bool stored = storeJournal(s, denik);
  // The new link key may take the row out of the filter, for instance when unlinkCurrentRow blanks
  // it in a view filtered by key.
  stayOnShownRow(denik);
  return stored;
}

bool unlinkCurrentRow(Session& s, db::Table& denik) { return linkCurrentRow(s, denik, std::string()); }

// ---- rows of one document by kind and number ---------------------------------

void keyToDocument(db::Table& denik, std::string_view kind, std::string_view number) {
  denik.setOrder("druhdok");
  // The key holds the kind as the field stores it, blanks included.
  const std::string key = documentKey(text::padRight(kind, static_cast<std::size_t>(fieldWidth(denik, "druhdok"))),
                                      number);
  denik.setKeyRange({key, key});
  denik.goTop();
}

AddedRow addDocumentRow(Session& s, db::Table& denik) {
  AddedRow added = addedFromCurrent(denik);
  const db::Row taken = takeCurrentRow(s.values(), denik);
  const db::Structure& st = denik.structure();
  appendCopyOf(denik, taken);
  // The link key comes from the taken row here, not from `Qvazkli` as in addLinkedRow, and nothing
  // is stored, so `recno` is the pending number.
  for (const char* f : {"vazkli", "md", "dal"}) denik.set(f, taken.get(st.require(f)));
  added.recno = denik.recno();
  return added;
}

DocumentId documentAfterEntry(SharedValues& v, const db::Table& denik, bool saved, const DocumentId& own) {
  DocumentId shown = own;
  // With own document FD 12, saving the row as FD 13 moves the view to FD 13, while closing
  // without saving returns FD 12. The fallback reads the shared values before they are overwritten
  // below.
  if (saved) {
    if (!denik.eof())
      shown = {denik.text("druhdok"), denik.text("cisdokl")};
    else
      shown = {v.text("Qdruhdok"), v.text("Qcisdokl")};
  }
  v.set("Qdruhdok", shown.kind);
  v.set("Qcisdokl", shown.number);
  return shown;
}

// ---- the data checks' search ---------------------------------------------------

void resetDocumentSearch(SharedValues& v, Date today) { blankSearchConditions(v, today); }

void applyDocumentSearch(db::Table& denik, const SharedValues& v, Date today) {
  denik.clearKeyRange();
  const Decimal amount = v.number("Qcastka");
  if (!amount.isZero()) {
    const int f = denik.field("castka");
    // Only the wanted amount is rounded, not the row's: for 1250.40 a row of 1250 is kept and one
    // of 1250.40 is not.
    denik.setFilter([f, wanted = amount.round(0)](const db::Row& r) { return r.number(f) == wanted; });
    denik.goTop();
    return;
  }
  // Reached only with a zero amount, since the amount search returns before any other condition or
  // the order is read.
  JournalConditions c = readConditions(v, today);
  // The search of this view knows the period, kind, number, text and accounts only.
  c.withoutDiacritics = false;
  c.atStart = false;
  c.centre.clear();
  c.centreExact = false;
  c.centrePattern = false;
  c.block.clear();
  c.jobsTracked = false;
  denik.setOrder(orderTag(c.order));
  denik.setFilter(journalFilter(c, denik.structure()));
  denik.goTop();
}

}  // namespace obr::journal
