/*
 * Brings issued invoices from the sales task's table or a branch's into the firm's book `odfa`,
 * row by row. Both takeovers find the file, reopen the book through a guard object, open the
 * source table, pair the columns both tables have, index the book's rows by key, then overwrite or
 * append. The guard must exist before the source table is opened, because its destructor closes
 * both tables and gives the book back to the screens. A database error ends the run with a
 * message; rows written before it stay.
 */
#include "exchange/sales_takeover.h"

#include <set>
#include <unordered_map>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "exchange/import_parts.h"
#include "runtime/conversions.h"
#include "runtime/db/error.h"
#include "runtime/db/os_file.h"
#include "runtime/dialogs.h"
#include "runtime/files.h"
#include "runtime/text.h"

namespace obr::exchange {

using namespace detail;
namespace fs = std::filesystem;

namespace {

// Both files are named odfa.dbf, so the source table needs its own alias to be open beside the
// book.
const std::string kSalesAlias = "odfap";

// The firm's book opened for the run without buffering, and opened again as
// the screens have it when the run ends, however it ends.
class BookForTheRun {
 public:
  explicit BookForTheRun(Session& s) : s_(s) {
    const data::TableSpec& layout = *data::Catalogue::instance().find("odfa");
    if (db::Table* t = s.data().find("odfa")) {
      order_ = t->order();
      s.data().close("odfa");
    }
    file_ = data::tableFile(layout, s.firmFolder());
    Q_CPDBF(file_, 1250);
    db::OpenMode mode;
    mode.buffered = false;
    book_ = &s.data().open(file_, "odfa", mode);
    data::addCatalogueTags(*book_, layout, data::customerNumber(s));
    // Without an order, goTop and skip walk by record number, which firstRows relies on to meet
    // the lowest record of a key first.
    book_->setOrder("");
  }
  // Also runs while an error unwinds, so a DbError is caught here: one leaving the destructor
  // would end the program. The isOpen tests cover a run that stopped before the source table was
  // open.
  ~BookForTheRun() {
    try {
      if (s_.data().isOpen(kSalesAlias)) s_.data().close(kSalesAlias);
      if (s_.data().isOpen("odfa")) s_.data().close("odfa");
      db::Table& t = data::firmTable(s_, "odfa");
      if (!order_.empty() && t.hasTag(order_)) t.setOrder(order_);
      t.goTop();
    } catch (const db::DbError& e) {
      zprava(s_, std::string("Knihu vydaných faktur nelze znovu otevřít: ") + e.what(), true);
    }
  }
  db::Table& book() { return *book_; }

