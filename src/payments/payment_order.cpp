/*
 * Moves payment rows between the template, order, invoice and archive tables of a session, which
 * are looked up by alias in its workspace. The functions share table state: current row, filter
 * and pending changes. A typical one remembers the row and filter, walks the table from the top,
 * then puts the filter back before the row. Rows are often copied into memory first, so that a
 * second table can be written without disturbing the walk. Changes end in storeOrReport, which
 * commits the given tables as one group and, on failure, reverts them and shows the message.
 */
#include "payments/payment_order.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "payments/bank_accounts.h"
#include "payments/fields.h"
#include "payments/order_items.h"
#include "runtime/db/commit_group.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::payments {

namespace {

using db::FieldType;

void reportFailure(Session& s, const std::string& message) {
  s.dialogs().ask(Question{"Příkaz k úhradě nelze uložit: " + message, kOrderTitle, Icon::Information, {kOk}, 0, 0});
}

// Commits the tables together; on failure drops their pending rows and reports.
bool storeOrReport(Session& s, std::initializer_list<std::reference_wrapper<db::Table>> tables) {
  db::CommitGroup group(tables);
  const db::CommitResult r = group.commit();
  if (r) return true;
  group.revert();
  reportFailure(s, r.message);
  return false;
}

// Puts the table's row back where it was (or to the end) after a walk.
class KeepRow {
 public:
  // A record number of 0 stands for "was at the end". The destructor then does nothing, and a
  // finished walk leaves the table at the end anyway. A remembered row that can no longer be
  // reached gives way to the first one. Where a filter is changed too, it must be restored before
  // this object goes out of scope, so that the row is sought under the original filter.
  explicit KeepRow(db::Table& t) : t_(t), recno_(t.eof() ? 0 : t.recno()) {}
  ~KeepRow() {
    if (recno_ > 0 && !t_.go(recno_)) t_.goTop();
  }
  KeepRow(const KeepRow&) = delete;
  KeepRow& operator=(const KeepRow&) = delete;

 private:
  db::Table& t_;
  std::int64_t recno_;
};

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

}  // namespace

// The earlier table is closed here, so callers should go on with the returned reference and not
// with one taken before the call. The catalogue must contain BUCTY, since the result of find is
// used without a test.
db::Table& reopenFirmAccounts(Session& s) {
  db::Workspace& ws = s.data();
  db::KeepSelection keep(ws);
  if (ws.isOpen("bucty")) ws.close("bucty");
  const data::TableSpec& layout = *data::Catalogue::instance().find("BUCTY");
  db::Table& t = ws.open(data::tableFile(layout, s.root()), layout.alias, db::OpenMode{.buffered = true});
  data::addCatalogueTags(t, layout, data::customerNumber(s));
  const int f = t.field("ico");
  const std::string ico = trimmed(s.values().text("qico"));
  // The field index and the company id are captured by value, because the filter outlives this
  // function. A later change of `qico` therefore has no effect on the open table until it is
  // reopened. Both sides are trimmed, so padding in the column does not matter.
  t.setFilter([f, ico](const db::Row& r) { return text::trim(r.text(f)) == ico; });
  t.goTop();
  return t;
}

// ---- totals -------------------------------------------------------------------

OrderTotals orderTotals(db::Table& vprikaz) {
  OrderTotals t;
  // When the table starts at its end there is no row to return to, and the walk leaves it at the
  // end again.
  const std::int64_t at = vprikaz.eof() ? 0 : vprikaz.recno();
  const int f = vprikaz.field("castka");
  for (bool ok = vprikaz.goTop(); ok; ok = vprikaz.skip(1)) {
    t.total += vprikaz.row().get(f).number();
    ++t.count;
  }
  if (at > 0) vprikaz.go(at);
  return t;
}

std::string totalsText(const Decimal& d) { return d.format(2, true); }

std::string countText(std::int64_t n) { return Decimal(n).format(0, true); }

// ---- templates into the order ------------------------------------------------

