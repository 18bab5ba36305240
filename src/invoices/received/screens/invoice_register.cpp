/*
 * Runs the invoice register: a frame with up to four tabs, the part its pages share, and the page
 * for domestic and EU received invoices. The session's shared values carry the state: page
 * controls and search screens write conditions there, filtr composes the active table's filter
 * from them and then sets the controls of the pages to match. Changing tabs goes through showTab,
 * which deactivates the old page, switches the widget and activates the new one. Screens are
 * reached by name through RegisterLinks, and a button whose screen has no link is disabled. The
 * frame is constructed first and needs init before a tab is active.
 */
#include "invoices/received/screens/invoice_register.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "assets/screens/asset_card.h"
#include "data/open.h"
#include "invoices/received/invoice_copy.h"
#include "invoices/received/new_invoice.h"
#include "invoices/received/register_filter.h"
#include "invoices/received/register_rules.h"
#include "invoices/received/screens/conditions_dialog.h"
#include "invoices/received/screens/correction_form.h"
#include "invoices/received/screens/entry_form.h"
#include "invoices/received/screens/eu_entry_form.h"
#include "invoices/received/screens/foreign_correction.h"
#include "invoices/received/screens/customs_lists.h"
#include "invoices/received/screens/foreign_page.h"
#include "invoices/received/screens/revaluation_dialog.h"
#include "invoices/received/foreign_invoice.h"
#include "codelists/screens/codelist_screen.h"
#include "journal/screens/balance_dialogs.h"
#include "journal/screens/journal_screen.h"
#include "journal/screens/document_views.h"
#include "journal/screens/entry_forms.h"
#include "runtime/conversions.h"
#include "runtime/dialogs.h"
#include "runtime/link_key.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/stamps.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"
#include "vat/screens/reverse_charge_popup.h"

namespace obr::invoices::received::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// An invoice counts as paid as soon as it has a payment date, whatever amount is recorded in
// jizuhr.
bool paid(const db::Row& r) { return !r.date(r.structure().require("datzapl")).isEmpty(); }

// The tab's "Celkem": the bands, with the rounding on tab 1 and the duty on tab 3.
Decimal totalOf(const db::Row& r, int tab) {
  // With castka 50, castka23 1000 and dandph23 210 and the other bands zero, the total is 1260. A
  // zaokfa of 0.40 makes it 1260.40 on tab 1 only, and a dclo of 40 makes it 1300 on tab 3 only.
  Decimal t = sumOf(r, {"castka", "castkan", "castka5", "castka23", "dandphn", "dandph5", "dandph23"});
  if (tab == 1) t += sumOf(r, {"zaokfa"});
  if (tab == 3) t += sumOf(r, {"dclo"});
  return t;
}

using Cell = RegisterCell;
using Column = RegisterColumn;

// The columns of the received tab. Rows with a null field are computed by caption through
// registerAmount, so their captions must match its comparisons letter for letter. Cell::Stamped
// marks the cells whose change is stored at once with login and time. A row without an order name
// ignores clicks on its heading.
const Column kColumns[] = {
    {"Blok", "blok", 35, Cell::ReadOnly, "blok"},
    {"Číslo", "porci", 55, Cell::ReadOnly, "porci"},
    {"Přijato", "datvy", 75, Cell::ReadOnly, "datvy"},
    {"Předmět", "predmet", 180, Cell::Editable, "predmet"},
    {"Celkem", nullptr, 90, Cell::ReadOnly, "castka"},
    {"Zbývá", nullptr, 90},
    {"Celk.v měně", nullptr, 85},
    {"Zbývá v měně", nullptr, 85},
    {"Datum DPH", "datum", 75, Cell::ReadOnly, "datum"},
    {"Zaplacení", "datzapl", 75, Cell::ReadOnly, "datzapl"},
    {"Splatnost", "datspl", 75, Cell::ReadOnly, "datspl"},
    {"Uhrazeno", "jizuhr", 85, Cell::ReadOnly, "jizuhr"},
    {"Měna", "mena", 40},
    {"Kurz", "kurz", 60},
    {"Částka základní", "castka23", 85},
    {"Částka snížená", "castka5", 85},
    {"Částka ", "castkan", 85},  // the second reduced rate's name follows
    {"Osvobozeno", "castka", 85},
    {"DPH základní", "dandph23", 80},
    {"DPH snížená", "dandph5", 80},
    {"DPH ", "dandphn", 80},
    {"Středisko", "stredisko", 50, Cell::ReadOnly, "stredisko"},
    {"Var.symbol", "vars", 80},
    {"Druh DPH", "dphrozli", 45},
    {"Kód PDP", "dphroz3", 45},
    {"Dod.učet", "doduc", 120},
    {"KS", "kons", 40},
    {"PÚ", "pu", 30},
    {"Způsob platby", "zpupla", 40},
    {"Uvolnit platbu", "datuvol", 75},
    {"Dodavatel", "dodal", 55},
    {"Krátit", "kratit", 35},
    {"Posl.změna-JMÉNO", "jmeno", 90, Cell::Editable},
    {" a ČAS", "kdy", 120, Cell::Editable},
    {"Stát", "kstatu", 35, Cell::Stamped},
    {"DIČ", "dic", 90, Cell::Stamped},
    {"Evid.č.dokladu", "evidcislo", 120, Cell::Stamped},
    {"Datum do KH", "datkh", 75, Cell::Stamped},
    {"Poznámka", "poznamka", 120, Cell::Editable},
};
// These are positions in kColumns and must move with it when a column is inserted before them.
// kNumberColumn is also applied to the foreign tab's table, so both layouts need the number at
// index 1.
constexpr int kNumberColumn = 1;
constexpr int kTotalColumn = 4;

}  // namespace

// A field the table doesn't have counts as zero. That lets one list of names serve tables with
// different structures, such as one without the second reduced band.
Decimal sumOf(const db::Row& r, std::initializer_list<const char*> names) {
  Decimal sum;
  for (const char* n : names)
    if (const int f = r.structure().indexOf(n); f >= 0) sum += r.number(f);
  return sum;
}

