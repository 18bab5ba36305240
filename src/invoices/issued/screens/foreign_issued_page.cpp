/*
 * Builds the register page of foreign issued invoices and carries out its buttons. An action
 * typically selects "odfa", leaves its parameters in the session's shared values or on the current
 * row, opens another screen by name through the frame's links and then rebuilds the list, because
 * that screen may have changed the book. Preparing rows, composing the search and checking
 * preconditions are left to functions outside the page; it shows their refusals. Rebuilding and
 * deleting go through helpers shared with the domestic page.
 */
#include "invoices/issued/screens/foreign_issued_page.h"

#include <QHeaderView>

#include "data/open.h"
#include "invoices/issued/foreign_page.h"
#include "invoices/issued/printable.h"
#include "invoices/issued/register_page.h"
#include "invoices/issued/screens/foreign_form.h"
#include "invoices/received/register_filter.h"
#include "invoices/received/register_rules.h"
#include "journal/screens/document_views.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::issued::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;
using received::SearchKind;
using received::ui::addRegisterColumns;
using received::ui::RegisterCell;
using received::ui::RegisterColumn;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

using Cell = RegisterCell;

// The position in this list is the column's index in the grid, which both kCustomsColumn and the
// heading click rely on, so a column inserted in the middle shifts them. Amount columns without a
// field name are known by their caption: the callback given to addRegisterColumns receives nothing
// else, so renaming such a caption changes what registerAmount is asked for.
const RegisterColumn kColumns[] = {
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
    {"Částka JCD", "evcastjcd", 85},  // hidden
    {"Datum DPH", "datum", 75},
    {"Splatnost", "datspl", 75, Cell::ReadOnly, "datspl"},
    {"Uhrazeno", "jizuhr", 85},
    {"Uhrazeno v měně", "menjizuhr", 85},
    {"Středisko", "stredisko", 50},
    {"Var.symbol", "vars", 80},
    {"Druh DPH", "dphrozli", 45},
    {"Způsob platby", "zpupla", 40},
    {"Odběratel", "dodal", 55},
    {"Měna", "mena", 40},
    {"Kurz", "kurz", 60},
    {"Posl.změna-JMÉNO", "jmeno", 90},
    {" a ČAS", "kdy", 120},
    {"Poznámka", "poznamka", 120},
};
// Counted from 0: "Blok" is 0, "Celkem" 4, "Vyměřeno" 9 and "Částka JCD" 10. Both 9 and 10 show
// `evcastjcd`, so hiding the wrong one would not be noticed from the values, just from the
// caption.
constexpr int kCustomsColumn = 10;

int customer(Session& s) { return data::customerNumber(s); }

}  // namespace