int putTickedTemplates(Session& s, std::string_view id) {
  db::Workspace& ws = s.data();
  db::Table& hrtipu = ws.get("hrtipu");
  // The record numbers are gathered in a first pass. The second pass clears ticks and runs the row
  // writer, and neither can then upset the walk that finds the ticked rows.
  std::vector<std::int64_t> ticked;
  {
    KeepRow keep(hrtipu);
    const int f = hrtipu.field("vyber");
    for (bool ok = hrtipu.goTop(); ok; ok = hrtipu.skip(1))
      if (hrtipu.row().get(f).logical()) ticked.push_back(hrtipu.recno());
  }
  SharedValues& v = s.values();
  int written = 0;
  for (std::int64_t recno : ticked) {
    // A row that can no longer be reached is passed over, and its tick is not touched.
    if (!hrtipu.go(recno)) continue;
    hrtipu.set("vyber", false);
    v.set("qnazev", hrtipu.text("nazev"));
    v.set("qcastka", hrtipu.number("castka"));
    v.set("qvars", hrtipu.text("vars"));
    v.set("qkons", hrtipu.text("kons"));
    v.set("qspec", hrtipu.text("spec"));
    v.set("qdoduc", hrtipu.text("doduc"));
    // The template's record number goes along as the source of the order row, while `qporci` and
    // `qaktivp` get the same fixed values for every template. All of these must be set before
    // eipresp1 runs, because it takes its input from the shared values.
    v.set("qgorec", static_cast<long long>(recno));
    v.set("qporci", 0);
    v.set("qaktivp", 2);
    // Only the outcome Written is counted. With three ticked templates and one refusal the result
    // is 2, though all three ticks are cleared.
    if (eipresp1(s, id) == TakeOutcome::Written) ++written;
    hrtipu.go(recno);
  }
  // With nothing ticked there is nothing to commit and the result is 0. A failed commit gives -1
  // in place of the count.
  if (hrtipu.hasChanges() && !storeOrReport(s, {hrtipu})) return -1;
  hrtipu.goBottom();
  if (!hrtipu.eof()) hrtipu.skip(1);  // after the last row, as the walk leaves it
  return written;
}

void printTickedTemplates(Session& s, const std::function<void()>& print) {
  db::Table& order = s.data().get("vprikaz");
  putTickedTemplates(s, kTemplatePrintMark);
  // The caller's filter is taken here and set again on both ways out, after an exception from
  // `print` as well as after a normal return.
  const db::Predicate before = order.filter();
  const int fId = order.field("id"), fFirm = order.field("icofirmy");
  const std::string ico = trimmed(s.values().text("qico"));
  // Both conditions are needed: the mark alone would also match marked rows that belong to another
  // firm. The id is trimmed on the right because the column may be padded with blanks.
  auto ours = [fId, fFirm, ico](const db::Row& r) {
    return text::trimRight(r.text(fId)) == kTemplatePrintMark && trimmed(r.text(fFirm)) == ico;
  };
  order.setFilter(ours);
  order.goTop();
  try {
    print();
  } catch (...) {
    order.setFilter(before);
    throw;
  }
  // The print may have deleted what it cleared; the rows it left lose the mark.
  order.setFilter(ours);
  for (bool ok = order.goTop(); ok; ok = order.skip(1)) order.set("id", std::string());
  order.setFilter(before);
  if (order.hasChanges()) storeOrReport(s, {order});
  order.goTop();
}

// ---- an order row deleted --------------------------------------------------------

Decimal placedWithout(bool pu, const Decimal& rest, const Decimal& castkapcu, const Decimal& rowCzk) {
  // With `pu` set, a rest of 1000 and a row of 400, 600 stays placed. Without `pu`, a `castkapcu`
  // of 300 and the same row give -100, which becomes 0.
  const Decimal placed = (pu ? rest : castkapcu) - rowCzk;
  return placed < Decimal(0) ? Decimal(0) : placed.round(2);
}

