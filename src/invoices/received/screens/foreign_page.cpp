/*
 * Builds the register tab for foreign received invoices over the firm's dofa table: a grid whose
 * cells can't be edited, two rows of buttons and the actions behind them. The constructor leaves
 * columns, computed amounts and button placement to RegisterPage and the helpers it shares with
 * the other tabs. The add, correct and view actions follow one path: make sure there is a row to
 * work on, put what the screen needs into the session's shared values or its arguments, open it,
 * then select dofa again and refresh the grid. The conditions search ends in the frame's filtr,
 * which turns the shared values into the table filter.
 */
#include "invoices/received/screens/foreign_page.h"

#include <QHeaderView>

#include "data/open.h"
#include "invoices/received/foreign_invoice.h"
#include "invoices/received/register_filter.h"
#include "invoices/received/register_rules.h"
#include "journal/screens/document_views.h"
#include "runtime/db/row.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::received::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

using Cell = RegisterCell;

// A null field marks a computed column, and registerAmount finds its formula by comparing the
// caption text. "Zbývá" must therefore keep its exact spelling; a caption registerAmount doesn't
// know gives a blank column. The last entry of a row, where there is one, is the order a click on
// the heading sets. "Číslo" has to stay at index 1, the position orderByHeading treats as the
// number column for this table too.
const RegisterColumn kColumns[] = {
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
    {"Druh DPH", "dphrozli", 45},
    {"Dod.učet", "doduc", 120},
    {"Kons.symbol", "kons", 40},
    {"Přikaz k ú.", "pu", 30},  // the payment-order flag, as tab 1 shows it
    {"Způsob platby", "zpupla", 40},
    {"Měna", "mena", 40},
    {"kurz", "kurz", 60},
    {"Uhrazeno v měně", "menjizuhr", 85},
    {"Osvobozeno", "castka", 85},
    {"Částka základní", "castka23", 85},
    {"Částka snížená", "castka5", 85},
    {"Sazba základní", "dandph23", 80},
    {"Sazba snížená", "dandph5", 80},
    {"JCDvazkli", "jcdvazkli", 120},
    {"Vazkli", "vazkli", 120},
    {"Posl změna-JMÉNO", "jmeno", 90},
    {" a ČAS", "kdy", 120},
    {"JCDozn.", "jcdozn", 60},
    {"CLO", "dclo", 80},
    {"JCD zakl.", "cast23jcd", 80},
    {"JCD sníž.", "cast5jcd", 80},
    {"Poznámka", "poznamka", 120},
};

}  // namespace