// The amount becomes a formatted value with two decimals, so a computed column can show either an
// amount or an empty string.
db::Value registerMoney(const Decimal& d) { return db::Value(d.format(2, false)); }

std::span<const RegisterColumn> receivedColumns() { return kColumns; }

// Picks the formula of a computed column by its caption and returns it for the grid to run on each
// row. Tabs 1 and 2 are domestic and show nothing owed as a blank cell; tabs 3 and 4 show it as
// zero. The tab number is captured by value because the formula is run after this function has
// returned.
TableModel::Expression registerAmount(std::string_view caption, int tab) {
  const bool domestic = tab <= 2;
  if (caption == "Celkem") return [tab](const db::Row& r) { return registerMoney(totalOf(r, tab)); };
  if (caption == "Zbývá")
    return [tab, domestic](const db::Row& r) {
      if (paid(r)) return domestic ? db::Value(std::string()) : registerMoney(Decimal(0));
      // The part already paid is taken off the tab's own total: 1260 with 260 in jizuhr leaves
      // 1000. An overpaid invoice without a payment date shows a negative amount.
      return registerMoney(totalOf(r, tab) - sumOf(r, {"jizuhr"}));
    };
  if (caption == "Celk.v měně" || caption == "Celk. v měně")
    return [](const db::Row& r) {
      const Decimal m = sumOf(r, {"mencastka"});
      return m.isZero() ? db::Value(std::string()) : registerMoney(m);
    };
  if (caption == "Zbývá v měně")
    return [tab, domestic](const db::Row& r) {
      const Decimal m = sumOf(r, {"mencastka"});
      if (domestic) {
        // An invoice without a currency amount stays blank on tab 1. On tab 2 only the payment
        // date blanks the cell, so an unpaid invoice with no currency amount shows 0 less
        // menjizuhr.
        if (paid(r) || (tab == 1 && m.isZero())) return db::Value(std::string());
        return registerMoney(m - sumOf(r, {"menjizuhr"}));
      }
      return registerMoney(paid(r) ? Decimal(0) : m - sumOf(r, {"menjizuhr"}));
    };
  // An unknown caption gives an empty column, not an error, so a misspelt caption in a column
  // table shows up only as blank cells.
  return [](const db::Row&) { return db::Value(std::string()); };
}

// Adds the columns to the grid in the order of the table and returns their field names in the same
// order. The computed callback is asked only for columns without a field. The callers use the
// returned list by column index, so it must stay one entry per column.
std::vector<std::string> addRegisterColumns(
    obgrid& grid, std::span<const RegisterColumn> columns, const SharedValues& v, bool editable,
    const std::function<TableModel::Expression(std::string_view caption)>& computed) {
  // A QsazbaN of 99 switches the second reduced band off: its two columns are still added, then
  // hidden, so that column positions are the same either way.
  const bool secondBand = v.number("QsazbaN") != Decimal(99);
  std::vector<std::string> fields;
  for (const RegisterColumn& c : columns) {
    QString caption = QString::fromUtf8(c.caption);
    const std::string field = c.field ? c.field : "";
    const bool secondBandColumn = field == "castkan" || field == "dandphn";
    if (secondBandColumn) caption += q(trimmed(v.text("QnazsazbyN")));
    const int col = c.field ? grid.addColumn(caption, c.field, c.width)
                            : grid.addColumn(caption, computed(c.caption), c.width);
    // Both conditions must hold: with editable false even Editable and Stamped cells are locked,
    // and ReadOnly cells stay locked for everyone.
    grid.setColumnEditable(col, editable && c.cell != RegisterCell::ReadOnly);
    if (secondBandColumn && !secondBand) grid.setColumnHidden(col, true);
    fields.push_back(field);
  }
  return fields;
}

// Builds the table of screens the register can open, each under its name. A caller may supply its
// own opener for the code lists; without one the standard code-list screen is used. Forms that
// open further screens receive a fresh set of the same links.
RegisterLinks programRegisterLinks(obr::ui::ScreenLinks::Opener codeLists) {
  if (!codeLists) {
    codeLists = [](Session& s, ScreenHost& host) {
      codelists::ui::u17cisel form(s, host, obr::ui::ScreenLinks());
      return host.open(form);
    };
  }
  RegisterLinks links;
  links.add(screen::kConditions, open_u2pdmfap);
  links.add(screen::kBalance, journal::ui::open_u2ucdat);
  // The forms get these links in turn.
  auto withLinks = [&codeLists](auto makeAndOpen) {
    // The links for the opened form are built inside the returned lambda, that is, when the screen
    // is opened. Building them here would make programRegisterLinks call itself without end.
    // codeLists is copied into the lambda because the outer reference ends with this function.
    return [codeLists, makeAndOpen](Session& s, ScreenHost& host) {
      return makeAndOpen(s, host, programRegisterLinks(codeLists));
    };
  };
  // The next document is numbered over what the calling list shows.
  links.add(screen::kEntry, withLinks([](Session& s, ScreenHost& host, RegisterLinks l) {
              a17fap form(s, host, data::firmTable(s, "dofa").filter(), std::move(l));
              return host.open(form);
            }));
  links.add(screen::kCorrection, withLinks([](Session& s, ScreenHost& host, RegisterLinks l) {
              au2fapo form(s, host, std::move(l));
              return host.open(form);
            }));
  links.add(screen::kEuEntry, withLinks([](Session& s, ScreenHost& host, RegisterLinks l) {
              a17fape form(s, host, data::firmTable(s, "dofa").filter(), std::move(l));
              return host.open(form);
            }));
  links.add(screen::kEuCorrection, withLinks([](Session& s, ScreenHost& host, RegisterLinks l) {
              a17fapeo form(s, host, std::move(l));
              return host.open(form);
            }));
  links.add(screen::kForeignEntry, withLinks([](Session& s, ScreenHost& host, RegisterLinks l) {
              a17fapz form(s, host, data::firmTable(s, "dofa").filter(), std::move(l));
              return host.open(form);
            }));
  links.add(screen::kForeignCorrection, withLinks([](Session& s, ScreenHost& host, RegisterLinks l) {
              au2fapz form(s, host, std::move(l));
              return host.open(form);
            }));
  // Every tab revalues the book it lists.
  links.add(screen::kRevaluation, open_u2pdmku);
  // The customs-declaration lists, for whichever screen ties the records.
  links.add(screen::kCustomsOfInvoice, open_u2vyjcd);
  links.add(screen::kInvoicesOfCustoms, open_u2vyjcdp);
  links.add(screen::kJournalEntry, journal::ui::open_u2dezap2);
  // The entry forms open the new asset card after saving an invoice of an asset account.
  links.add(screen::kAssetCard, assets::ui::open_u2himp);
  // Saving a reverse-charge document asks for its details.
  links.add(screen::kReverseCharge, vat::ui::open_pdp);
  // The entry and the correction show the journal and add a missing account.
  links.add(screen::kJournal, [codeLists](Session& s, ScreenHost& host) {
    // The journal screen gets the journal's own links, not these, but with the same code-list
    // opener.
    journal::ui::u2denik form(s, host, journal::ui::programJournalLinks(codeLists));
    return host.open(form);
  });
  // This stays the last use of codeLists: the lambdas above take copies of it, and once moved from
  // it would have nothing left to copy.
  links.add(screen::kCodeLists, std::move(codeLists));
  return links;
}

