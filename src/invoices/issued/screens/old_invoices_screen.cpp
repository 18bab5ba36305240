/*
 * Shows the received and issued books on four register pages where a click on the first cell
 * cancels an invoice or brings it back. Cancelling toggles the deletion mark of the row, so the
 * screen makes deleted rows visible while it is open. Each page builds its grid from a column
 * table chosen by tab number and works on the firm's `dofa` or `odfa`. Changes stay pending until
 * the screen finishes, when one question stores or drops them for both books.
 */
#include "invoices/issued/screens/old_invoices_screen.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>

#include "data/open.h"
#include "invoices/received/register_rules.h"
#include "journal/screens/document_views.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/table_actions.h"
#include "runtime/text.h"

namespace obr::invoices::issued::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;
using received::ui::addRegisterColumns;
using received::ui::RegisterCell;
using received::ui::RegisterColumn;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

using Cell = RegisterCell;

// Page 2, the issued book.
const RegisterColumn kIssued[] = {
    {"Blok", "blok", 35, Cell::ReadOnly, "blok"},
    {"Číslo", "porci", 55, Cell::ReadOnly, "porci"},
    {"Vystaveno", "datvy", 75, Cell::ReadOnly, "datvy"},
    {"Předmět", "predmet", 180, Cell::Editable, "predmet"},
    {"Celkem", nullptr, 90, Cell::ReadOnly, "castka"},
    {"Zbývá", nullptr, 90},
    {"Celk. v měně", nullptr, 85},
    {"Zbývá v měně", nullptr, 85},
    {"Datum DPH", "datum", 75, Cell::ReadOnly, "datum"},
    {"Splatnost", "datspl", 75, Cell::ReadOnly, "datspl"},
    {"Zaplacení", "datzapl", 75, Cell::ReadOnly, "datzapl"},
    {"Uhrazeno", "jizuhr", 85},
    {"Zál./Kon.", "porcifa", 55},
    {"Částka základ", "castka23", 85},
    {"Částka 1.sníž.", "castka5", 85},
    {"Částka ", "castkan", 85},
    {"Osvobozeno", "castka", 85},
    {"DPH základní", "dandph23", 80},
    {"DPH 1.sníž.", "dandph5", 80},
    {"DPH ", "dandphn", 80},
    {"Středisko", "stredisko", 50, Cell::ReadOnly, "stredisko"},
    {"Var.symbol", "vars", 80},
    {"Zp.platby", "zpupla", 40},
    {"Dodací list", "dodlist", 70, Cell::ReadOnly, "dodlist"},
    {"Odběratel", "dodal", 55},
    {"Měna", "mena", 40},
    {"Kurz", "kurz", 60},
    {"Druh DPH", "dphrozli", 45},
    {"Posl.změna-JMÉNO", "jmeno", 90, Cell::Editable},
    {" a ČAS", "kdy", 120, Cell::Editable},
    {"Stát", "kstatu", 35, Cell::Stamped},
    {"DIČ", "dic", 90, Cell::Stamped},
    {"Evid.č.dokladu", "evidcislo", 120, Cell::Stamped},
    {"Datum do KH", "datkh", 75, Cell::Stamped},
    {"Poznámka", "poznamka", 120, Cell::Editable},
};