ForeignPage::ForeignPage(a17fakt& frame, QWidget* parent)
    : RegisterPage(frame, 3, data::firmTable(frame.session(), "dofa"), parent) {
  Session& s = frame.session();
  auto* grid = new obgrid(table(), this, "obgrid1");
  // The remainder is the total less what is paid, the second reduced band
  // included as in the total (left out, an invoice in that band showed less
  // owed than it is).
  fields_ = addRegisterColumns(*grid, kColumns, s.values(), false,
                               [](std::string_view caption) { return registerAmount(caption, 3); });
  // fields_ holds one entry per row of kColumns, with an empty string for computed columns, so the
  // same index serves the table, fields_ and the grid. The customs fields are only hidden here:
  // they stay in the grid, and the other column numbers don't shift.
  for (int col = 0; col < static_cast<int>(std::size(kColumns)); ++col) {
    const std::string_view f = fields_[col];
    if (f == "jcdvazkli" || f == "jcdozn" || f == "dclo" || f == "cast23jcd" || f == "cast5jcd")
      grid->setColumnHidden(col, true);
  }
  connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &ForeignPage::headingClicked);
  setGrid(grid);

  auto* add = addButton(new buttonappend(s, this, "Buttonappend1"), 0, QStringLiteral("&Přidat"));
  add->setAction([this] { addForeign(); });
  needsScreen(add, screen::kForeignEntry);
  auto* edit = addButton(new buttonedit(s, this, "Buttonedit1"), 0, QStringLiteral("&Oprava"));
  edit->setAction([this] { correctForeign(); });
  needsScreen(edit, screen::kForeignCorrection);
  // The earlier edition's pair: no user reaches it, whatever the element security grants.
  auto* addEarlier = addButton(new buttonappend(s, this, "Buttonappend2"), 0, QStringLiteral("Přidat "),
                               QStringLiteral("Přidání nového záznamu - pouze blok 2"));
  addEarlier->setAction([this] { addEarlierForeign(); });
  auto* editEarlier = addButton(new buttonedit(s, this, "Buttonedit2"), 0, QStringLiteral("Oprava "),
                                QStringLiteral("Oprava existujícího záznamu - blok 2"));
  editEarlier->setAction([this] { correctEarlierForeign(); });
  for (QPushButton* b : {static_cast<QPushButton*>(addEarlier), static_cast<QPushButton*>(editEarlier)}) {
    b->setEnabled(false);
    b->setVisible(false);
  }
  auto* del = addButton(new buttonzrus(s, this, "Buttonzrus1"), 0, QStringLiteral("&Zrušit"));
  // The base class asks whether the journal rows should go as well, once the invoice itself is
  // deleted.
  del->setAction([this] { removeWithJournalRows(); });
  auto* find = addButton(new buttonhledej(s, this, "Buttonhledej1"), 0, QStringLiteral("&Hledat"));
  find->setAction([this] { search(); });
  needsScreen(find, screen::kConditions);
  auto* book = addButton(new button(this, "Button2"), 0, QStringLiteral("h&Ledat podrobně"));
  connect(book, &QPushButton::clicked, this, &ForeignPage::detailedSearch);
  needsScreen(book, screen::kBook);
  auto* journal = addButton(new button(this, "Button3"), 0, QStringLiteral("&Deník"),
                            QStringLiteral("Ukáže z deníku všechny zápisy o faktuře"));
  connect(journal, &QPushButton::clicked, this, &ForeignPage::journalRows);
  auto* allocation = addButton(new button(this, "Button4"), 0, QStringLiteral("&Rozúčtovat"));
  connect(allocation, &QPushButton::clicked, this, &ForeignPage::allocationRows);
  addButton(new buttonexport(s, this, "Buttonexport1"), 0, QStringLiteral("E&xport"));

  auto* balance = addButton(new button(this, "Button1"), 1, QStringLiteral("&Stav účtu"),
                            QStringLiteral("Stav účtu k datumu zvoleného záznamu"));
  // Inside the constructor the plain name frame is the parameter, which this lambda doesn't
  // capture; this->frame() reaches the accessor, which still works when the click comes later.
  connect(balance, &QPushButton::clicked, this,
          [this] { this->frame().links().open(screen::kBalance, session(), this->frame().host()); });
  needsScreen(balance, screen::kBalance);
  auto* revalue = addButton(new button(this, "Buttontisk2"), 1, QStringLiteral("Přepočet dle kurzu"));
  connect(revalue, &QPushButton::clicked, this, &ForeignPage::revalueAtRate);
  // The right is applied before needsScreen, which only ever disables. The other way round, a user
  // with enough right would get the button enabled although no revaluation screen is linked.
  revalue->setEnabled(s.right() >= kRevaluationRight);
  needsScreen(revalue, screen::kRevaluation);
  auto* importFiles = addButton(new button(this, "Button5"), 1, QStringLiteral("&Import"));
  connect(importFiles, &QPushButton::clicked, this, [this] { openTransfer(false); });
  needsScreen(importFiles, screen::kTransfer);
}

// The new row is appended before the entry screen opens, so the screen works on an invoice that
// already stands in the table, and the first refresh shows it in the grid behind. The current
// filter goes along to appendForeignInvoice. The opened screen may leave another table selected,
// hence the select afterwards.
void ForeignPage::addForeign() {
  Session& s = session();
  appendForeignInvoice(s, table(), table().filter());
  grid()->refresh();
  frame().links().open(screen::kForeignEntry, s, frame().host());
  s.data().select("dofa");
  grid()->refresh();
}