// Maps tab numbers to the functions that make their pages. Tabs 2 and 4 have no entry, so the
// frame puts a disabled placeholder tab in their place.
RegisterPages programRegisterPages() {
  RegisterPages pages;
  pages[1] = [](a17fakt& frame, int, QWidget* parent) -> RegisterPage* { return new ReceivedPage(frame, parent); };
  // The frame makes tab 3 only with `Qfakt2`.
  pages[3] = [](a17fakt& frame, int, QWidget* parent) -> RegisterPage* { return new ForeignPage(frame, parent); };
  return pages;
}

// ---- the page's shared part -----------------------------------------------------------------

RegisterPage::RegisterPage(a17fakt& frame, int tab, db::Table& table, QWidget* parent)
    : QWidget(parent), frame_(frame), tab_(tab), table_(table) {
  Session& s = frame.session();
  layout_ = new QVBoxLayout(this);
  auto* filters = new QHBoxLayout;
  blockBox_ = new obcheck(this, "obcheck1", QStringLiteral("Blok"));
  blockList_ = new obcombo(data::firmTable(s, "bloky"), this, "bloky1");
  blockList_->addColumn("blok");
  blockList_->addColumn("nazblok");
  blockList_->addColumn("stredisko");
  centreBox_ = new obcheck(this, "obcheck2", QStringLiteral("Středisko"));
  centreList_ = new obcombo(data::firmTable(s, "stredi"), this, "strediska1");
  centreList_->addColumn("stredisko");
  centreList_->addColumn("nazev");
  centreList_->setTypedText(true);
  if (data::customerNumber(s) == kCustomerKruv) centreList_->setMaxVisibleItems(20);
  vatBox_ = new obcheck(this, "obcheck3", QStringLiteral("Rozlišení DPH"));
  vatList_ = new obcombo(data::firmTable(s, "dphroz2"), this, "obcombo2");
  vatList_->addColumn("dphroz1");
  vatList_->addColumn("dpopis");
  vatList_->addColumn("radek");
  for (QWidget* w : std::initializer_list<QWidget*>{blockBox_, blockList_, centreBox_, centreList_, vatBox_, vatList_})
    filters->addWidget(w);
  filters->addStretch();
  layout_->addLayout(filters);
  // The boxes are connected through clicked, which Qt sends for the user's action but not for
  // setChecked. filtr ticks and unticks these boxes itself, and with a signal that follows each
  // change of state it would call itself through the handlers.
  connect(blockBox_, &QCheckBox::clicked, this, &RegisterPage::blockBoxToggled);
  connect(blockList_, &obcombo::chosen, this, &RegisterPage::blockLeft);
  connect(centreBox_, &QCheckBox::clicked, this, &RegisterPage::centreBoxToggled);
  connect(centreList_, &obcombo::chosen, this, &RegisterPage::centreLeft);
  connect(vatBox_, &QCheckBox::clicked, this, &RegisterPage::vatBoxToggled);
  connect(vatList_, &obcombo::chosen, this, &RegisterPage::vatLeft);
  // The button rows are created here but join the page layout only in setGrid, which is what puts
  // them below the grid.
  row1_ = new QHBoxLayout;
  row2_ = new QHBoxLayout;
}

Session& RegisterPage::session() const { return frame_.session(); }

// Must be called once, before buttons are added: the stretch goes into each row first, so buttons
// added later line up at the right edge. Until then grid() is null, which is why the shared
// handlers test it.
void RegisterPage::setGrid(obgrid* grid) {
  grid_ = grid;
  layout_->addWidget(grid, 1);
  row1_->addStretch();
  row2_->addStretch();
  layout_->addLayout(row1_);
  layout_->addLayout(row2_);
}

// An empty caption or tooltip leaves what the button already has. Row 0 is the upper row; any
// other number means the lower one. The button is also kept in buttons_, where buttonNamed looks
// for it.
void RegisterPage::placeButton(QPushButton* b, int row, const QString& caption, const QString& tooltip) {
  if (!caption.isEmpty()) b->setText(caption);
  if (!tooltip.isEmpty()) b->setToolTip(tooltip);
  (row == 0 ? row1_ : row2_)->addWidget(b);
  buttons_.push_back(b);
}

// Columns without an order name, and indexes outside the table, are ignored. Ordering by document
// number also moves to the first gap in the numbering instead of staying on the current row.
void RegisterPage::orderByHeading(std::span<const RegisterColumn> columns, int column) {
  if (column < 0 || column >= static_cast<int>(columns.size()) || !columns[column].order) return;
  table().setOrder(columns[column].order);
  if (column == kNumberColumn) goToFirstGap(table());
  grid()->refresh();
}