// Page 3, the received foreign invoices.
const RegisterColumn kReceivedForeign[] = {
    {"Blok", "blok", 35},
    {"Číslo", "porci", 55, Cell::ReadOnly, "porci"},
    {"Přijato", "datvy", 75, Cell::ReadOnly, "datvy"},
    {"Předmět", "predmet", 180, Cell::ReadOnly, "predmet"},
    {"Celkem", nullptr, 90, Cell::ReadOnly, "castka"},
    {"Zbývá", nullptr, 90},
    {"Částka v měně", "mencastka", 85},
    {"Zbývá v měně", nullptr, 85},
    {"Zaplacení", "datzapl", 75},
    {"Uhrazeno", "jizuhr", 85},
    {"Datum DPH", "datum", 75},
    {"Splatnost", "datspl", 75, Cell::ReadOnly, "datspl"},
    {"Středisko", "stredisko", 50},
    {"Var.symbol", "vars", 80},
    {"Druh DPH", "dphrozli", 45, Cell::Editable},
    {"Dod.učet", "doduc", 120},
    {"Kons.symbol", "kons", 40},
    {"Přikaz k ú.", nullptr, 30},  // no field of the book behind it
    {"Způsob platby", "zpupla", 40},
    {"Měna", "mena", 40},
    {"kurz", "kurz", 60},
    {"Uhrazeno v měně", "menjizuhr", 85},
    {"Osvobozeno", "castka", 85},
    {"Částka základní", "castka23", 85},
    {"Částka snížená", "castka5", 85},
    {"Sazba základní", "dandph23", 80},
    {"Sazba snížená", "dandph5", 80},
    {"Vazkli", "vazkli", 120},
    {"Posl změna-JMÉNO", "jmeno", 90},
    {" a ČAS", "kdy", 120},
    {"Poznámka", "poznamka", 120},
};

// Page 4, the issued foreign invoices.
const RegisterColumn kIssuedForeign[] = {
    {"Blok", "blok", 35},
    {"Číslo", "porci", 55, Cell::ReadOnly, "porci"},
    {"Vystaveno", "datvy", 75, Cell::ReadOnly, "datvy"},
    {"Předmět", "predmet", 180, Cell::ReadOnly, "predmet"},
    {"Celkem", nullptr, 90, Cell::ReadOnly, "castka"},
    {"Zbývá", nullptr, 90},
    {"Částka v měně", "mencastka", 85},
    {"Zbývá v měně", nullptr, 85},
    {"Zaplacení", "datzapl", 75},
    {"Vyměřeno", "evcastjcd", 85},
    {"Datum DPH", "datum", 75},
    {"Splatnost", "datspl", 75, Cell::ReadOnly, "datspl"},
    {"Uhrazeno", "jizuhr", 85},
    {"Uhrazeno v měně", "menjizuhr", 85},
    {"Středisko", "stredisko", 50},
    {"Var.symbol", "vars", 80},
    {"Druh DPH", "dphrozli", 45, Cell::Editable},
    {"Způsob platby", "zpupla", 40},
    {"Odběratel", "dodal", 55},
    {"Měna", "mena", 40},
    {"Kurz", "kurz", 60},
    {"Posl.změna-JMÉNO", "jmeno", 90},
    {" a ČAS", "kdy", 120},
    {"Poznámka", "poznamka", 120},
};

std::span<const RegisterColumn> columnsOf(int tab) {
  switch (tab) {
    // Page 1, the received book, as the register lists it.
    case 1: return received::ui::receivedColumns();
    case 2: return kIssued;
    case 3: return kReceivedForeign;
    default: return kIssuedForeign;
  }
}

// Odd tabs read the received book `dofa` and even tabs the issued book `odfa`, so tabs 1 and 3,
// like 2 and 4, are two views of one book.
const char* bookOf(int tab) { return tab == 1 || tab == 3 ? "dofa" : "odfa"; }

// Compares without regard to case. The four names are the ones the issued table above marks
// `Stamped`, so the two lists have to be kept in step.
bool committedOnLeaving(std::string_view field) {
  const std::string f = text::lower(field);
  return f == "kstatu" || f == "dic" || f == "evidcislo" || f == "datkh";
}

}  // namespace

// ---- the page --------------------------------------------------------------------------------