// The page number 4 goes to the base class and again to registerAmount, and the two must agree.
// Buttons are added to row 0 or 1 in the order of the calls here.
ForeignIssuedPage::ForeignIssuedPage(a17fakt& owner, QWidget* parent)
    : RegisterPage(owner, 4, data::firmTable(owner.session(), "odfa"), parent) {
  Session& s = owner.session();
  auto* grid = new obgrid(table(), this, "obgrid4");
  // Nothing is edited in place on this page.
  fields_ = addRegisterColumns(*grid, kColumns, s.values(), false,
                               [](std::string_view caption) { return received::ui::registerAmount(caption, 4); });
  grid->setColumnHidden(kCustomsColumn, true);
  connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &ForeignIssuedPage::headingClicked);
  setGrid(grid);

  auto* addB = addButton(new buttonappend(s, this, "Buttonappend1"), 0, QStringLiteral("&Přidat"));
  addB->setAction([this] { add(); });
  needsScreen(addB, screen::kForeign);
  auto* edit = addButton(new buttonedit(s, this, "Buttonedit1"), 0, QStringLiteral("&Oprava"));
  edit->setAction([this] { correct(); });
  needsScreen(edit, screen::kForeign);
  auto* del = addButton(new buttonzrus(s, this, "Buttonzrus1"), 0, QStringLiteral("&Zrušit"));
  del->setAction([this] { remove(); });
  auto* find = addButton(new buttonhledej(s, this, "Buttonhledej1"), 0, QStringLiteral("&Hledat"));
  find->setAction([this] { search(); });
  needsScreen(find, screen::kConditions);
  auto* book = addButton(new button(this, "Button2"), 0, QStringLiteral("h&Ledat podrobně"));
  connect(book, &QPushButton::clicked, this, &ForeignIssuedPage::invoiceBook);
  needsScreen(book, screen::kIssuedBook);
  auto* journal = addButton(new button(this, "Button3"), 0, QStringLiteral("&Deník"),
                            QStringLiteral("Ukáže z deníku všechny zápisy o faktuře"));
  connect(journal, &QPushButton::clicked, this, &ForeignIssuedPage::journalRows);
  auto* balance = addButton(new button(this, "Button6"), 0, QStringLiteral("&Stav účtu"),
                            QStringLiteral("Stav účtu k datumu zvoleného záznamu"));
  connect(balance, &QPushButton::clicked, this,
          [this] { frame().links().open(screen::kBalance, session(), frame().host()); });
  needsScreen(balance, screen::kBalance);
  auto* exp = addButton(new buttonexport(s, this, "Buttonexport1"), 0, QStringLiteral("E&xport"));
  // This action replaces the button's own export, which is then started through defaultAction().
  // For kCustomerIvb the size categories must be written into the book first; when that fails the
  // export is abandoned, so no list goes out without them.
  exp->setAction([this, exp] {
    Session& s = session();
    s.data().select("odfa");
    // ivb exports the size category of each partner with the rows.
    if (customer(s) == kCustomerIvb && !writeSizeCategories(s, this->table())) {
      zprava(s, "Velikost odběratelů nelze zapsat do knihy, export nebyl proveden", true);
      return;
    }
    exp->defaultAction();
    this->grid()->refresh();
  });

  auto* start = addButton(new button(this, "cmdVystaveni"), 1, QStringLiteral("&Vystavení faktury"),
                          QStringLiteral("vystavení dokladu"));
  connect(start, &QPushButton::clicked, this, &ForeignIssuedPage::newPrintable);
  // It stores a book row and a header before the form opens.
  start->setEnabled(s.right() >= kRightStart);
  needsScreen(start, screen::kIssuing);
  auto* correctB = addButton(new button(this, "cmdOpravaFaktury"), 1, QStringLiteral("opr&Ava faktury"));
  connect(correctB, &QPushButton::clicked, this, &ForeignIssuedPage::correctPrintable);
  needsScreen(correctB, screen::kIssuing);
  auto* importFiles = addButton(new button(this, "Button5"), 1, QStringLiteral("&Import faktur"));
  connect(importFiles, &QPushButton::clicked, this, [this] {
    Session& s = session();
    // The transfer screen serves both directions and `Qexport` tells it which one; false means
    // import. It has to be set before the screen opens, since the domestic page may have left it
    // true.
    s.values().set("Qexport", false);
    // Work tables left open by an earlier transfer are closed first, and "odfa" is selected after
    // that, so the screen starts with the invoice book as the current table.
    for (const char* t : {"odfapr1", "odfapr"})
      if (s.data().isOpen(t)) s.data().close(t);
    s.data().select("odfa");
    frame().links().open(screen::kTransfer, s, frame().host());
    rebuild();
  });
  needsScreen(importFiles, screen::kTransfer);
  auto* revalue = addButton(new button(this, "Buttontisk2"), 1, QStringLiteral("Přepočet dle kurzu"));
  connect(revalue, &QPushButton::clicked, this, [this] {
    revalueAtRate();
    rebuild();
  });
  // The revaluation rewrites many invoices without undo.
  revalue->setEnabled(s.right() >= 3);
  needsScreen(revalue, screen::kRevaluation);
}

void ForeignIssuedPage::rebuild() { rebuildIssuedList(*this); }

// The block is checked before anything is appended, so a refusal leaves no half-made row behind.
// The new row is then in the table before the form opens, because the form edits the current row
// of "odfa" and does not create one itself.
void ForeignIssuedPage::add() {
  Session& s = session();
  if (!exportBlock(s.values().text("Qblok"))) {
    zprava(s, kNoExportBlock, true);
    return;
  }
  s.data().select("odfa");
  appendForeignIssuedInvoice(s, table());
  grid()->refresh();
  frame().links().open(screen::kForeign, s, frame().host());
  rebuild();
}