bool deleteOrderRow(Session& s) {
  db::Workspace& ws = s.data();
  db::Table& order = ws.get("vprikaz");
  if (order.eof()) return false;
  db::Table* dofa = nullptr;
  // A `gorec` that does not convert to a whole number counts as 0, which means that the row has no
  // invoice. The order row is then deleted alone.
  const std::int64_t source = order.number("gorec").toInt64().value_or(0);
  if (s.task() == "U2" && source > 0 && orderRowOfFirm(order, s.values().text("qico"))) {
    db::Table* book = ws.find("dofa");
    // The invoice must be a row of the firm's book as it stands on disk;
    // a number past its end or a deleted row names no invoice.
    if (book && book->go(source) && !book->isDeleted()) dofa = book;
  }
  if (dofa) {
    // Everything needed from the order row is read before deleteRow below. A row in another
    // currency is converted at the invoice's own rate: 100 at a `kurz` of 25.5 takes 2550.00 off
    // the placed amount.
    const Decimal amount = order.number("castka");
    const Decimal rowCzk = isCrownAccount(text::trim(order.text("mena")))
                               ? amount
                               : (amount * dofa->number("kurz")).round(2);
    const Decimal rest = invoiceTotal(*dofa) - dofa->number("jizuhr");
    // The new `castkapcu` depends on the old `pu`, so it must be computed before `pu` is cleared
    // on the next line. In the other order an invoice placed in full would be reckoned from
    // `castkapcu` instead of from its rest.
    dofa->set("castkapcu", placedWithout(dofa->logical("pu"), rest, dofa->number("castkapcu"), rowCzk));
    dofa->set("pu", false);
  }
  order.deleteRow();
  // Both tables go into one group, so the row cannot disappear while the invoice keeps its old
  // marks, or the other way round.
  const bool ok = dofa ? storeOrReport(s, {order, *dofa}) : storeOrReport(s, {order});
  // After a successful deletion the next row becomes current, or the last one if there is no next.
  // After a failure the revert has brought the row back, so it normally stays current.
  if (order.eof() || order.isDeleted()) order.skip(1);
  if (order.eof()) order.goBottom();
  return ok;
}

// ---- export ----------------------------------------------------------------------

const std::vector<std::string>& exportHeadings() {
  static const std::vector<std::string> h{"FAKTURA", "NÁZEV_PLATBY", "ČÁSTKA", "DATUM", "NA_ÚČET",
                                          "Z_ÚČTU",  "VARS",         "KONS",   "SPEC"};
  return h;
}

db::Table& buildExportCursor(Session& s) {
  db::Workspace& ws = s.data();
  db::Table& order = ws.get("vprikaz");
  // The alias must be free before the cursor is created again, so a reference to an earlier export
  // cursor must not be used after this call.
  if (ws.isOpen("hpuxls")) ws.close("hpuxls");
  const db::Structure& st = order.structure();
  // Each export field takes its type, width and decimals from the order column it is filled from,
  // so the values fit without conversion.
  auto like = [&st, &order](const char* name, const char* from) {
    db::Field f = st.field(order.field(from));
    return db::FieldDef{name, f.type, f.width, f.decimals};
  };
  db::KeepSelection keep(ws);
  db::Table& x = ws.cursor("hpuxls", {like("faktura", "porci"), like("nazev", "nazev"), like("castka", "castka"),
                                      like("datum", "dats"), like("na_ucet", "doduc"), like("z_uctu", "pbucet"),
                                      like("vars", "vars"), like("kons", "kons"), like("spec", "spec")});
  const db::Predicate before = order.filter();
  const std::int64_t at = order.eof() ? 0 : order.recno();
  order.clearFilter();
  // The values are set by position, so this list must keep the order of the field definitions
  // above and of exportHeadings. A new column has to be added in all three places and in the
  // loop's bound of 9.
  static const char* const kFrom[] = {"porci", "nazev", "castka", "dats", "doduc", "pbucet", "vars", "kons", "spec"};
  for (bool ok = order.goTop(); ok; ok = order.skip(1)) {
    x.appendBlank();
    for (int i = 0; i < 9; ++i) x.set(i, order.get(kFrom[i]));
  }
  // The filter comes back before the row is sought, so the table ends in the state in which the
  // caller left it.
  order.setFilter(before);
  if (at > 0) order.go(at);
  x.goTop();
  return x;
}

// ---- the archive -------------------------------------------------------------------

std::string batchKey(std::string_view bank, std::int64_t number) {
  // The bank code is padded or cut to four characters and the number is filled with zeros to six
  // digits, so keys have equal length and sort as text by bank and then by number. Bank "27" with
  // number 12 gives "27", three blanks and "000012".
  char digits[16];
  std::snprintf(digits, sizeof digits, "%06lld", static_cast<long long>(number));
  std::string key(text::trimRight(bank));
  key.resize(4, ' ');
  return key + " " + digits;
}