OldInvoicesPage::OldInvoicesPage(received::ui::a17fakt& frame, int tab, QWidget* parent)
    : RegisterPage(frame, tab, data::firmTable(frame.session(), bookOf(tab)), parent) {
  Session& s = frame.session();
  const SharedValues& v = s.values();
  // Decided once while the page is built and passed to the columns; `markClicked` asks for the
  // right again at each click.
  const bool may = mayCancel(s.right());
  // The screen filters by block and centre only.
  vatBox()->hide();
  vatList()->hide();
  auto* grid = new obgrid(table(), this, QStringLiteral("obgrid%1").arg(tab));
  grid->setRecordMark(true);
  // An empty column of width 18 that carries only the cancel mark; its background is painted by
  // the styler below. It shifts the register columns one place to the right.
  grid->addColumn(QString(), [](const db::Row&) { return db::Value(std::string()); }, 18);
  const std::span<const RegisterColumn> columns = columnsOf(tab);
  // Amounts are looked up by caption and tab, because columns such as "Zbývá" have no field name.
  // Renaming a caption in the tables above can therefore change what its column shows.
  fields_ = addRegisterColumns(*grid, columns, v, may,
                               [tab](std::string_view caption) { return received::ui::registerAmount(caption, tab); });
  // The empty name stands for the mark column, so that an index into `fields_` is also a grid
  // column number.
  fields_.insert(fields_.begin(), std::string());
  // `orders_` gets the same shift: on tab 2 "Číslo" is entry 1 of the table but grid column 2, and
  // `orders_[2]` is "porci". The null here makes a click on the mark column's heading do nothing.
  orders_.push_back(nullptr);
  for (const RegisterColumn& c : columns) orders_.push_back(c.order);
  // The second reduced band is shown whatever its rate.
  for (int col = kFirstColumn; col < static_cast<int>(fields_.size()); ++col)
    if (fields_[col] == "castkan" || fields_[col] == "dandphn") grid->setColumnHidden(col, false);
  // Only the mark cell turns black for a deleted row; the other cells keep their normal look, so a
  // cancelled invoice stays readable.
  grid->tableModel().setStyler([](const db::Row& r, int column) {
    CellStyle style;
    if (column == 0 && r.deleted()) style.background = QColor(Qt::black);
    return style;
  });
  // Clicks in other columns must not toggle anything, as they are used to select or edit a cell.
  connect(grid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() == 0) markClicked(index.row());
  });
  connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &OldInvoicesPage::headingClicked);
  // Only pages 1 and 2 have their edits stamped. The callback turns a field number into its name
  // in the page's table to decide whether the edit is committed on leaving the cell.
  if (tab <= 2) {
    const char* alias = bookOf(tab);
    stampEditedCells(grid, alias, [this](int f) { return committedOnLeaving(table().structure().field(f).name); });
  }
  setGrid(grid);

  auto* hint = new QLabel(QStringLiteral("Černé políčko (1. zleva) značí zrušenou fakturu"), this);
  auto* hint2 = new QLabel(QStringLiteral("Kliknutím na toto políčko fakturu zrušíte nebo zpět vrátíte"), this);
  buttonRow(0)->insertWidget(0, hint);
  buttonRow(1)->insertWidget(0, hint2);
  auto* journal = addButton(new button(this, "Button3"), 0, QStringLiteral("&Deník"),
                            QStringLiteral("Ukáže z deníku všechny zápisy o faktuře"));
  connect(journal, &QPushButton::clicked, this, &OldInvoicesPage::journalRows);
}

// Toggles the deletion mark of the clicked row. The table is first moved to that record, because
// the toggle is given the table and not a row; without a record number, or when the move fails,
// nothing changes. Nothing is stored here: the decision is left to the closing question in
// `finish`.
void OldInvoicesPage::markClicked(int row) {
  Session& s = session();
  if (!mayCancel(s.right())) return;
  const std::int64_t recno = grid()->tableModel().recnoAt(row);
  if (recno == 0 || !table().go(recno)) return;
  toggleCancelled(table());
  grid()->refresh();
}

// Sorts the list by the clicked column. A heading without an order is ignored, and so is one whose
// index tag the open table lacks, which leaves the current order in force.
void OldInvoicesPage::headingClicked(int column) {
  if (column < 0 || column >= static_cast<int>(orders_.size()) || !orders_[column]) return;
  const std::string order = orders_[column];
  if (!table().hasTag(order)) return;
  table().setOrder(order);
  // Cancelled invoices are listed, so their numbers count as present.
  if (order == "porci") received::goToFirstGap(table());
  grid()->refresh();
}