void ForeignIssuedPage::correct() {
  Session& s = session();
  s.data().select("odfa");
  prepareForeignCorrection(s, table());
  // Always the foreign entry form, also for vorn and with a printable header.
  frame().links().open(screen::kForeign, s, frame().host());
  rebuild();
  grid()->setFocus();
}

void ForeignIssuedPage::remove() { removeIssuedInvoice(*this); }

// Clears the centre mask and resets the dates to "no start, up to today", lets the user set the
// conditions, then composes the search and filters the list again.
void ForeignIssuedPage::search() {
  Session& s = session();
  SharedValues& v = s.values();
  // The number, symbol, text, amounts and payment state stay as the last search left them.
  v.set("Qf3", std::string());
  v.set("datod", Date());
  v.set("datdo", s.today());
  frame().links().open(screen::kConditions, s, frame().host());
  s.data().select("odfa");
  received::composeSearch(v, SearchKind::IssuedForeign);
  // The position is taken before filtr(), which may move the table. `had` is false at either end
  // of the table, where the record number stands for no row worth returning to.
  const std::int64_t at = table().recno();
  const bool had = !table().eof() && !table().bof();
  frame().filtr();
  // The order of the tests matters: go() is tried just when the search narrows nothing and there
  // was a row. Standing on record 57 with no narrowing condition, go(57) keeps the user there; if
  // that row is gone, or the search narrows the list, the first row is shown.
  if (received::searchNarrows(v) || !had || !table().go(at)) table().goTop();
  grid()->refresh();
  grid()->setFocus();
}

// The page's selection is taken before resetBookSearch and the book can touch it, and it is put
// back before rebuild(), so the list is filtered with the page's own values again.
void ForeignIssuedPage::invoiceBook() {
  Session& s = session();
  SharedValues& v = s.values();
  const PageSelection kept = takePageSelection(v);
  resetBookSearch(s);
  s.data().select("odfa");
  frame().links().open(screen::kIssuedBook, s, frame().host());
  // The book's conditions leave their own block, VAT kind and centre mask behind.
  restorePageSelection(v, kept);
  rebuild();
}

// The end of the table is refused first, because key, number and subject are read from the current
// row. The key is passed without padding, and a number that does not convert to an integer is
// passed as 0.
void ForeignIssuedPage::journalRows() {
  Session& s = session();
  if (table().eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  journal::ui::open_u2vyde1(s, frame().host(), std::string(text::trim(table().text("vazkli"))),
                            table().number("porci").toInt64().value_or(0), table().text("predmet"),
                            journal::ui::journalLinksOf(frame().links()));
  s.data().select("odfa");
  grid()->refresh();
}

void ForeignIssuedPage::afterIssuing() {
  finishIssuing(session());
  rebuild();
}

// The right is tested here as well as on the button, because the method is public and can be
// called without it. A failed preparation still rebuilds the list, since the attempt may have
// touched the book; correctPrintable, in contrast, just returns the focus to the grid.
void ForeignIssuedPage::newPrintable() {
  Session& s = session();
  if (s.right() < kRightStart) return;
  const Preparation p = startNewInvoice(s, IssuingPage::Foreign);
  if (!p.ok) {
    zprava(s, p.message, true);
    rebuild();
    return;
  }
  // The preparation decides which form is opened; its name comes back in `p.form`.
  frame().links().open(q(p.form), s, frame().host());
  afterIssuing();
}

void ForeignIssuedPage::correctPrintable() {
  Session& s = session();
  const Preparation p = prepareCorrection(s, IssuingPage::Foreign);
  if (!p.ok) {
    zprava(s, p.message, true);
    grid()->setFocus();
    return;
  }
  frame().links().open(q(p.form), s, frame().host());
  afterIssuing();
  grid()->setFocus();
}

// The index from the header view is used directly as a position in kColumns, hidden column
// included.
void ForeignIssuedPage::headingClicked(int column) { orderByHeading(kColumns, column); }

}  // namespace obr::invoices::issued::ui