// Only ever disables, and never turns a button on. Call it after any setEnabled that depends on
// the user's right, or that call would override it.
void RegisterPage::needsScreen(QPushButton* b, const QString& screenName) {
  if (frame_.links().has(screenName)) return;
  b->setEnabled(false);
  b->setToolTip(kNotReady);
}

// Returns the first button with that object name, or null if there is none.
QPushButton* RegisterPage::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// Shows the journal rows of the current invoice and returns to the same place. Order and record
// number are saved because the journal screen works in the same session; the order is put back
// before the record number, so the invoice shown before is the current one when the grid
// refreshes.
void RegisterPage::showJournalRows(const char* alias) {
  Session& s = session();
  if (table().eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  const std::string order = table().order();
  const std::int64_t at = table().recno();
  journal::ui::open_u2vyde1(s, frame().host(), trimmed(table().text("vazkli")),
                            table().number("porci").toInt64().value_or(0), table().text("predmet"),
                            journal::ui::journalLinksOf(frame().links()));
  s.data().select(alias);
  table().setOrder(order);
  table().go(at);
  grid()->refresh();
}

// Stores a changed row as soon as the model reports the change, provided that one of the changed
// fields is accepted by the stamped callback. Changes to other cells are left unsaved here. The
// connection is tied to the page, so it ends with it.
void RegisterPage::stampEditedCells(obgrid* grid, const char* alias, std::function<bool(int field)> stamped) {
  connect(&grid->tableModel(), &QAbstractItemModel::dataChanged, this, [this, alias, stamped = std::move(stamped)] {
    Session& s = session();
    // The signal may also arrive with no current row or with nothing changed in it, and then there
    // is nothing to stamp.
    if (table().eof() || !table().rowChanged()) return;
    bool any = false;
    for (int f : table().changedFields())
      if (stamped(f)) any = true;
    if (!any) return;
    table().set("jmeno", db::Value(s.values().text("qloginjm")));
    table().set("kdy", db::Value(s.now()));
    // TUPDATE is given no table, so the page's table is selected just before it.
    s.data().select(alias);
    TUPDATE(s, 1);
  });
}

// Ticking only brings up the block lists, and nothing is filtered until a block is chosen.
// Unticking empties the block, filters again and goes to the top.
void RegisterPage::blockBoxToggled(bool on) {
  if (on) {
    frame_.showBlockLists(true);
    return;
  }
  session().values().set("Qblok", std::string(" "));
  frame_.showBlockLists(false);
  session().data().select(table_.alias());
  frame_.filtr();
  table_.goTop();
  if (grid_) grid_->refresh();
}

// Takes over the block chosen in the list. On tabs 1 and 2 a block beginning with 2, say "2A", is
// turned into an empty one. The frame remembers the block per tab, apart from Qblok, which holds
// only the active tab's.
void RegisterPage::blockLeft() {
  SharedValues& v = session().values();
  std::string block = trimmed(blockList_->value().toStdString());
  // The received and issued tabs never list foreign invoices.
  if (block.substr(0, 1) == "2" && tab_ != 3 && tab_ != 4) block.clear();
  v.set("Qblok", block);
  frame_.rememberedBlock(tab_) = block;
  frame_.filtr();
  if (grid_) grid_->refresh();
}

// From tab 3 on the centre lists of every page are shown or hidden; on the first two tabs only
// theirs are.
void RegisterPage::centreBoxToggled(bool on) {
  if (on) {
    frame_.showCentreLists(true, tab_ >= 3);
    return;
  }
  frame_.showCentreLists(false, tab_ >= 3);
  session().values().set("Qstre", std::string());
  session().data().select(table_.alias());
  frame_.filtr();
  if (grid_) grid_->refresh();
}

// The centre always goes to Qstre. Qstrefil gets it only when it is a star pattern and is emptied
// otherwise, so an earlier pattern can't outlive the choice of a plain centre.
void RegisterPage::centreLeft() {
  SharedValues& v = session().values();
  const std::string centre = trimmed(centreList_->value().toStdString());
  v.set("Qstre", centre);
  v.set("Qstrefil", isStarPattern(centre) ? centre : std::string());
  frame_.filtr();
  if (grid_) grid_->refresh();
}

void RegisterPage::vatBoxToggled(bool on) {
  frame_.showVatLists(on);
  if (!on) session().values().set("Qdphroz", std::string());
  // The condition reads the emptied value: a redraw lifts it.
  if (grid_) grid_->refresh();
}

// An empty choice ends up as an empty Qdphroz, the same value that unticking the box sets.
void RegisterPage::vatLeft() {
  session().values().set("Qdphroz", trimmed(vatList_->value().toStdString()));
  frame_.filtr();
  if (grid_) grid_->refresh();
}

// ---- the frame --------------------------------------------------------------------------------

a17fakt::a17fakt(Session& session, ScreenHost& host, RegisterLinks links, RegisterPages pages, QWidget* parent)
    : a17fakt(session, host, QStringLiteral("a17fakt"), std::move(links), std::move(pages), parent) {}

// Builds the tabs and their pages but activates none; init does that. A tab without a maker in
// pages gets a label in place of the page and is disabled, and page() returns null for it.
a17fakt::a17fakt(Session& session, ScreenHost& host, const QString& name, RegisterLinks links, RegisterPages pages,
                 QWidget* parent)
    : formular(session, host, name, parent), links_(std::move(links)) {
  // Scans are opened through this function object and not by a direct call, so scanViewer()
  // decides what opens them.
  viewer_ = [](const std::filesystem::path& p, shell::Origin o, const shell::OpenRules& r) {
    return obr::screens::shellOpen(p, o, r);
  };
  auto* layout = new QVBoxLayout(this);
  tabs_ = new zalozky(this, "Zalozky1");
  layout->addWidget(tabs_, 1);
  const bool foreign = session.values().logical("Qfakt2");
  static const char* kCaptions[] = {"Při&jaté faktury tuzemské + EU", "Vys&tavené faktury tuzemské + EU",
                                    "Při&jaté fakt. zahraniční", "Vys&tavené fakt. zahraniční "};
  // Tabs 3 and 4 exist only when Qfakt2 is set. Code that goes over fixed tab numbers therefore
  // has to check page() for null.
  for (int tab = 1; tab <= (foreign ? 4 : 2); ++tab) {
    const QString name = QStringLiteral("Page%1").arg(tab);
    QWidget* holder = tabs_->addPage(name, QString::fromUtf8(kCaptions[tab - 1]));
    // Tab numbers start at 1 and widget indexes at 0, so the two are kept apart and translated
    // through indexOfTab_.
    indexOfTab_[tab] = tabs_->indexOf(holder);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    if (auto it = pages.find(tab); it != pages.end()) {
      RegisterPage* p = it->second(*this, tab, holder);
      holderLayout->addWidget(p);
      pages_[tab] = p;
    } else {
      holderLayout->addWidget(new QLabel(kNotReady, holder));
      tabs_->setTabEnabled(indexOfTab_[tab], false);
      tabs_->setTabToolTip(indexOfTab_[tab], kNotReady);
    }
  }
  // Connected after the tabs are added, because QTabWidget also reports a change when it receives
  // its first tab, and that must not activate a page before init has set the shared values.
  // switching_ holds back the signal that showTab causes itself.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (switching_) return;
    for (const auto& [tab, i] : indexOfTab_)
      if (i == index) showTab(tab);
  });
  auto* end = new buttonkonec(session, this, "Buttonkonec1");
  end->setAction([this] { finish(); });
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(end);
  layout->addLayout(bottom);
  resize(1100, 640);
}

