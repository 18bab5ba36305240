#include "vat/vat_run.h"

#include <cctype>
#include <memory>
#include <utility>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/audit.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "vat/control_statement.h"
#include "vat/records_lists.h"
#include "vat/return_lines.h"

namespace obr::vat {

namespace {

const data::TableSpec& layoutOf(std::string_view name) {
  const data::TableSpec* t = data::Catalogue::instance().find(name);
  if (!t) throw db::DbError(db::ErrorKind::Usage, std::string(name), "Tabulka není v katalogu");
  return *t;
}

// The address book stays open for the whole run of the program; a session
// that has not opened it yet gets it from the installation root.
db::Table& addressBook(Session& s) {
  if (db::Table* t = s.data().find("adresys")) return *t;
  db::KeepSelection keep(s.data());
  const data::TableSpec& layout = layoutOf("adresys");
  db::Table& t = s.data().open(data::tableFile(layout, s.root()), layout.alias);
  data::addCatalogueTags(t, layout, data::customerNumber(s));
  return t;
}

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

}  // namespace

KeptBook::KeptBook(db::Table& t) : t_(t), filter_(t.filter()), recno_(t.recno()) { t.clearFilter(); }

KeptBook::~KeptBook() {
  t_.setFilter(filter_);
  if (!t_.go(recno_)) t_.goTop();
}

db::Table& returnLinesTable(Session& s) {
  if (db::Table* lines = s.data().find("dphzdp")) return *lines;
  db::KeepSelection keep(s.data());
  const data::TableSpec& layout = layoutOf("DPHZDP11");
  data::createTable(layout, s.firmFolder(), &s.clock());
  return s.data().open(data::tableFile(layout, s.firmFolder()), "dphzdp", db::OpenMode{.buffered = false});
}

void storeKeepingOthers(Session& s, db::Table& book) {
  std::size_t attempts = book.pendingRows().size() + 1;
  while (book.hasChanges() && attempts-- > 0) {
    db::CommitResult r = book.commit();
    if (r) return;
    if (r.error == db::ErrorKind::UpdateConflict && book.go(r.recno)) {
      book.revert(db::Scope::Row);
      continue;
    }
    const std::string text = "Není možné uložit soubor " + text::upper(book.alias()) + ", " + r.message;
    PROTOKOL(s, "dph17p - " + text);
    book.revert();
    zprava(s, text, true);
    return;
  }
}

namespace {

constexpr std::size_t kIdBatch = 500;

std::size_t completeIds(Session& s, db::Table& book, db::Table& partners) {
  const int dic = book.field("dic"), kstatu = book.field("kstatu"), dodal = book.field("dodal");
  std::size_t done = 0, changed = 0;
  for (bool ok = book.goTop(); ok; ok = book.skip(1)) {
    const db::Row r = book.row();
    if (!text::trim(r.raw(dic)).empty()) continue;
    std::string id;
    if (partners.seek(Value(r.number(dodal)), true)) id = std::string(text::trim(partners.text("dico")));
    // Only a two-letter country prefix is split off; an id without one is
    // not a VAT id the statements could use. A row without a usable id (its
    // partner gone, or without one) keeps no country of an earlier id.
    const bool usable = id.size() >= 3 && isLetter(id[0]) && isLetter(id[1]);
    if (usable) {
      book.set(dic, Value(id.substr(2, 12)));
      book.set(kstatu, Value(id.substr(0, 2)));
      ++done;
    } else if (!text::trim(r.raw(kstatu)).empty()) {
      book.set(kstatu, Value(std::string()));
    } else {
      continue;
    }
    // Stored in parts: a commit holds a lock on each of its rows.
    if (++changed % kIdBatch == 0) {
      const std::int64_t at = book.recno();
      storeKeepingOthers(s, book);
      book.go(at);
    }
  }
  storeKeepingOthers(s, book);
  book.goTop();
  return done;
}

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The value fields of a return are the numbers named after their line
// (the header's "i1" is a text).
bool isReturnValue(const db::Field& f) {
  return f.type == db::FieldType::Numeric && f.name.size() > 1 && (f.name[0] == 'i' || f.name[0] == 'I') &&
         std::isdigit(static_cast<unsigned char>(f.name[1]));
}

}  // namespace

std::size_t completeVatIds(Session& s) {
  db::KeepSelection keep(s.data());
  db::Table& partners = addressBook(s);
  if (partners.order() != "dodavatel" && !text::equalNoCase(partners.order(), "dodavatel")) partners.setOrder("dodavatel");
  std::size_t n = 0;
  for (const char* alias : {"odfa", "dofa"}) {
    db::Table& book = data::firmTable(s, alias);
    KeptBook state(book);
    n += completeIds(s, book, partners);
  }
  return n;
}

db::Table& regularReturnRecord(Session& s) {
  const std::string month = twoDigits(s.values().date("datod").month());
  const data::TableSpec& layout = layoutOf("DPH11");
  s.data().close("dph");
  data::createTable(layout, s.firmFolder(), &s.clock());  // nothing when it exists
  db::Table& dph = s.data().open(data::tableFile(layout, s.firmFolder()), "dph", db::OpenMode{.buffered = false});
  if (dph.locate([&dph, &month](const db::Row& r) {
        return text::trim(r.text(dph.field("obdobi"))) == month &&
               text::trim(r.text(dph.field("ucel"))) == kRegularReturn;
      }))
    return dph;

  // A new record takes the filer's header from the template; its values are
  // the period's to compute, never another period's.
  std::vector<std::pair<int, Value>> header;
  if (dph.goTop()) {
    const db::Structure& st = dph.structure();
    for (int f = 0; f < st.fieldCount(); ++f) {
      if (st.field(f).system || isReturnValue(st.field(f))) continue;
      header.emplace_back(f, dph.get(f));
    }
  }
  dph.appendBlank();
  for (const auto& [f, v] : header) dph.set(f, v);
  const db::Structure& st = dph.structure();
  for (int f = 0; f < st.fieldCount(); ++f)
    if (isReturnValue(st.field(f))) dph.set(f, Value(Decimal()));
  dph.set("obdobi", Value(month));
  dph.set("ucel", Value(kRegularReturn));
  return dph;
}

void readBooks(Session& s, const Selection& sel, const std::vector<std::unique_ptr<RecordsListWriter>>& lists,
               const std::function<void(Book, const VatDocument&)>& take) {
  db::Table& received = data::firmTable(s, "dofa");
  db::Table& issued = data::firmTable(s, "odfa");
  for (const auto& [book, table] : {std::pair<Book, db::Table*>{Book::Received, &received}, {Book::Issued, &issued}}) {
    KeptBook keep(*table);
    const DocumentReader reader(table->structure(), sel);
    std::vector<RecordsListWriter*> own;
    for (std::size_t i = 0; i < std::size(kRecordsLists) && i < lists.size(); ++i)
      if (kRecordsLists[i].book == book) own.push_back(lists[i].get());
    VatDocument d;
    for (bool ok = table->goTop(); ok; ok = table->skip(1)) {
      if (!reader.read(table->row(), d)) continue;
      for (RecordsListWriter* w : own) w->add(d);
      take(book, d);
    }
  }
}

void finishLists(Session& s, const std::vector<std::unique_ptr<RecordsListWriter>>& lists) {
  for (const std::unique_ptr<RecordsListWriter>& w : lists) {
    db::Table& t = w->finish();
    if (w->list() == RecordsList::DomesticInput && incompleteDomesticInput(t) > 0) zprava(s, kIncompleteInput, true);
  }
}

void dph17p(Session& s) {
  SharedValues& v = s.values();
  // 1.
  const WaitNote wait(s);

  // 2.
  v.set("qblok", std::string(text::trim(v.text("qblok"))));
  if (v.text("qblok").empty()) {
    v.set("qnazblok", std::string("Všechny"));
  } else {
    db::Table& blocks = data::firmTable(s, "bloky");
    v.set("qnazblok", blocks.eof() ? v.text("qblok") : blocks.text("blok"));
  }
  v.set("qstredi", std::string(text::trim(v.text("qstredi"))));

  // 3.
  const Selection sel = Selection::fromValues(v);

  // 4.
  completeVatIds(s);

  // 5.
  regularReturnRecord(s);

  // 6., 8. and 9. fed from one pass over each book: the lists and the
  // control-statement tables written as the rows are read, the return
  // lines' sums taken in, nothing of the books kept.
  std::vector<std::unique_ptr<RecordsListWriter>> lists;
  for (const RecordsListInfo& list : kRecordsLists)
    lists.push_back(std::make_unique<RecordsListWriter>(s, list.list, s.firmFolder()));
  ControlStatementWriter sections(s);
  ReturnLineSums sums;
  readBooks(s, sel, lists, [&](Book book, const VatDocument& d) {
    sections.add(book, d);
    sums.add(book, d);
  });

  // 6.
  finishLists(s, lists);

  // 7.
  v.set("qnazsest", kSalesHeading + v.text("qfirma"));

  // 8.
  db::Table* lines = &returnLinesTable(s);
  ReturnGrid grid = ReturnGrid::read(*lines);
  sums.fill(grid, {v.number("qsazba1"), v.number("qsazba2"), v.number("qsazban"), v.number("qdphkoef")});
  grid.write(*lines);

  // 9.
  sections.finish();

  // 10.
  s.data().select("dphzdp");
}

}  // namespace obr::vat
