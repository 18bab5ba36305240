/*
 * Copies invoice rows, and the document rows belonging to them, from last year's folder into the
 * new year's tables. Each copying routine marks the table files by path first, then opens the new
 * table exclusively and the previous one for reading, and walks the source row by row. The unpaid
 * carry first collects what the new book already holds and checks each source row against that,
 * while the full carry and the document carry append without such a check. The documents are
 * chosen by the rows of the new issued book, so they have to be carried after the invoices. The
 * block list is completed separately, from whatever the books of one folder hold at that moment.
 */
#include "transfer/carry.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/text.h"
#include "transfer/year_tables.h"

namespace obr::transfer {
namespace {

namespace fs = std::filesystem;

// Marks a table file with code page 1250 (creating the new year's table when
// it is missing); false when the file is not there.
bool prepare(const data::TableSpec& layout, const fs::path& folder, bool create) {
  const fs::path file = data::tableFile(layout, folder);
  if (!fs::exists(file)) {
    if (!create) return false;
    data::createTable(layout, folder);
  }
  Q_CPDBF(file, 1250);
  return true;
}

Decimal carriedTotal(const db::Table& t) { return invoiceSum(t); }

// What the new book already holds: the link keys of its invoice rows, with
// their carried totals.
class Carried {
 public:
  // With trimming, link keys that differ only in surrounding blanks count as one; without it the
  // field text is compared as read. carryUnpaid trims for the received book only.
  explicit Carried(bool trimmed) : trimmed_(trimmed) {}

  // Rows whose `zpupla` is not "U" are left out, so such a row with the same link key does not
  // keep an unpaid invoice from being carried.
  void note(const db::Table& t) {
    if (kind(t) != "U") return;
    totals_[key(t)].push_back(carriedTotal(t));
  }
  // A row whose link key a new invoice row carries was carried before, even
  // when its copy was corrected in the new year since: carrying it again
  // would make it owed twice. Rows without a link key can be told apart only
  // by their total.
  bool holds(const db::Table& t) const {
    auto it = totals_.find(key(t));
    if (it == totals_.end()) return false;
    if (!text::trim(it->first).empty()) return true;
    // With a blank key and noted totals of 1210 and 500, a row of 500 counts as held and one of
    // 700 does not.
    const Decimal total = carriedTotal(t);
    for (const Decimal& d : it->second)
      if (d == total) return true;
    return false;
  }

 private:
  std::string key(const db::Table& t) const {
    std::string k = t.text("vazkli");
    return trimmed_ ? std::string(text::trim(k)) : k;
  }
  std::string kind(const db::Table& t) const {
    std::string z = t.text("zpupla");
    return trimmed_ ? std::string(text::trim(z)) : z;
  }