// Null means either that the tab doesn't exist or that it holds only a placeholder.
RegisterPage* a17fakt::page(int tab) const {
  auto it = pages_.find(tab);
  return it == pages_.end() ? nullptr : it->second;
}

// Puts the register into its starting state: search values emptied, old filters lifted, boxes set,
// each tab given its starting block. showTab comes last, because activating a page composes a
// filter from these values.
void a17fakt::init() {
  SharedValues& v = session().values();
  setWindowTitle(QStringLiteral(" EVIDENCE FAKTUR") + QString(10, QLatin1Char(' ')) +
                 q(text::left(v.text("qfirma"), 30)));
  v.set("Qorder", std::string(" "));
  v.set("datod", Date());
  v.set("Qblok", std::string("  "));
  for (const char* name : {"Qstre", "Qblstrfil", "Qf3", "Qstrefil"}) v.set(name, std::string());
  v.set("Qcastka", 0);
  v.set("Qcastka1", 0);
  // Either table may not be open in this session, so find is tested before the filter is cleared.
  for (const char* alias : {"odfa", "dofa"})
    if (db::Table* t = session().data().find(alias)) t->clearFilter();
  for (auto& [tab, p] : pages_) {
    if (tab != 3 && tab != 4) p->blockBox()->setChecked(true);
    p->vatBox()->setChecked(false);
  }
  // Tabs 1 and 2 start on block 1, tabs 3 and 4 on block 2. activate copies the entry of its tab
  // into Qblok.
  blocks_ = {{1, "1"}, {2, "1"}, {3, "2"}, {4, "2"}};
  showTab(1);
}

// Does nothing for a tab without a page or for the one already active, so calling it again doesn't
// reset the search. The old page is deactivated while active_ still names it.
void a17fakt::showTab(int tab) {
  if (!page(tab) || tab == active_) return;
  if (active_) deactivate(active_);
  // setCurrentIndex emits currentChanged, whose handler would call showTab again before active_ is
  // updated; the flag makes it return at once.
  switching_ = true;
  tabs_->setCurrentIndex(indexOfTab_[tab]);
  switching_ = false;
  activate(tab);
}

// Prepares the shared values for the new tab and only then filters. active_ has to be set before
// filtr, which works on the active page and returns without doing anything if there is none.
void a17fakt::activate(int tab) {
  RegisterPage* p = page(tab);
  SharedValues& v = session().values();
  active_ = tab;
  p->vatList()->setVisible(false);
  p->vatList()->setEnabled(false);
  // The VAT condition isn't carried from tab to tab. It must be empty before filtr runs, or the
  // new tab would open narrowed by the choice made on the old one.
  v.set("Qdphroz", std::string());
  if (tab >= 3) v.set("Qorder", std::string(" "));
  v.set("Qblok", trimmed(blocks_[tab]));
  p->blockList()->setValue(q(trimmed(blocks_[tab])));
  session().data().select(p->table().alias());
  // With Qprcifak equal to 1 the table gets an empty order; otherwise it is ordered by document
  // number.
  const bool sequential = v.number("Qprcifak") == Decimal(1);
  p->table().setOrder(sequential ? "" : "porci");
  filtr();
  p->activated();
  if (p->grid()) {
    p->grid()->refresh();
    p->grid()->setFocus();
  }
}

// Clears the search values the tab leaves behind and hides its VAT list. It must run before
// activate, which sets the block and filter of the next tab.
void a17fakt::deactivate(int tab) {
  SharedValues& v = session().values();
  clearSearchValues(v);
  v.set("qdphroz", std::string());
  if (RegisterPage* p = page(tab)) {
    p->vatList()->setVisible(false);
    p->vatList()->setEnabled(false);
    p->deactivated();
  }
  // The issued tab keeps its centre for the next tab; the others forget it.
  if (tab != 2) v.set("qstre", std::string(5, ' '));
}

// Affects tabs 1 and 2 only. On tabs 3 and 4 the block is fixed, and filtr sets their lists
// separately.
void a17fakt::showBlockLists(bool on) {
  for (int tab : {1, 2})
    if (RegisterPage* p = page(tab)) {
      p->blockList()->setVisible(on);
      p->blockList()->setEnabled(on);
    }
}