 private:
  Session& s_;
  fs::path file_;
  std::string order_;
  db::Table* book_ = nullptr;
};

// The columns of the sales table the book also has, `recid` aside, and
// besides the reminder dates for an overwrite.
struct ColumnPairs {
  std::vector<std::pair<int, int>> all, keepingReminders;  // source column, book column
};

// Columns are matched by lower-cased name, so their positions may differ between the tables. A
// book column the source lacks gets no pair and is left untouched by the copy.
ColumnPairs columnPairs(const db::Table& from, const db::Table& to) {
  ColumnPairs p;
  for (int i = 0; i < to.structure().fieldCount(); ++i) {
    const std::string name = text::lower(to.structure().field(i).name);
    if (name == "recid") continue;
    const int j = from.structure().indexOf(name);
    if (j < 0) continue;
    p.all.emplace_back(j, i);
    if (name != "datu1" && name != "datu2" && name != "datu3") p.keepingReminders.emplace_back(j, i);
  }
  return p;
}

void copyRow(const db::Table& from, db::Table& to, const std::vector<std::pair<int, int>>& pairs) {
  for (const auto& [j, i] : pairs) to.set(i, from.get(j));
}

db::Table& openSales(Session& s, const fs::path& file) {
  if (!fs::exists(file)) throw db::DbError(db::ErrorKind::NotFound, file.string(), "Soubor nebyl nalezen");
  Q_CPDBF(file, 1250);
  db::OpenMode mode;
  mode.buffered = false;
  db::Table& t = s.data().open(file, kSalesAlias, mode);
  t.setHideDeleted(true);
  return t;
}

// The first live book row of each key (variable symbol or link key), by record number.
std::unordered_map<std::string, std::int64_t> firstRows(db::Table& book, const char* key) {
  std::unordered_map<std::string, std::int64_t> out;
  // try_emplace ignores a key already present: live rows 3 and 8 with one symbol leave 3 in the
  // map.
  for (bool ok = book.goTop(); ok; ok = book.skip(1))
    if (!book.isDeleted()) out.try_emplace(trimmed(book.text(key)), book.recno());
  return out;
}

std::string counted(int n) { return numberText(Decimal(n), 10); }

// The current sales row into the book: over the first book row of its key
// (its reminder dates kept), else as a new row.
void takeRow(const db::Table& sales, db::Table& book, std::unordered_map<std::string, std::int64_t>& first,
             const std::string& key, const ColumnPairs& pairs, TakeoverResult& out) {
  if (const auto f = first.find(key); f != first.end() && book.go(f->second)) {
    copyRow(sales, book, pairs.keepingReminders);
    ++out.overwritten;
    return;
  }
  book.appendBlank();
  copyRow(sales, book, pairs.all);
  // Rows appended in this run join the index, so a later source row with the same key overwrites
  // instead of appending: two source rows with one new symbol count as one appended and one
  // overwritten.
  first.try_emplace(key, book.recno());
  ++out.appended;
}

}  // namespace

fs::path salesTable(const Session& s) {
  return db::findNoCase(fs::path(s.values().text("qroot")) / "s1", "odfa.dbf");
}

fs::path branchSalesTable(const Session& s) {
  const std::string root = s.values().text("qroot");
  // The year of the installation root's own folder ("U2_2024"), else of its whole path.
  fs::path own(std::string(text::trimRight(root)));
  // A root ending in a separator has an empty last component; C:/U2_2024/ needs this step up to
  // yield U2_2024.
  if (own.filename().empty()) own = own.parent_path();
  const std::string name = own.filename().string();
  std::string year;
  // For C:/DATA2001/U2_2024 the folder's own name gives 2024, where the whole path would give
  // 2001. Without any "20" the year stays empty and adds no folder to the path below.
  if (const std::size_t at = name.find("20"); at != std::string::npos)
    year = name.substr(at, 4);
  else if (const std::size_t inPath = root.find("20"); inPath != std::string::npos)
    year = root.substr(inPath, 4);
  std::string branch = trimmed(s.values().text(kBranchFolderValue));
  if (branch.empty()) branch = kDefaultBranchFolder;
  // A relative branch folder hangs on the root's drive, not inside the root: POBOCKA with
  // C:/U2_2024 gives C:/POBOCKA/2024/s1.
  const fs::path folder = fs::path(branch).is_absolute() ? fs::path(branch) : fs::path(root).root_path() / branch;
  return db::findNoCase(folder / year / "s1", "odfa.dbf");
}

TakeoverResult takeOverSalesInvoices(Session& s) {
  TakeoverResult out;
  const fs::path file = salesTable(s);
  try {
    // Declared inside the try, so the book is already reopened when the catch shows its message.
    // The references `book` and `sales` must not be used after this block.
    BookForTheRun run(s);
    db::Table& book = run.book();
    db::Table& sales = openSales(s, file);
    s.dialogs().status(kTakeoverLoading);
    const ColumnPairs pairs = columnPairs(sales, book);
    if (anone(s, kTakeoverQuestion) == "A") {
      std::unordered_map<std::string, std::int64_t> first = firstRows(book, "vars");
      for (bool ok = sales.goTop(); ok; ok = sales.skip(1)) {
        takeRow(sales, book, first, trimmed(sales.text("vars")), pairs, out);
        if (!sales.date("datzapl").isEmpty() && trimmed(sales.text("druhvyd")) == "@") {
          sales.deleteRow();
          ++out.removedFromSales;
        }
      }
    }
    // The book follows the sales table: what it no longer holds goes.
    std::set<std::string> held;
    // Gathered only after the loop above, so a symbol whose last live sales row was just deleted
    // there no longer counts as held.
    for (bool ok = sales.goTop(); ok; ok = sales.skip(1))
      if (!sales.isDeleted()) held.insert(trimmed(sales.text("vars")));
    for (bool ok = book.goTop(); ok; ok = book.skip(1))
      if (!book.isDeleted() && !held.count(trimmed(book.text("vars")))) {
        book.deleteRow();
        ++out.deleted;
      }
    s.dialogs().status(kTakeoverAdded + counted(out.appended));
  } catch (const db::DbError& e) {
    out.message = showAndReturn(s, "Faktury odbytu nelze převzít: " + std::string(e.what()));
    return out;
  }
  out.done = true;
  return out;
}

TakeoverResult takeOverBranchInvoices(Session& s) {
  TakeoverResult out;
  const fs::path file = branchSalesTable(s);
  std::string branch = trimmed(s.values().text(kBranchFolderValue));
  if (branch.empty()) branch = kDefaultBranchFolder;
  try {
    BookForTheRun run(s);
    db::Table& book = run.book();
    db::Table& sales = openSales(s, file);
    s.dialogs().status(kTakeoverLoading);
    const ColumnPairs pairs = columnPairs(sales, book);
    if (anone(s, kBranchQuestion) == "A") {
      std::unordered_map<std::string, std::int64_t> first = firstRows(book, "vazkli");
      for (bool ok = sales.goTop(); ok; ok = sales.skip(1)) {
        // Partner 19999 is passed over, 20000 is taken.
        if (sales.number("dodal") < Decimal(20000)) continue;
        takeRow(sales, book, first, trimmed(sales.text("vazkli")), pairs, out);
      }
    }
    s.dialogs().status(kBranchAdded + branch + counted(out.appended));
  } catch (const db::DbError& e) {
    out.message = showAndReturn(s, "Faktury pobočky nelze převzít: " + std::string(e.what()));
    return out;
  }
  // Also reached when the question is declined: `done` means that no database error stopped the
  // run, and the counts are then 0.
  out.done = true;
  return out;
}

}  // namespace obr::exchange
