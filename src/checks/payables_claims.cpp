/*
 * Matches journal postings on one account to received invoices in memory and writes the outcome to
 * two work tables. The postings are gathered by link key, the invoices claim them in block and
 * number order, and a claimed key is removed from the map. What remains in the map becomes the
 * journal copy, while each invoice goes to the book copy with its two totals. Both source tables
 * are read whole and get their place and narrowing back on leaving.
 */
#include "checks/payables_claims.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "runtime/db/dbf_format.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"

namespace obr::checks {

namespace fs = std::filesystem;

namespace {

// Tests the first three characters only, so analytic accounts such as 321100 count as well. An
// account stored with a leading blank does not.
bool on321(std::string_view account) { return account.substr(0, 3) == "321"; }

// The last run's copy is replaced only when no other user holds it: taking
// it exclusively throws db::DbError (InUse) otherwise.
void takeLastCopy(Session& s, const fs::path& file, const std::string& alias) {
  // An opening left by this session's last run would itself stand in the way of the exclusive one.
  s.data().close(alias);
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  s.data().open(file, alias, db::OpenMode{.exclusive = true});
  s.data().close(alias);
}

// The key is the block at its stored width, then the number padded on the left: 42 becomes four
// blanks and "42", which sorts before 100. The lambda keeps field places, so the tag fits only
// tables laid out like `st`.
db::TagDef blockAndNumber(const db::Structure& st) {
  const int blok = st.require("blok"), porci = st.require("porci");
  db::TagDef t;
  t.name = "blokpor";
  t.expression = "BLOK+STR(PORCI,6)";
  t.key = [blok, porci](const db::Row& r) {
    std::string n = r.number(porci).toString(0);
    if (n.size() < 6) n.insert(0, 6 - n.size(), ' ');
    return db::key::field(r, blok) + n;
  };
  return t;
}

// A field's stored bytes without trailing blanks (link keys compare whole).
std::string_view rawKey(const db::Row& r, int f) { return text::trimRight(r.raw(f)); }

// Whether rows of `a` can be copied into `b` as stored: the same fields at the same places, no memo.
bool sameRecords(const db::Structure& a, const db::Structure& b) {
  // A memo field stores a reference into its own table's memo file, which would mean nothing in
  // the copy.
  if (a.recordLength() != b.recordLength() || a.fieldCount() != b.fieldCount() || a.hasMemo()) return false;
  for (int i = 0; i < a.fieldCount(); ++i) {
    const db::Field &x = a.field(i), &y = b.field(i);
    if (x.type != y.type || x.width != y.width || x.offset != y.offset || x.decimals != y.decimals) return false;
  }
  return true;
}

// A new table file of the source's fields, replacing the last run's copy
// (with its memo file), open exclusively under `alias`.
db::Table& freshCopy(Session& s, db::Table& source, const fs::path& file, const std::string& alias) {
  std::error_code ec;
  // Errors are ignored here because either file may simply not exist.
  for (const char* ext : {".dbf", ".fpt"}) fs::remove(fs::path(file).replace_extension(ext), ec);
  std::vector<db::FieldDef> defs;
  for (const db::FieldDef& d : source.structure().defs()) defs.push_back(d);
  db::Table& t = s.data().create(file, defs, alias, db::OpenMode{.exclusive = true, .buffered = true});
  return t;
}

// Appends the source's row at `recno` to `copy` field by field.
void copyRow(db::Table& source, std::int64_t recno, db::Table& copy, const std::vector<std::pair<int, int>>& fields) {
  source.go(recno);
  const db::Row r = source.row();
  copy.appendBlank();
  for (const auto& [from, to] : fields) copy.set(to, r.get(from));
}

// Pairs are made by field name, so the two tables may order their fields differently. System
// fields of the copy are left out and not set from the source.
std::vector<std::pair<int, int>> matchingFields(const db::Table& source, const db::Table& copy) {
  std::vector<std::pair<int, int>> fields;
  const db::Structure& st = copy.structure();
  for (int i = 0; i < st.fieldCount(); ++i)
    if (!st.field(i).system) fields.emplace_back(source.field(st.field(i).name), i);
  return fields;
}

// A failed commit comes back as a result and not as an exception, so it is turned into one here
// before buffering ends.
void commitCopy(db::Table& t) {
  const db::CommitResult r = t.commit();
  if (!r.ok) throw db::DbError(r.error, t.fileName(), r.message, r.sysErrno);
  t.setBuffered(false);
}

}  // namespace

ClaimCounts claimPayables(Session& s, const fs::path& firm) {
  db::KeepSelection selection(s.data());
  db::Table& denik = s.data().get("denik");
  db::Table& dofa = s.data().get("dofa");
  const fs::path journalFile = firm / (kJournalCopy + ".dbf"), bookFile = firm / (kBookCopy + ".dbf");
  // Both copies are tested before anything is read or removed. If either is in use, both files of
  // the last run stay as they were.
  takeLastCopy(s, journalFile, kJournalCopy);
  takeLastCopy(s, bookFile, kBookCopy);
  db::KeepPlace journalPlace(denik), bookPlace(dofa);
  journalPlace.whole();
  bookPlace.whole();

  // The journal's rows on 321 by link key, read from their stored bytes.
  struct Posting {
    std::int64_t recno;
    Decimal amount;
    bool debit, credit;
  };
  std::unordered_map<std::string, std::vector<Posting>> byKey;
  {
    const int md = denik.field("md"), dal = denik.field("dal"), vazkli = denik.field("vazkli"),
              castka = denik.field("castka");
    for (bool ok = denik.goTop(); ok; ok = denik.skip(1)) {
      const db::Row r = denik.row();
      // A row with 321 on both sides adds its amount to both totals and so leaves the balance
      // unchanged.
      const bool debit = on321(r.raw(md)), credit = on321(r.raw(dal));
      if (!debit && !credit) continue;
      byKey[std::string(rawKey(r, vazkli))].push_back({denik.recno(), r.number(castka), debit, credit});
    }
  }

  // The invoices in block and number order (record order within equal keys).
  struct Invoice {
    std::int64_t recno;
    std::string order, key;
    Decimal debit, credit;
  };
  std::vector<Invoice> invoices;
  {
    const int zpupla = dofa.field("zpupla"), vazkli = dofa.field("vazkli");
    const db::TagDef order = blockAndNumber(dofa.structure());
    for (bool ok = dofa.goTop(); ok; ok = dofa.skip(1)) {
      const db::Row r = dofa.row();
      if (text::trim(r.raw(zpupla)) != "U") continue;
      invoices.push_back({dofa.recno(), order.key(r), std::string(rawKey(r, vazkli)), {}, {}});
    }
  }
  std::vector<Invoice*> inOrder;
  // The pointers are taken only once `invoices` is complete, since a growing vector moves its
  // elements. The vector itself stays in record order, the order in which the book copy is
  // written.
  for (Invoice& i : invoices) inOrder.push_back(&i);
  std::stable_sort(inOrder.begin(), inOrder.end(), [](const Invoice* a, const Invoice* b) { return a->order < b->order; });
  for (Invoice* i : inOrder) {
    // An empty key is looked up like any other: the first invoice without a link key takes all the
    // rows without one.
    auto it = byKey.find(i->key);
    if (it == byKey.end()) continue;
    for (const Posting& p : it->second) {
      if (p.debit) i->debit += p.amount;
      if (p.credit) i->credit += p.amount;
    }
    // The rows of this key count for no later invoice.
    byKey.erase(it);
    // Totals of 1200 and 1200 both become 0, which the filter on the copy hides. Totals of 500 and
    // 1200 stay as they are and the invoice is listed.
    if (i->debit == i->credit) i->debit = i->credit = Decimal();
  }

  // The copies: the rows on 321 no invoice claimed, and every invoice with its two totals.
  db::Table& rest = freshCopy(s, denik, journalFile, kJournalCopy);
  {
    std::vector<std::int64_t> unclaimed;
    for (const auto& [key, postings] : byKey)
      for (const Posting& p : postings) unclaimed.push_back(p.recno);
    // The map gives its keys in no fixed order; sorting by record number restores the order of the
    // journal.
    std::sort(unclaimed.begin(), unclaimed.end());
    const auto fields = matchingFields(denik, rest);
    for (std::int64_t recno : unclaimed) copyRow(denik, recno, rest, fields);
    commitCopy(rest);
  }
  db::Table& book = freshCopy(s, dofa, bookFile, kBookCopy);
  {
    const db::Structure& st = book.structure();
    const int debitField = st.require("cast23jcd"), creditField = st.require("cast5jcd");
    if (sameRecords(dofa.structure(), st)) {
      // The copy is committed while still empty, and its buffering turned off, before whole record
      // images are appended.
      commitCopy(book);
      const text::CodePage cp = book.storage().codePage();
      std::string images;
      const auto flush = [&] {
        book.appendImages(images);
        images.clear();
      };
      for (const Invoice& i : invoices) {
        dofa.go(i.recno);
        const std::size_t at = images.size();
        images.append(dofa.row().image(), static_cast<std::size_t>(st.recordLength()));
        char* image = images.data() + at;
        // The first byte of a dBASE record is its deletion mark; a blank means the row is live.
        image[0] = ' ';
        db::encodeField(st.field(debitField), db::Value(i.debit), image, cp, book.fileName());
        db::encodeField(st.field(creditField), db::Value(i.credit), image, cp, book.fileName());
        // Images are gathered and written in batches of about 4 MiB (1 << 22 bytes). The call
        // after the loop writes the last, partly filled batch.
        if (images.size() >= (1u << 22)) flush();
      }
      flush();
    } else {
      const auto fields = matchingFields(dofa, book);
      for (const Invoice& i : invoices) {
        copyRow(dofa, i.recno, book, fields);
        book.set(debitField, db::Value(i.debit));
        book.set(creditField, db::Value(i.credit));
      }
      commitCopy(book);
    }
    book.addTag(blockAndNumber(st));
    book.setOrder("blokpor");
    book.setFilter([debitField, creditField](const db::Row& r) {
      return !(r.number(debitField) + r.number(creditField)).isZero();
    });
  }
  ClaimCounts counts;
  // Only visible rows are counted, so the filter has to be set before this.
  counts.listed = book.countVisible();
  counts.unclaimed = rest.countVisible();
  book.goTop();
  rest.goTop();
  return counts;
}

void closePayablesCopies(Session& s) {
  s.data().close(kBookCopy);
  s.data().close(kJournalCopy);
}

}  // namespace obr::checks