// Without allTabs, pages above tab 2 are left as they are.
void a17fakt::showCentreLists(bool on, bool allTabs) {
  for (auto& [tab, p] : pages_) {
    if (!allTabs && tab > 2) continue;
    p->centreList()->setVisible(on);
    p->centreList()->setEnabled(on);
  }
}

void a17fakt::showVatLists(bool on) {
  for (auto& [tab, p] : pages_) {
    p->vatList()->setVisible(on);
    p->vatList()->setEnabled(on);
  }
}

// Rebuilds the active table's filter from the shared values, then brings the controls of the pages
// in line with it. Call it after each change to a condition. It neither moves to a row nor redraws
// the grid, so the callers do that themselves.
void a17fakt::filtr() {
  RegisterPage* active = page(active_);
  if (!active) return;
  SharedValues& v = session().values();
  db::Table& t = active->table();
  t.setFilter(composeFilter(v, t.structure(), active_));
  const FilterControls c = filterControls(v, active_);
  if (c.centreBoxesTouched) {
    // These calls don't run the box handlers, which listen to clicked only; otherwise filtr would
    // start again from inside itself.
    for (auto& [tab, p] : pages_) p->centreBox()->setChecked(c.centreTicked);
    showCentreLists(c.centreTicked, true);
  }
  for (int tab : {1, 2})
    if (RegisterPage* p = page(tab); p && !c.blockListsShown) p->blockBox()->setChecked(false);
  // Only the active page gets the tick, while an inactive one of the first two keeps its own; the
  // loop above unticks both when the lists are hidden.
  if (c.blockListsShown && active_ <= 2) active->blockBox()->setChecked(c.blockTicked);
  showBlockLists(c.blockListsShown);
  for (auto& [tab, p] : pages_) p->vatBox()->setChecked(c.vatTicked);
  showVatLists(c.vatTicked);
  // The foreign tabs show their block but don't let it be changed: the box is hidden, and the list
  // is visible and disabled. This comes after the shared calls so that it holds whatever they set.
  for (int tab : {3, 4})
    if (RegisterPage* p = page(tab)) {
      p->blockBox()->setVisible(false);
      p->blockBox()->setEnabled(false);
      p->blockList()->setVisible(true);
      p->blockList()->setEnabled(false);
    }
  // Qcheckdph follows the box on tab 1, whichever tab is active. If tab 1 has no page it is 0.
  const RegisterPage* first = page(1);
  v.set("Qcheckdph", first && first->vatBox()->isChecked() ? 1 : 0);
}

// Empties the search values before the form closes, so the next screen using the same shared
// values doesn't start with this register's conditions. The form always ends as Rejected, and the
// result says nothing about what was edited.
void a17fakt::finish() {
  SharedValues& v = session().values();
  clearSearchValues(v);
  v.set("Qf3", std::string());
  v.set("Qdatum", session().today());
  release(QDialog::Rejected);
}

// The form lives on the stack for as long as host.open runs, and its result is passed on to the
// caller.
int open_a17fakt(Session& s, ScreenHost& host) {
  a17fakt form(s, host);
  return host.open(form);
}

// ---- the received-invoice page --------------------------------------------------------------------

ReceivedPage::ReceivedPage(a17fakt& frame, QWidget* parent)
    : RegisterPage(frame, 1, data::firmTable(frame.session(), "dofa"), parent) {
  Session& s = frame.session();
  const SharedValues& v = s.values();
  auto* grid = new obgrid(table(), this, "obgrid1");
  // The user's right decides once, when the page is built, whether cells can be edited at all; the
  // column table then says which ones.
  fields_ = addRegisterColumns(*grid, kColumns, v, mayEditCells(s.right()),
                               [](std::string_view caption) { return registerAmount(caption, 1); });
  connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &ReceivedPage::headingClicked);
  connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { cellDoubleClicked(i.column()); });
  // A stamped cell left changed gets the login and time and is stored at once.
  stampEditedCells(grid, "dofa", [this](int f) {
    // Each Stamped column needs a field, because its name goes to indexOf unchecked. jmeno and kdy
    // are Editable and not Stamped, so the login and time written by the stamp never count as a
    // change that needs stamping.
    for (const Column& c : kColumns)
      if (c.cell == Cell::Stamped && table().structure().indexOf(c.field) == f) return true;
    return false;
  });
  setGrid(grid);

  auto* add = addButton(new buttonappend(s, this, "Buttonappend1"), 0, QStringLiteral("&Přidat"));
  add->setAction([this] { addDomestic(); });
  needsScreen(add, screen::kEntry);
  auto* edit = addButton(new buttonedit(s, this, "Buttonedit1"), 0, QStringLiteral("&Oprava"));
  edit->setAction([this] { correctDomestic(); });
  needsScreen(edit, screen::kCorrection);
  auto* del = addButton(new buttonzrus(s, this, "Buttonzrus1"), 0, QStringLiteral("&Zrušit"));
  del->setAction([this] { remove(); });
  auto* find = addButton(new buttonhledej(s, this, "Buttonhledej1"), 0, QStringLiteral("&Hledat"));
  find->setAction([this] { search(); });
  needsScreen(find, screen::kConditions);
  auto* book = addButton(new button(this, "Button2"), 0, QStringLiteral("h&Ledat podrobně"));
  // Inside the constructor frame is the parameter, so the lambda goes through this->frame(). The
  // book may change conditions, which is why the whole form is refreshed afterwards and not only
  // the grid.
  connect(book, &QPushButton::clicked, this, [this] {
    Session& session = this->frame().session();
    session.values().set("Qblstrfil", std::string("zpupla='U'"));
    this->frame().links().open(screen::kBook, session, this->frame().host());
    session.data().select("dofa");
    this->frame().refreshForm();
  });
  needsScreen(book, screen::kBook);
  auto* journal = addButton(new button(this, "Button3"), 0, QStringLiteral("&Deník"),
                            QStringLiteral("Ukáže z deníku všechny zápisy o faktuře"));
  connect(journal, &QPushButton::clicked, this, &ReceivedPage::journalRows);
  auto* copy = addButton(new button(this, "Button4"), 0, QStringLiteral("&Copy zápisu"));
  connect(copy, &QPushButton::clicked, this, &ReceivedPage::copyIntoNextMonth);
  copy->setEnabled(mayCopy(s.right()));
  auto* exp = addButton(new buttonexport(s, this, "Buttonexport1"), 0, QStringLiteral("E&xport"));
  (void)exp;

  auto* addEuButton = addButton(new buttonappend(s, this, "Buttonappend2"), 1, QStringLiteral("Přidat EU (blok &U)"));
  addEuButton->setAction([this] { addEu(); });
  needsScreen(addEuButton, screen::kEuEntry);
  auto* editEu = addButton(new buttonedit(s, this, "Buttonedit2"), 1, QStringLiteral("Oprava EU (&blok U)"));
  editEu->setAction([this] { correctEu(); });
  needsScreen(editEu, screen::kEuCorrection);
  auto* revalue = addButton(new button(this, "Buttontisk2"), 1, QStringLiteral("Přepočet dle kurzu"));
  connect(revalue, &QPushButton::clicked, this, &ReceivedPage::revalueAtRate);
  revalue->setEnabled(s.right() >= kRevaluationRight);
  needsScreen(revalue, screen::kRevaluation);
  auto* scan = addButton(new button(this, "Button8"), 1, QStringLiteral("&Zobrazení"));
  connect(scan, &QPushButton::clicked, this, &ReceivedPage::showScan);
  // The same switch is checked on a double click on the total, so both ways to the scan are
  // present or absent together.
  scan->setVisible(v.logical("Qfppdf"));
  auto* balance = addButton(new button(this, "Button6"), 1, QStringLiteral("&Stav účtu"),
                            QStringLiteral("Stav účtu k datumu zvoleného záznamu"));
  connect(balance, &QPushButton::clicked, this, &ReceivedPage::accountBalance);
  needsScreen(balance, screen::kBalance);
  auto* exportFiles = addButton(new button(this, "Button1"), 1, QStringLiteral("&Export faktur"));
  connect(exportFiles, &QPushButton::clicked, this, [this] { openTransfer(true); });
  needsScreen(exportFiles, screen::kTransfer);
  auto* importFiles = addButton(new button(this, "Button5"), 1, QStringLiteral("&Import faktur"));
  connect(importFiles, &QPushButton::clicked, this, [this] { openTransfer(false); });
  needsScreen(importFiles, screen::kTransfer);
}