void ForeignPage::correctForeign() {
  Session& s = session();
  if (table().eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  SharedValues& v = s.values();
  // QPRIDEJ false and the document kind "DZ" are set before the screen opens, along with the VAT
  // code of the current row; the domestic correction passes "FD" in the same place.
  v.set("QPRIDEJ", false);
  v.set("Qdruhdokl", std::string("DZ"));
  v.set("Qdphroz", table().text("dphrozli"));
  frame().links().open(screen::kForeignCorrection, s, frame().host());
  s.data().select("dofa");
  grid()->refresh();
  grid()->setFocus();
}

void ForeignPage::addEarlierForeign() {
  Session& s = session();
  // A false result means nothing to enter into: the user gets the message and neither the grid nor
  // the screen is touched.
  if (!appendEarlierForeignInvoice(s, table(), table().filter())) {
    zprava(s, kNoEarlierForeignBlock);
    return;
  }
  grid()->refresh();
  frame().links().open(screen::kEarlierForeignEntry, s, frame().host());
  s.data().select("dofa");
  grid()->refresh();
}

void ForeignPage::correctEarlierForeign() {
  Session& s = session();
  if (table().eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  // Has to succeed before the screen opens; on false the message is shown and the row stays as the
  // current one.
  if (!prepareEarlierForeignEdit(s, table())) {
    zprava(s, kNoEarlierForeignBlock);
    return;
  }
  frame().links().open(screen::kEarlierForeignEntry, s, frame().host());
  s.data().select("dofa");
  grid()->refresh();
  grid()->setFocus();
}

// The values are preset before the conditions screen opens: an empty start date and today as the
// end. composeSearch must run after it closes, because it works from what the user left in the
// shared values, and before filtr, which builds the table filter from them.
void ForeignPage::search() {
  Session& s = session();
  SharedValues& v = s.values();
  // The other conditions keep what the last search of the tab left.
  v.set("Qf3", std::string());
  v.set("datod", Date());
  v.set("datdo", s.today());
  frame().links().open(screen::kConditions, s, frame().host());
  s.data().select("dofa");
  composeSearch(v, SearchKind::Foreign);
  // The position is read before filtr changes the filter. If the search doesn't narrow the list,
  // there was a current row and go finds it again, the user stays on that invoice; in the
  // remaining cases the list starts at its top. The conditions are tested in that order, so go is
  // tried only when staying is wanted.
  const std::int64_t at = table().recno();
  const bool had = !table().eof();
  frame().filtr();
  if (searchNarrows(v) || !had || !table().go(at)) table().goTop();
  grid()->refresh();
  grid()->setFocus();
}

// Zeroes the amount values and blanks the text conditions before the book screen opens, so nothing
// carries over from an earlier detailed search. On return the whole form is refreshed, not just
// this grid.
void ForeignPage::detailedSearch() {
  Session& s = session();
  SharedValues& v = s.values();
  for (const char* n : {"CELKFA", "DLUZI", "KEDNESKU", "KE31", "KE90", "KE365", "PRES365", "cnezapl"}) v.set(n, 0);
  table().goBottom();
  v.set("Qbezdiakr", false);
  v.set("Qpozicne", false);
  for (const char* n : {"Qvarsy", "Qretez", "Qciucd", "Qtext", "Qstredi", "Qstre", "Qmena"}) v.set(n, std::string());
  v.set("datod", Date());
  v.set("datdo", s.today());
  v.set("Qdatum", s.today());
  v.set("Qporci", 0);
  v.set("Qblstrfil", std::string("zpupla='U'"));
  frame().links().open(screen::kBook, s, frame().host());
  s.data().select("dofa");
  frame().refreshForm();
}

void ForeignPage::journalRows() {
  Session& s = session();
  if (table().eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  // The key comes from journalKeyOf rather than straight from vazkli as in allocationRows, since a
  // customs record has to lead to the rows of the invoice it belongs to. A number that doesn't
  // convert to an integer is passed as 0.
  journal::ui::open_u2vyde1(s, frame().host(), journalKeyOf(table()), table().number("porci").toInt64().value_or(0),
                            table().text("predmet"), journal::ui::journalLinksOf(frame().links()));
  s.data().select("dofa");
  grid()->refresh();
}

void ForeignPage::allocationRows() {
  Session& s = session();
  if (table().eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  // Uses the row's own vazkli with the padding trimmed off, together with the document number and
  // subject.
  journal::ui::open_u2vydek(s, frame().host(), trimmed(table().text("vazkli")),
                            table().number("porci").toInt64().value_or(0), table().text("predmet"),
                            journal::ui::journalLinksOf(frame().links()));
  s.data().select("dofa");
  grid()->refresh();
}

// Passes this tab's own table, because the column index means nothing without the layout it was
// clicked in.
void ForeignPage::headingClicked(int column) { orderByHeading(kColumns, column); }

}  // namespace obr::invoices::received::ui