void OldInvoicesPage::journalRows() {
  Session& s = session();
  db::Table& book = table();
  if (book.eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  // The journal rows are found by the invoice's link key. On tab 3 a row whose `jcdozn` begins
  // with "JCD" uses `jcdvazkli` instead, provided it is filled. The structure is asked first, so a
  // book without the `jcdozn` column falls back to `vazkli` without reading it.
  std::string key = trimmed(book.text("vazkli"));
  if (tab() == 3 && book.structure().indexOf("jcdozn") >= 0 &&
      trimmed(book.text("jcdozn")).starts_with("JCD") && !trimmed(book.text("jcdvazkli")).empty())
    key = trimmed(book.text("jcdvazkli"));
  // Order and record are remembered before the journal view opens, since they are put back on
  // pages 1 and 2 afterwards.
  const std::string order = book.order();
  const std::int64_t at = book.recno();
  journal::ui::open_u2vyde1(s, frame().host(), key, book.number("porci").toInt64().value_or(0), book.text("predmet"),
                            journal::ui::journalLinksOf(frame().links()));
  // Removes any key range from the journal table so that later users see all its rows. `find`
  // gives null when there is no such table to clear.
  if (db::Table* denik = s.data().find("denik")) denik->clearKeyRange();
  s.data().select(book.alias());
  if (tab() <= 2) {
    // Order first, then the record, so the row chosen before is current again when the grid is
    // redrawn.
    book.setOrder(order);
    book.go(at);
  }
  grid()->refresh();
}

// ---- the screen -------------------------------------------------------------------------------

namespace {

// One factory serves all four tabs; the tab number it receives picks the book and columns inside
// the page's constructor.
received::ui::RegisterPages oldInvoicePages() {
  received::ui::RegisterPages pages;
  for (int tab = 1; tab <= 4; ++tab)
    pages[tab] = [](received::ui::a17fakt& frame, int t, QWidget* parent) -> received::ui::RegisterPage* {
      return new OldInvoicesPage(frame, t, parent);
    };
  return pages;
}

}  // namespace

u18rufakt::u18rufakt(Session& session, ScreenHost& host, QWidget* parent)
    : a17fakt(session, host, kOldInvoicesScreen, obr::ui::ScreenLinks(), oldInvoicePages(), parent) {
  // The closing question below settles both books.
  setAskOnRelease(false);
}

u18rufakt::~u18rufakt() = default;

// Gives null when the tab's page is missing or is not an `OldInvoicesPage`, so callers must check
// the result.
OldInvoicesPage* u18rufakt::oldPage(int tab) const { return dynamic_cast<OldInvoicesPage*>(page(tab)); }

void u18rufakt::init() {
  SharedValues& v = session().values();
  // Has to come before the base `init`, so that deleted rows are already visible when the base
  // sets up the register. `finish` undoes it through `restore`.
  shown_ = std::make_unique<DeletedRowsShown>(session());
  a17fakt::init();
  // The title is followed by ten spaces and at most the first 30 characters of `qfirma`.
  setWindowTitle(QStringLiteral(" RUŠENÍ FAKTUR") + QString(10, QLatin1Char(' ')) +
                 q(text::left(v.text("qfirma"), 30)));
  refreshForm();
}

// Closes the screen in a fixed order: the earlier visibility of deleted rows is restored, pending
// changes are settled, and the base finishes last. With nothing pending no question appears.
void u18rufakt::finish() {
  Session& s = session();
  if (shown_) shown_->restore();
  if (bookChangesPending(s)) {
    const Question question{kSaveChangesQuestion, s.values().text("quloha"), Icon::Question, {kYes, kNo}, 0, -1};
    // Answer 0 is `kYes`, the first button. Any other result, including a dialog closed without a
    // choice, takes the branch that drops the changes.
    if (s.dialogs().ask(question) == 0) {
      const db::CommitResult r = storeBookChanges(s);
      // A failed store is reported with the reason, and the screen still goes on to close.
      if (!r.ok) zprava(s, "Změny faktur nebylo možné uložit, nic z nich nebylo zapsáno: " + r.message, true);
    } else {
      dropBookChanges(s);
    }
  }
  a17fakt::finish();
}

// The screen lives only for this call and is destroyed on return, so nobody may keep a pointer to
// it or its pages.
int open_u18rufakt(Session& s, ScreenHost& host) {
  u18rufakt screen(s, host);
  return host.open(screen);
}

}  // namespace obr::invoices::issued::ui