// Any block that doesn't begin with U or 2 counts as domestic, including an empty one: "U1" gives
// false, "1" and "" give true.
bool ReceivedPage::domesticBlock() const {
  const std::string block = trimmed(session().values().text("Qblok"));
  return !(block.substr(0, 1) == "U" || block.substr(0, 1) == "2");
}

// The block must begin with U, or with Y for one particular customer number. An empty block gives
// false, since substr(0, 1) of an empty string is empty too.
bool ReceivedPage::euBlock() const {
  const std::string block = trimmed(session().values().text("Qblok"));
  const bool ivb = data::customerNumber(session()) == kCustomerIvb;
  return block.substr(0, 1) == (ivb ? "Y" : "U");
}

// Refuses outside a domestic block. The row is appended and shown before the entry screen opens on
// it; afterwards the VAT list is hidden and its condition emptied.
void ReceivedPage::addDomestic() {
  Session& s = session();
  if (!domesticBlock()) {
    zprava(s, kNoDomesticBlock, true);
    return;
  }
  appendDomesticInvoice(s, table(), table().filter());
  grid()->refresh();
  frame().links().open(screen::kEntry, s, frame().host());
  vatList()->setVisible(false);
  vatList()->setEnabled(false);
  s.values().set("qdphroz", std::string());
  grid()->refresh();
}

// Tells the correction form through shared values that this is no new document and which VAT code
// the current row has.
void ReceivedPage::correctDomestic() {
  Session& s = session();
  if (!domesticBlock()) {
    zprava(s, kNoDomesticBlock, true);
    return;
  }
  SharedValues& v = s.values();
  v.set("QPRIDEJ", false);
  v.set("Qdruhdokl", std::string("FD"));
  v.set("Qdphroz", table().text("dphrozli"));
  frame().links().open(screen::kCorrection, s, frame().host());
  s.data().select("dofa");
  grid()->refresh();
  grid()->setFocus();
}

// Works like addDomestic for the EU block, except that the grid is refreshed only after the entry
// screen has closed.
void ReceivedPage::addEu() {
  Session& s = session();
  if (!euBlock()) {
    zprava(s, kNoEuBlockAdd, true);
    return;
  }
  appendEuInvoice(s, table(), table().filter());
  frame().links().open(screen::kEuEntry, s, frame().host());
  grid()->refresh();
}

void ReceivedPage::correctEu() {
  Session& s = session();
  if (!euBlock()) {
    zprava(s, kNoEuBlockCorrect, true);
    return;
  }
  SharedValues& v = s.values();
  // A row without a VAT code gets "999" in the table itself. This has to happen before Qdphroz is
  // set below, so the form starts with the filled-in code and not a blank one.
  if (!table().eof() && trimmed(table().text("dphrozli")).empty()) table().set("dphrozli", db::Value(std::string("999")));
  v.set("QPRIDEJ", false);
  v.set("Qdruhdokl", std::string("FD"));
  v.set("Qdphroz", table().text("dphrozli"));
  frame().links().open(screen::kEuCorrection, s, frame().host());
  s.data().select("dofa");
  grid()->refresh();
  grid()->setFocus();
}

void ReceivedPage::remove() { removeWithJournalRows(); }