db::Table& buildBatchList(Session& s) {
  closeBatchList(s);
  db::Workspace& ws = s.data();
  db::Table& archive = ws.get("vprikarc");
  static const char* const kShown[] = {"pivlbank", "pcislo", "ppredpu", "pciuc", "dats", "pbucet"};
  struct Batch {
    Decimal total;
    std::vector<db::Value> last;
  };
  // The map groups rows of one batch wherever they lie in the archive, and its key order becomes
  // the row order of the list.
  std::map<std::string, Batch> batches;
  {
    KeepRow keep(archive);
    const db::Predicate before = archive.filter();
    archive.clearFilter();
    for (bool ok = archive.goTop(); ok; ok = archive.skip(1)) {
      const std::string key =
          batchKey(archive.text("pivlbank"), archive.number("pcislo").toInt64().value_or(0));
      // The first row of a batch creates its entry and later ones add to it: rows of 100 and 250
      // give a total of 350. The shown values are replaced at each row, so those of the last row
      // read remain.
      Batch& b = batches[key];
      b.total += archive.number("castka");
      b.last.clear();
      for (const char* f : kShown) b.last.push_back(archive.get(f));
    }
    archive.setFilter(before);
  }
  const db::Structure& st = archive.structure();
  // Eleven characters hold a whole key: four for the bank, one blank and six digits.
  std::vector<db::FieldDef> fields{{"pbucet1", FieldType::Character, 11}, {"cast", FieldType::Numeric, 15, 2}};
  for (const char* f : kShown) {
    const db::Field& d = st.field(archive.field(f));
    fields.push_back({f, d.type, d.width, d.decimals});
  }
  db::KeepSelection keep(ws);
  db::Table& list = ws.workTable(s.firmFolder(), "soubor6", fields);
  for (const auto& [key, b] : batches) {
    list.appendBlank();
    list.set("pbucet1", key);
    list.set("cast", b.total);
    for (std::size_t i = 0; i < b.last.size(); ++i) list.set(kShown[i], b.last[i]);
  }
  list.commit();
  list.goTop();
  return list;
}

void closeBatchList(Session& s) {
  if (s.data().isOpen("soubor6")) s.data().close("soubor6");
}

int returnBatch(Session& s, std::string_view key) {
  db::Workspace& ws = s.data();
  db::Table& archive = ws.get("vprikarc");
  db::Table& order = ws.get("vprikaz");
  // The key must have exactly the form that batchKey builds, as the `pbucet1` column of the batch
  // list does.
  const std::string wanted(key);
  const db::Structure& from = archive.structure();
  // The batch is copied into memory before the order is touched. If no row matches, nothing is
  // appended, but the order's numbers are still set to 0 and the result is 0.
  std::vector<std::vector<db::Value>> rows;
  {
    KeepRow keep(archive);
    const db::Predicate before = archive.filter();
    archive.clearFilter();
    for (bool ok = archive.goTop(); ok; ok = archive.skip(1))
      if (batchKey(archive.text("pivlbank"), archive.number("pcislo").toInt64().value_or(0)) == wanted)
      {
        std::vector<db::Value>& r = rows.emplace_back();
        for (int i = 0; i < from.fieldCount(); ++i) r.push_back(archive.get(i));
      }
    archive.setFilter(before);
  }
  const std::string ico = trimmed(s.values().text("qico"));
  const db::Predicate before = order.filter();
  // The filter is lifted so that the walk below reaches every order row, also those the screen
  // hides.
  order.clearFilter();
  try {
    for (const std::vector<db::Value>& r : rows) {
      order.appendBlank();
      // Values are carried over by column name, so the two tables may have their columns in a
      // different order.
      for (int i = 0; i < from.fieldCount(); ++i) order.set(from.field(i).name, r[static_cast<std::size_t>(i)]);
      setFitting(order, "icofirmy", ico);
    }
    // The rows just appended still carry the number of their old batch, so they are reset here
    // along with the rest. Rows that already have 0 are left alone and do not become pending
    // changes.
    const int f = order.field("pcislo");
    for (bool ok = order.goTop(); ok; ok = order.skip(1))
      if (order.row().get(f).number() != Decimal(0)) order.set(f, 0);
  } catch (const db::DbError& e) {
    // An error halfway drops the rows appended so far, so a batch is never returned in part.
    order.revert();
    order.setFilter(before);
    reportFailure(s, e.what());
    return -1;
  }
  const bool ok = storeOrReport(s, {order});
  order.setFilter(before);
  order.goTop();
  return ok ? static_cast<int>(rows.size()) : -1;
}

}  // namespace obr::payments