  bool trimmed_;
  std::map<std::string, std::vector<Decimal>> totals_;
};

// The name serves both as the catalogue key and as the start of the table aliases, such as
// odfa_novy and odfa_minuly.
const char* bookName(Book b) { return b == Book::Issued ? "odfa" : "dofa"; }

// Leaves the new row current and not yet stored, so a caller can still change it before storing.
void appendCopy(const db::Table& from, db::Table& to) {
  to.appendBlank();
  copyRowByName(from, to);
}

// The carried row's own changes, on the current (new) row of `to`.
void adjustCarried(db::Table& to, Book book, const CarryOptions& o) {
  if (book == Book::Issued) {
    // A block such as "2" or "21" counts as foreign and is kept even when blockM is set. The
    // received book has no such exception.
    const bool foreign = text::trim(to.text("blok")).starts_with("2");
    if (!foreign && o.blockM) to.set("blok", db::Value("M"));
    // 99999 stays and 100000 becomes 0. A row with 0 here is passed over by carryInvoiceDocuments,
    // so its documents are not carried on its account.
    if (o.simplified && to.number("porcifa") > Decimal(99999)) to.set("porcifa", db::Value(0));
  } else if (o.blockM) {
    to.set("blok", db::Value("M"));
  }
  to.set("datum", db::Value(Date()));
}

}  // namespace

int carryUnpaid(Session& s, Book book, const fs::path& previousFolder, const fs::path& newFolder,
                const CarryOptions& options) {
  const data::TableSpec& layout = catalogued(bookName(book));
  // Tested before the new book is prepared, so a missing previous book does not cause a new one to
  // be created.
  if (!prepare(layout, previousFolder, false)) return 0;
  prepare(layout, newFolder, true);
  YearTable target(s, layout.name, newFolder, std::string(bookName(book)) + "_novy", YearTable::Use::Exclusive);
  YearTable source(s, layout.name, previousFolder, std::string(bookName(book)) + "_minuly", YearTable::Use::Read);

  Carried carried(book == Book::Received);
  // Must come before the first append: this is how a repeated run knows the rows that an earlier
  // one carried.
  target->scan([&](db::Table& t) { carried.note(t); });

  int count = 0;
  for (bool ok = source->goTop(); ok; ok = source->skip(1)) {
    if (!source->date("datzapl").isEmpty()) continue;
    if (carried.holds(*source)) continue;
    appendCopy(*source, *target);
    adjustCarried(*target, book, options);
    target.store();
    // The adjustments touch neither the link key, `zpupla` nor the amounts, so noting the row
    // after them gives the same match as before. Later source rows of this run are compared with
    // it too.
    carried.note(*target);
    ++count;
  }
  return count;
}

// Only the issued book is affected by the simplified option; for the received one blockM alone
// matters.
void carryUnpaidSimplified(Session& s, const fs::path& previousFolder, const fs::path& newFolder) {
  zprava(s, "Čekejte prosím, převádím soubor vystavených faktur  ....");
  carryUnpaid(s, Book::Issued, previousFolder, newFolder, {.blockM = true, .simplified = true});
  zprava(s, "Čekejte prosím, převádím soubor přijatých faktur  ....");
  carryUnpaid(s, Book::Received, previousFolder, newFolder, {.blockM = true, .simplified = true});
}

namespace {

// Nothing is compared with the rows already in the new book, so repeating this without emptying
// the book appends every row again.
void carryAllRows(Session& s, Book book, const fs::path& previousFolder, const fs::path& newFolder) {
  const data::TableSpec& layout = catalogued(bookName(book));
  if (!prepare(layout, previousFolder, false)) return;
  prepare(layout, newFolder, true);
  YearTable target(s, layout.name, newFolder, std::string(bookName(book)) + "_novy", YearTable::Use::Exclusive);
  YearTable source(s, layout.name, previousFolder, std::string(bookName(book)) + "_minuly", YearTable::Use::Read);
  for (bool ok = source->goTop(); ok; ok = source->skip(1)) {
    appendCopy(*source, *target);
    target.store();
  }
}

void askedBook(Session& s, Book book, const fs::path& previousFolder, const fs::path& newFolder,
               bool onlyUnpaid) {
  const bool issued = book == Book::Issued;
  const data::TableSpec& layout = catalogued(bookName(book));
  prepare(layout, newFolder, true);
  {
    // The inner scope closes this exclusive opening before the carry opens the same file
    // exclusively under the same alias.
    YearTable target(s, layout.name, newFolder, std::string(bookName(book)) + "_novy", YearTable::Use::Exclusive);
    if (anone(s, issued ? "Mám vynulovat nové vystavené faktury?" : "Mám vynulovat nové přijaté faktury?") == "A")
      target->zap();
  }
  readingNote(s, issued ? "ODFA" : "DOFA");
  // Emptying is already done by now, so refusing the carry after agreeing to empty leaves the new
  // book without rows.
  if (anone(s, issued ? "Mám převádět vystavené faktury?" : "Mám převádět přijaté faktury?") != "A") return;
  if (!onlyUnpaid) {
    carryAllRows(s, book, previousFolder, newFolder);
    return;
  }
  const bool blockM = anone(s, issued ? "Mám zapsat nezaplacené vystavené tuzemské do bloku M ?"
                                      : "Mám zapsat nezaplacené přijaté tuzemské do bloku M ?") == "A";
  carryUnpaid(s, book, previousFolder, newFolder, {.blockM = blockM, .simplified = false});
}

}  // namespace

// The issued book is finished, questions and copying included, before the first question about the
// received one.
void carryInvoicesAsked(Session& s, const fs::path& previousFolder, const fs::path& newFolder, bool onlyUnpaid) {
  askedBook(s, Book::Issued, previousFolder, newFolder, onlyUnpaid);
  askedBook(s, Book::Received, previousFolder, newFolder, onlyUnpaid);
}

void carryInvoiceDocuments(Session& s, const fs::path& previousFolder, const fs::path& newFolder) {
  const data::TableSpec& book = catalogued("odfa");
  // Stays empty when the new issued book does not exist; the document tables are then still
  // prepared, but no row is appended.
  std::set<std::string> keys;
  if (fs::exists(data::tableFile(book, newFolder))) {
    YearTable odfa(s, "odfa", newFolder, "odfa_novy", YearTable::Use::Read);
    odfa->scan([&](db::Table& t) {
      if (!t.number("porcifa").isZero()) keys.insert(t.text("vazkli"));
    });
  }
  for (const char* name : {"faktury", "faktury2"}) {
    const data::TableSpec& layout = catalogued(name);
    if (!prepare(layout, previousFolder, false)) continue;
    prepare(layout, newFolder, true);
    readingNote(s, "faktury");
    YearTable target(s, name, newFolder, std::string(name) + "_novy", YearTable::Use::Exclusive);
    YearTable source(s, name, previousFolder, std::string(name) + "_minuly", YearTable::Use::Read);
      for (bool ok = source->goTop(); ok; ok = source->skip(1)) {
      // Keys are compared untrimmed on both sides. Document rows already in the new table are not
      // looked at, so a second run appends the same ones again.
      if (!keys.count(source->text("vazkli"))) continue;
      appendCopy(*source, *target);
      target.store();
    }
  }
}

Decimal invoiceSum(const db::Table& t) {
  // For example, castka23 of 1000 and dandph23 of 210 with the rest 0 give 1210. Carried compares
  // these sums for exact equality, so a change here also changes which rows without a link key
  // count as carried.
  return t.number("castka23") + t.number("castka5") + t.number("castka") + t.number("dandph23") +
         t.number("dandph5");
}

void addCarriedBlock(Session& s, const fs::path& folder) {
  const fs::path blocksFile = data::tableFile(catalogued("bloky"), folder);
  // A folder without a block list is left as it is; no list is created.
  if (!fs::is_regular_file(blocksFile)) return;
  // Blanks and letter case are ignored, so "m " counts as block M in the list as well as in the
  // books.
  auto isCarried = [](const db::Table& t) { return text::equalNoCase(text::trim(t.text("blok")), "M"); };
  db::Workspace ws(s.data().options());
  db::Table& blocks = ws.open(blocksFile, "bloky", db::OpenMode{.exclusive = true, .buffered = true});
  // An empty order name puts the walk in record order instead of following an index.
  blocks.setOrder("");
  for (bool ok = blocks.goTop(); ok; ok = blocks.skip(1))
    if (isCarried(blocks)) return;
  bool carried = false;
  for (const char* book : {"odfa", "dofa"}) {
    const fs::path file = data::tableFile(catalogued(book), folder);
    // One carried row is enough, so the received book is not opened once the issued one has shown
    // it.
    if (carried || !fs::is_regular_file(file)) continue;
    db::Table& t = ws.open(file, book, db::OpenMode{.readOnly = true});
    t.setOrder("");
    for (bool ok = t.goTop(); ok && !carried; ok = t.skip(1)) carried = isCarried(t);
  }
  if (!carried) return;
  blocks.appendBlank();
  blocks.set("blok", std::string("M"));
  blocks.set("nazblok", std::string("Faktury minulého období"));
  // The table was opened buffered, so the new row has to be stored explicitly.
  storeTable(blocks);
}

}  // namespace obr::transfer