// Deletes the current invoice and then asks about its journal rows. Shared by the pages over dofa,
// which is selected by name because deleteSelectedRow is given only the session.
void RegisterPage::removeWithJournalRows() {
  Session& s = session();
  s.data().select("dofa");
  // Key, number and subject are read before the deletion, since afterwards the current row is no
  // longer this invoice. Without a current row they are empty or 0.
  const std::string key = table().eof() ? std::string() : trimmed(table().text("vazkli"));
  const long long number = table().eof() ? 0 : table().number("porci").toInt64().value_or(0);
  const std::string subject = table().eof() ? std::string() : table().text("predmet");
  // If nothing was deleted, the journal question isn't asked, so the journal rows of an existing
  // invoice stay.
  if (!deleteSelectedRow(s)) {
    grid()->refresh();
    return;
  }
  grid()->refresh();
  // Only the answer "A" opens the deletion of journal rows; any other one keeps them and says so.
  if (anone(s, "Faktura byla zrušena, mám rušit i zápisy v deníku ?") == "A")
    journal::ui::open_u2rude1(s, frame().host(), key, number, subject);
  else
    zprava(s, "Zápisy v deníku nebyly zrušeny");
  s.data().select("dofa");
  grid()->refresh();
}

// Resets the conditions first, so every search on this tab starts afresh with an end date of
// today. The text values are filled with spaces to a fixed length, and the code reading them back
// trims them, as with Qblok below.
void ReceivedPage::search() {
  Session& s = session();
  SharedValues& v = s.values();
  v.set("Qvarsy", std::string(10, ' '));
  v.set("Qretez", std::string(30, ' '));
  v.set("Qciucd", std::string(10, ' '));
  v.set("Qmena", std::string(4, ' '));
  v.set("Qporci", 0);
  v.set("Qcastka", 0);
  v.set("datod", Date());
  v.set("datdo", s.today());
  v.set("Qvybvse", 1);
  v.set("Qf3", std::string());
  frame().links().open(screen::kConditions, s, frame().host());
  // If the block was emptied in the conditions screen, the remembered one is dropped too;
  // otherwise activate would bring it back on the next visit to this tab.
  if (trimmed(v.text("Qblok")).empty()) frame().rememberedBlock(1).clear();
  s.data().select("dofa");
  composeSearch(v, SearchKind::Domestic);
  // The record number is read before the filter changes. When the search doesn't narrow the list
  // and the record can still be found, the user stays on it; otherwise the list goes to the top.
  const std::int64_t at = table().recno();
  const bool had = !table().eof();
  frame().filtr();
  if (!searchNarrows(v) && had && table().go(at)) {
  } else {
    table().goTop();
  }
  grid()->refresh();
  grid()->setFocus();
}

void ReceivedPage::journalRows() { showJournalRows("dofa"); }

// The table is selected before opening because the revaluation screen isn't told which one to work
// on, and again afterwards because that screen may have selected another.
void RegisterPage::revalueAtRate() {
  Session& s = session();
  s.data().select(table().alias());
  frame().links().open(screen::kRevaluation, s, frame().host());
  s.data().select(table().alias());
  if (grid()) grid()->refresh();
}

// Opens the transfer screen in one of two directions, told apart by Qexport. Export starts at the
// top of the issued invoices in odfa, whichever page asked for it. Import works with the page's
// own table selected and first closes odfapr1 and odfapr if they are open.
void RegisterPage::openTransfer(bool exportIssued) {
  Session& s = session();
  s.values().set("Qexport", exportIssued);
  if (exportIssued) {
    data::firmTable(s, "odfa").goTop();
    s.data().select("odfa");
  } else {
    for (const char* t : {"odfapr1", "odfapr"})
      if (s.data().isOpen(t)) s.data().close(t);
    s.data().select(table().alias());
  }
  frame().links().open(screen::kTransfer, s, frame().host());
  // Export has selected odfa, so the page's own table must be selected again before the user goes
  // on.
  s.data().select(table().alias());
  if (grid()) grid()->refresh();
}

// Works in three steps: proposeCopy works out the copy and the question, the user confirms with
// "A", and storeCopy then writes it with the journal table at hand. The right is tested here as
// well as on the button.
void ReceivedPage::copyIntoNextMonth() {
  Session& s = session();
  if (!mayCopy(s.right())) return;
  if (table().eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  const CopyProposal p = proposeCopy(table(), table().filter());
  if (anone(s, p.question) != "A") return;
  const CopyResult r = storeCopy(s, table(), data::firmTable(s, "denik"), p);
  // A failure without a message passes silently; the grid is refreshed in either case.
  if (!r.ok && !r.message.empty()) zprava(s, r.message, true);
  s.data().select("dofa");
  grid()->refresh();
}

void ReceivedPage::accountBalance() { frame().links().open(screen::kBalance, session(), frame().host()); }

// Opens the file named in cestapj, and returns quietly if there is no row, no path or another kind
// of file.
void ReceivedPage::openScan() {
  if (table().eof()) return;
  const std::string path = trimmed(table().text("cestapj"));
  if (path.empty()) return;
  const std::string upper = text::upper(path);
  // Takes the last three characters in upper case: "scan\f12.pdf" gives "PDF" and is accepted,
  // while "f12.jpeg" gives "PEG" and is not. The length test keeps the subtraction from wrapping
  // round on shorter paths.
  const std::string ext = upper.size() >= 3 ? upper.substr(upper.size() - 3) : upper;
  if (ext != "PDF" && ext != "JPG") return;
  // The path comes from a table row, so it is passed on as table data, with opening rules made for
  // the firm's folder.
  const obr::screens::ShellOpenResult r =
      frame().scanViewer()(path, shell::Origin::TableData, scanOpenRules(session().firmFolder()));
  if (!r.opened && !r.error.empty()) zprava(session(), r.error, true);
}

void ReceivedPage::showScan() { openScan(); }

void ReceivedPage::headingClicked(int column) { orderByHeading(kColumns, column); }

// Only the total column reacts, and only with Qfppdf set; a double click elsewhere does nothing
// here.
void ReceivedPage::cellDoubleClicked(int column) {
  if (column == kTotalColumn && session().values().logical("Qfppdf")) openScan();
}

}  // namespace obr::invoices::received::ui
