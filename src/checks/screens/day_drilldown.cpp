/*
 * Shows a day's journal rows above its invoices and leads from either list to related records
 * through the link key vazkli. Both grids are bound to the session's work tables in the
 * constructor, so these must be filled beforehand. A click handler reads the key of the current
 * row, stores it in Qvazkli, opens the matching view and ends in redraw. strikeOut instead changes
 * the two tables themselves. BookRowsWindow shows a book exactly as its caller has filtered it.
 */
#include "checks/screens/day_drilldown.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "checks/day_checks.h"
#include "journal/screens/document_views.h"
#include "runtime/text.h"

namespace obr::checks::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// Heading and field of each journal column. "datum" must stay first, since the click handler
// recognises it by column 0; a field the table lacks is left out.
constexpr std::pair<const char*, const char*> kJournalColumns[] = {
    {"Datum", "datum"},   {"Druhdok", "druhdok"}, {"Cisdokl", "cisdokl"},     {"Popis", "popis"},
    {"Castka", "castka"}, {"Md", "md"},           {"Dal", "dal"},             {"Blok", "blok"},
    {"Stredisko", "stredisko"}, {"Vazkli", "vazkli"}, {"Obdobi", "obdobi"},   {"Dodph", "dodph"},
    {"Tuzzah", "tuzzah"}, {"Vars", "vars"}};

// The null entry marks the place of the computed "Celkem", the fourth column; without the total it
// is skipped and "castka" moves up to fourth. "porci" must stay first, because the click test
// looks for column 0.
constexpr const char* kInvoiceColumns[] = {
    "porci",  "datum",   "predmet", nullptr,    "castka",    "castka5",   "castka23", "dandph5",  "dandph23",
    "jizuhr", "datvy",   "datspl",  "datzapl",  "blok",      "stredisko", "zpupla",   "vars",     "dodal",
    "kurz",   "mena",    "mencastka", "menjizuhr", "datu1",  "datu2",     "datu3",    "vazkli",   "dphrozli",
    "porcifa", "druhvyd", "dodlist", "datjcd",  "evcastjcd", "jcdozn",    "jcdvazkli", "zaloha",  "menzaloha"};

// Lowers the whole name before raising its first letter, so "DATSPL" and "datspl" both give
// "Datspl".
QString captionOf(const char* field) {
  QString c = QString::fromLatin1(field).toLower();
  return c.left(1).toUpper() + c.mid(1);
}

const QString kSearchTip = QStringLiteral("Vyhledání záznamů podle různých kriterií");

}  // namespace

// The book is kept only as an alias and looked up when a journal date is clicked, so constructing
// the screen does not touch it.
u2porzp4::u2porzp4(Session& session, ScreenHost& host, std::string book, bool withTotal, QWidget* parent)
    : formular(session, host, withTotal ? "u2porzp4" : "u2porzp6", parent), book_(std::move(book)) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  db::Table& journal = session.data().get(kDayJournal);
  db::Table& invoices = session.data().get(kDayInvoices);
  journal_ = new obgridw(journal, this, "grdDenik");
  for (const auto& [caption, field] : kJournalColumns)
    if (journal.structure().indexOf(field) >= 0) journal_->addColumn(QString::fromUtf8(caption), field);
  connect(journal_, &QTableView::clicked, this, [this](const QModelIndex& i) {
    if (i.column() == 0) journalDateClicked();
  });
  layout->addWidget(journal_, 1);

  invoices_ = new obgridw(invoices, this, "grdFaktury");
  const db::Structure& st = invoices.structure();
  for (const char* field : kInvoiceColumns) {
    if (!field) {
      if (!withTotal) continue;
      // The total is worked out whenever the grid asks for it and has no field to be stored in, so
      // the column is closed to editing.
      const int c = invoices_->addColumn(QStringLiteral("Celkem"), [&invoices](const db::Row&) {
        return db::Value(invoiceTotal(invoices));
      });
      invoices_->setColumnEditable(c, false);
      continue;
    }
    // A missing field still gets its column here, so the layout is the same whichever book was
    // copied.
    if (st.indexOf(field) >= 0) {
      invoices_->addColumn(captionOf(field), field);
    } else {
      // A column the copied book lacks stays empty.
      invoices_->addColumn(captionOf(field), [](const db::Row&) { return db::Value(std::string()); });
    }
  }
  connect(invoices_, &QTableView::clicked, this, [this](const QModelIndex& i) {
    if (i.column() == 0) invoiceNumberClicked();
  });
  layout->addWidget(invoices_, 1);

  auto* buttons = new QHBoxLayout;
  search_ = new buttonhledej(session, this, "cmdHledat");
  search_->setToolTip(kSearchTip);
  // The member is declared as a plain button, and the cast reaches setAction of StandardButton. It
  // is unchecked, so the object created above must remain of a class derived from StandardButton.
  static_cast<StandardButton*>(search_)->setAction([this] { redraw(); });
  strike_ = new buttonhledej(session, this, "cmdZruseni");
  strike_->setText(QStringLiteral("Zrušení souhlasných"));
  strike_->setToolTip(kSearchTip);
  static_cast<StandardButton*>(strike_)->setAction([this] { strikeOut(); });
  end_ = new buttonkonec(session, this, "cmdKonec");
  buttons->addWidget(search_);
  buttons->addWidget(strike_);
  buttons->addStretch();
  buttons->addWidget(end_);
  layout->addLayout(buttons);
}

void u2porzp4::init() {
  setWindowTitle(QString());
  journal_->setFocus();
}

void u2porzp4::redraw() {
  journal_->refresh();
  invoices_->refresh();
  journal_->setFocus();
  // Keeps the row but moves the cursor back to the date column. With no current cell the row is
  // -1, which gives an invalid index and so no current cell.
  journal_->setCurrentIndex(journal_->model()->index(journal_->currentIndex().row(), 0));
}

// The pairing reads the tables, not the grids, so pending edits in both lists are committed before
// it starts.
void u2porzp4::strikeOut() {
  Session& s = session();
  db::Table& journal = s.data().get(kDayJournal);
  db::Table& invoices = s.data().get(kDayInvoices);
  // Values typed into the lists count.
  for (db::Table* t : {&journal, &invoices})
    if (t->buffered() && t->hasChanges()) t->commit();
  strikeOutAgreeing(journal, invoices, s.values().logical("Qvyhko"));
  redraw();
}

// Does nothing at the end of the table or on a blank key; a blank key would otherwise match every
// book row without a link.
void u2porzp4::journalDateClicked() {
  Session& s = session();
  db::Table& journal = s.data().get(kDayJournal);
  if (journal.eof()) return;
  const std::string key(text::trim(journal.text("vazkli")));
  if (key.empty()) return;
  s.values().set("Qvazkli", key);
  db::Table& book = s.data().get(book_);
  const int vazkli = book.field("vazkli");
  // A key range left on the book would hide rows in addition to the filter, so it is removed
  // first.
  book.clearKeyRange();
  // Both sides are compared trimmed, so a field padded to "123   " matches the key "123". The
  // predicate holds copies of the index and the key and does not depend on this method's locals.
  book.setFilter([vazkli, key](const db::Row& r) { return text::trim(r.text(vazkli)) == key; });
  book.goTop();
  {
    // The window is destroyed at the end of the block, before the filter it displays is taken off
    // the book.
    BookRowsWindow window(s, host(), book);
    host().open(window);
  }
  // The book does not get its earlier state back: it is left without filter and range, ordered by
  // vazkli where that tag exists. Callers must not count on a filter of their own surviving a
  // click.
  book.clearFilter();
  book.clearKeyRange();
  if (book.hasTag("vazkli")) book.setOrder("vazkli");
  redraw();
}

// Number and subject come from the same invoice row as the key; a porci without an integer value
// is passed as 0.
void u2porzp4::invoiceNumberClicked() {
  Session& s = session();
  db::Table& invoices = s.data().get(kDayInvoices);
  if (invoices.eof()) return;
  const std::string key(text::trim(invoices.text("vazkli")));
  if (key.empty()) return;
  s.values().set("Qvazkli", key);
  // The view takes the journal over and gives it back without a key range.
  journal::ui::open_u2vyde1(s, host(), key, invoices.number("porci").toInt64().value_or(0),
                            std::string(text::trim(invoices.text("predmet"))));
  redraw();
}

BookRowsWindow::BookRowsWindow(Session& session, ScreenHost& host, db::Table& book, QWidget* parent)
    : formular(session, host, "frmVazkli", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(book, this, "grdRadky");
  const db::Structure& st = book.structure();
  // The columns come from the table's structure instead of a fixed list, so the window suits any
  // book; system fields are left out.
  for (int i = 0; i < st.fieldCount(); ++i)
    if (!st.field(i).system) grid_->addColumn(captionOf(st.field(i).name.c_str()), st.field(i).name);
  layout->addWidget(grid_, 1);
  layout->addWidget(new buttonkonec(session, this, "cmdKonec"), 0, Qt::AlignRight);
}

// Differs from open_u2porzp6 only in the flag, which decides the screen's name and whether
// "Celkem" is shown.
int open_u2porzp4(Session& s, ScreenHost& host, const std::string& book) {
  u2porzp4 screen(s, host, book, true);
  return host.open(screen);
}

int open_u2porzp6(Session& s, ScreenHost& host, const std::string& book) {
  u2porzp4 screen(s, host, book, false);
  return host.open(screen);
}

}  // namespace obr::checks::ui
