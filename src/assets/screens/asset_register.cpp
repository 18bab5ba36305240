/*
 * Runs the asset register: a grid over `ezakpro`, its command buttons and the dialog that narrows
 * it. A command typically sets the shared values that the next screen reads, opens that screen,
 * lets the register rules work on the result and redraws the form. Screens reached through the
 * link table are looked up by name, and a button whose screen is absent there is disabled. The
 * commands share the current row, filter and order of `ezakpro`, so one command's effect on them
 * is what the next one starts from.
 */
#include "assets/screens/asset_register.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "assets/depreciation.h"
#include "assets/register.h"
#include "assets/screens/asset_card.h"
#include "assets/screens/plan_cards.h"
#include "assets/screens/plan_dialogs.h"
#include "assets/screens/printout_menu.h"
#include "runtime/db/table.h"
#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::assets::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The login that may delete depreciation.
constexpr std::string_view kMaster = "MISTR";
// The lowest `right()` that allows editing in the grid, updating, retiring and deleting
// depreciation.
constexpr int kEditRight = 3;

// One grid column. Without an `order` a click on its heading does nothing; with `toTop` false the
// sort keeps the current row instead of going to the first one.
struct Column {
  const char* caption;
  const char* field;
  const char* order = nullptr;  // the tag a heading click sorts by
  bool toTop = true;
};
// The position in this array is also the grid's column number, by which `headingClicked` looks up
// the order. Index 2, for example, is `datporiz`, sorted by `datpori` without leaving the current
// row.
const Column kColumns[] = {
    {"inv.číslo", "invci", "invcis"},
    {"název", "nazev", "nazev"},
    {"pořízení", "datporiz", "datpori", false},
    {"aktivace", "dataktiv"},
    {"poř.cena daň.", "porcena", "porcena"},
    {"zůst.cena daň.", "zustcenad", "zustcenad"},
    {"oprávky daň.", "opravky", "opravky"},
    {"poř.cena ú.", "zvyscelu", "porcenau"},
    {"zůst.cena u.", "zustcenau", "zustcenau"},
    {"oprávky ú.", "opravkyu", "opravkyu"},
    {"skupina", "oskupina"},
    {"druhodp", "druhodp"},
    {"účet", "ucet"},
    {"D.čis.odp.", "cisloodp"},
    {"středisko", "stredisko"},
    {"Druh odp.", "druh"},
    {"Ev.číslo", "evcis"},
    {"Rocodpis", "rocodpis"},
    {"Datodpisu", "datodpisu"},
    {"dat.vyřazení", "datvyraz"},
    {"způsob vyřaz.", "zpvyraz"},
    {"Mesodp", "mesodp"},
    {"Rokodp", "rokodp"},
    {"Zvýšená cena", "zvyscena"},
    {"Počet roků", "pocrok"},
    {"Predpoklad", "predpoklad"},
    {"Ú.čís.odp.", "cisloodpu"},
    {"čisl.uč.dokladu", "cisucdok"},
    {"Cel.zvýšená cena", "zvyscel"},
    {"Zpusob", "zpusob"},
};

db::Table& cards(Session& s) { return s.data().get("ezakpro"); }

}  // namespace

// The default links of `u2him`. A caller may pass a smaller set, and the buttons for the names
// left out are then disabled.
obr::ui::ScreenLinks programAssetLinks() {
  ScreenLinks links;
  links.add(screen::kNewCard, open_u2himp);
  links.add(screen::kTaxCard, open_u2himkar);
  links.add(screen::kAccountingCard, open_u2himkaru);
  links.add(screen::kRetirement, open_u2dvyraz);
  links.add(screen::kPrintouts, open_u2himtis);
  return links;
}

u2him::u2him(Session& s, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : formular(s, host, QStringLiteral("U2HIM"), parent), links_(std::move(links)) {
  auto* layout = new QVBoxLayout(this);
  auto* dateRow = new QHBoxLayout;
  dateRow->addWidget(new QLabel(QStringLiteral("Datum pro aktualizaci odpisů, cen a oprávek:"), this));
  auto* date = new get(this, QStringLiteral("txtQdatum"));
  date->bind(bindValue(s.values(), "qdatum"));
  date->setEnabled(false);
  dateRow->addWidget(date);
  layout->addLayout(dateRow);

  grid_ = new obgridw(cards(s), this, QStringLiteral("Grid1"));
  // The right is read once, at construction, for the grid and the buttons; the commands that
  // depend on it read it again when they run.
  const bool mayEdit = s.right() >= kEditRight;
  for (const Column& c : kColumns) {
    const int col = grid_->addColumn(QString::fromUtf8(c.caption), c.field);
    grid_->setColumnEditable(col, mayEdit);
  }
  grid_->setEditTriggers(mayEdit ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &u2him::headingClicked);
  layout->addWidget(grid_);

  auto* row1 = new QHBoxLayout;
  auto* row2 = new QHBoxLayout;
  layout->addLayout(row1);
  layout->addLayout(row2);
  // Captions and tooltips are set here, so `needsScreen` has to come after it: its own tooltip
  // would otherwise be replaced wherever the button has one.
  auto place = [this](QHBoxLayout* row, QPushButton* b, const char* caption, const char* tooltip = "") {
    addCommand(b, QString::fromUtf8(caption), QString::fromUtf8(tooltip));
    row->addWidget(b);
    return b;
  };
  auto* add = new buttonappend(s, this, QStringLiteral("Buttonappend1"));
  add->setAction([this] { this->add(); });
  place(row1, add, "&Přidat");
  needsScreen(add, screen::kNewCard);
  auto* edit = new buttonedit(s, this, QStringLiteral("Buttonedit1"));
  edit->setAction([this] { this->edit(); });
  place(row1, edit, "&Oprava");
  needsScreen(edit, screen::kNewCard);
  auto* del = new buttonzrus(s, this, QStringLiteral("Buttonzrus1"));
  del->setAction([this] { remove(); });
  place(row1, del, "&Zrušit");
  auto* find = new buttonhledej(s, this, QStringLiteral("Buttonhledej1"));
  find->setAction([this] { search(); });
  place(row1, find, "&Hledat", "Vyhledání záznamů podle různých kriterií");
  auto* every = new button(this, QStringLiteral("Command1"));
  connect(every, &QPushButton::clicked, this, &u2him::all);
  place(row1, every, "Vše");
  auto* print = new buttontisk(s, this, QStringLiteral("Buttontisk1"));
  // Both values are set before the menu opens, so that it starts from the same state each time.
  print->setAction([this] {
    session().values().set("qdan", 1);
    session().values().set("qstre", std::string());
    links_.open(screen::kPrintouts, session(), this->host());
  });
  place(row1, print, "&Tisk", "Tisk dle volby v menu");
  needsScreen(print, screen::kPrintouts);
  auto* exp = new buttonexport(s, this, QStringLiteral("Buttonexport1"));
  // The default export is run with `zakpro` selected. `ezakpro` is selected again afterwards, as
  // it is after the other commands that change tables.
  exp->setAction([this, exp] {
    session().data().select("zakpro");
    exp->defaultAction();
    session().data().select("ezakpro");
  });
  place(row1, exp, "E&xport");
  auto* konec = new buttonkonec(s, this, QStringLiteral("Buttonkonec1"));
  konec->setAction([this] { finish(); });
  place(row1, konec, "&Konec");

  auto* taxCard = new button(this, QStringLiteral("Command2"));
  connect(taxCard, &QPushButton::clicked, this, [this] { openCard(PlanKind::Tax); });
  place(row2, taxCard, "Kmenová karta daňová", "Zobrazení kmenové karty daňové zvoleného DIM, možnost úprav");
  needsScreen(taxCard, screen::kTaxCard);
  auto* accCard = new button(this, QStringLiteral("Command3"));
  connect(accCard, &QPushButton::clicked, this, [this] { openCard(PlanKind::Accounting); });
  place(row2, accCard, "Kmenová karta účetní", "Zobrazení kmenové karty účetní zvoleného DIM, možnost úprav");
  needsScreen(accCard, screen::kAccountingCard);
  auto* update = new button(this, QStringLiteral("Command4"));
  connect(update, &QPushButton::clicked, this, &u2him::refreshPlans);
  place(row2, update, "Aktualizovat",
        "Aktualizuje přehled odpisů, zůst.cen a oprávek na toto účetní období podle ročních odpisů na kartách");
  update->setEnabled(mayEdit);
  auto* retire = new button(this, QStringLiteral("Command5"));
  connect(retire, &QPushButton::clicked, this, &u2him::retire);
  place(row2, retire, "Vyřadit", "Vyřazení DHM, datum a důvod");
  // This must stay before `needsScreen`, which only ever disables: in the reverse order a user
  // with the right would get a live button for a screen that is not linked.
  retire->setEnabled(mayEdit);
  needsScreen(retire, screen::kRetirement);
  auto* wipe = new button(this, QStringLiteral("Command6"));
  connect(wipe, &QPushButton::clicked, this, &u2him::deletePlans);
  place(row2, wipe, "Smazat odpisy", "Menu mazání odpisů");
  // The login is trimmed before comparing, so padding blanks do not matter, but case does: "MISTR
  // " matches and "Mistr" does not. Another login does not see the button at all; this one still
  // needs the edit right to use it.
  const bool master = text::trim(s.values().text("qloginjm")) == kMaster;
  wipe->setVisible(master);
  wipe->setEnabled(master && mayEdit);
}

QPushButton* u2him::addCommand(QPushButton* b, const QString& caption, const QString& tooltip) {
  b->setText(caption);
  if (!tooltip.isEmpty()) b->setToolTip(tooltip);
  commands_.push_back(b);
  return b;
}

void u2him::needsScreen(QPushButton* b, const QString& name) {
  if (links_.has(name)) return;
  b->setEnabled(false);
  b->setToolTip(kNotReady);
}

// Finds a button by object name or by caption without the "&", so "Buttonexport1" and "Export"
// give the same one. `text()` returns a copy, so the caption on screen keeps its mark. An unknown
// name gives null.
QPushButton* u2him::command(const QString& name) const {
  for (QPushButton* b : commands_)
    if (b->objectName() == name || b->text().remove('&') == name) return b;
  return nullptr;
}

void u2him::init() {
  Session& s = session();
  s.values().set("qstre", std::string());
  db::Table& rates = s.data().get("zpodpis");
  rates.clearFilter();
  rates.clearKeyRange();
  rates.setOrder("");
  db::Table& t = cards(s);
  // Removes leading blanks from the group, so " 2" becomes "2". The comparison is with the
  // right-trimmed text, so a row that merely has padding at the end is not written.
  for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip()) {
    const std::string group = t.text("oskupina");
    if (std::string(text::trim(group)) != std::string(text::trimRight(group))) t.set("oskupina", std::string(text::trim(group)));
  }
  // `TUPDATE` is given the session and no table, so `ezakpro` is selected before it.
  s.data().select("ezakpro");
  TUPDATE(s);
  t.goBottom();
  // The disabled date field at the top is bound to `qdatum`, so this must precede `refreshForm`.
  s.values().set("qdatum", s.values().date("qucobddo"));
  refreshForm();
}

// Appends the row first and then opens the card on it, so a failure to draw a number ends here
// with its message and no card. `qpridej` has to be set before opening because the card reads it
// when built.
void u2him::add() {
  Session& s = session();
  s.values().set("qpridej", true);
  s.values().set("qvyrad", false);
  const RegisterNumber drawn = appendNewAsset(s);
  if (!drawn.drawn) {
    zprava(s, drawn.message, true);
    return;
  }
  links_.open(screen::kNewCard, s, host());
  db::Table& t = cards(s);
  // A cancelled entry removed its row; a kept one gets its tax plan.
  const int f = t.field("evcis");
  // The drawn number, not the row position, identifies the new asset after the card closes. If the
  // highest number was 40, the row is looked for as 41.
  const Decimal evcis = drawn.evcis;
  // A new asset may lie outside the current selection, and a filter would then hide it from
  // `locate`. The filter is not put back, so adding ends with the whole register shown, on its
  // last row.
  t.clearFilter();
  if (t.locate([f, evcis](const db::Row& r) { return r.number(f) == evcis; })) u2odpisd(s);
  s.data().select("ezakpro");
  t.goBottom();
  refreshForm();
}

// `qpridej` false makes the card open in edit mode on the current row; at the end of the table
// there is no row to edit.
void u2him::edit() {
  Session& s = session();
  if (cards(s).eof()) return;
  s.values().set("qpridej", false);
  s.values().set("qvyrad", true);
  links_.open(screen::kNewCard, s, host());
  s.data().select("ezakpro");
  refreshForm();
}

// The question is asked inside `deleteAsset`. The answer needs no check here, as redrawing after a
// refusal changes nothing.
void u2him::remove() {
  deleteAsset(session());
  refreshForm();
}

// The group condition is blanked for each opening, while the other fields show what the shared
// values still hold from the last selection.
void u2him::search() {
  session().values().set("qskupina", std::string("  "));
  u2himfil dialog(session(), host());
  host().open(dialog);
  refreshForm();
}

void u2him::all() {
  clearSelection(session());
  refreshForm();
}

// The right is checked here too, since the method can be called without the button. `retirePlans`
// runs whatever the dialog returns and decides from the dates in the row.
void u2him::retire() {
  if (session().right() < kEditRight) return;
  links_.open(screen::kRetirement, session(), host());
  retirePlans(session());
  refreshForm();
}

// The tables are narrowed for one asset, so `releaseCardTables` must follow every
// `prepareCardTables`. The check for a current row therefore stands before the pair.
void u2him::openCard(PlanKind kind) {
  Session& s = session();
  if (cards(s).eof()) return;
  prepareCardTables(s, kind);
  links_.open(kind == PlanKind::Tax ? screen::kTaxCard : screen::kAccountingCard, s, host());
  releaseCardTables(s);
  refreshForm();
}

void u2him::refreshPlans() {
  if (session().right() < kEditRight) return;
  open_u2vyodp(session(), host());
  refreshForm();
}

// Repeats both conditions of the button before anything is deleted. `filtr` follows because the
// card fields are computed from plan rows, which the dialog may have removed.
void u2him::deletePlans() {
  Session& s = session();
  if (text::trim(s.values().text("qloginjm")) != kMaster || s.right() < kEditRight) return;
  open_u2rusodp(s, host());
  filtr(s);
  refreshForm();
}

void u2him::finish() {
  session().data().select("ezakpro");
  TUPDATE(session(), Value(1));
  release(QDialog::Accepted);
}

// The heading reports the column's logical number, so the lookup in `kColumns` holds even if
// columns are moved on screen. The order stays on the shared table after the click.
void u2him::headingClicked(int column) {
  if (column < 0 || column >= static_cast<int>(std::size(kColumns)) || !kColumns[column].order) return;
  db::Table& t = cards(session());
  t.setOrder(kColumns[column].order);
  if (kColumns[column].toTop) t.goTop();
  grid_->refresh();
}

// ---- the selection dialog ---------------------------------------------------

u2himfil::u2himfil(Session& s, ScreenHost& host, QWidget* parent)
    : formular(s, host, QStringLiteral("U2HIMFIL"), parent) {
  auto* layout = new QGridLayout(this);
  // The order matters: below, the fields are addressed by position, 3 being the account, 4 the
  // group, 5 the centre and 6 the searched text.
  const std::pair<const char*, const char*> fields[] = {
      {"Od datumu", "datod"},   {"Do datumu", "datdo"},   {"Inventární číslo", "qinvci"},
      {"Účet", "qucet"},        {"Skupina", "qskupina"},  {"Středisko", "qstredi"},
      {"Hledaný text - Název", "qretez"},
  };
  int row = 0;
  for (const auto& [caption, name] : fields) {
    layout->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
    auto* f = new get(this, QStringLiteral("txt") + QString::fromLatin1(name));
    f->bind(bindValue(s.values(), name));
    layout->addWidget(f, row++, 1);
    fields_.push_back(f);
  }
  fields_[3]->setMaxLength(6);
  fields_[4]->setMaxLength(3);
  fields_[5]->setMaxLength(6);
  fields_[6]->setToolTip(QStringLiteral("vyhledá v textu kombinaci vložených znaků"));
  // The captions follow the meaning of `AssetSelection::which`: 1 all, 2 not written off, 3
  // written off. Reordering them would select the wrong assets.
  which_ = new oboptions(this, QStringLiteral("Optiongroup1"),
                         {QStringLiteral("Všechny"), QStringLiteral("Jen neodepsané"), QStringLiteral("Jen odepsané")},
                         QStringLiteral("Výběr podle"));
  which_->bind(bindValue(s.values(), "qvybvse"));
  layout->addWidget(which_, row++, 0, 1, 2);
  back_ = new buttonnavrat(s, this, QStringLiteral("Buttonnavrat1"));
  layout->addWidget(back_, row, 0);
  select_ = new button(this, QStringLiteral("Command1"), QStringLiteral("Výběr na obrazovku"));
  layout->addWidget(select_, row, 1);
  // The selection is read from the shared values that the fields are bound to, not from the
  // fields. It is applied before the release, so the filter is in force when `search` redraws the
  // register.
  connect(select_, &QPushButton::clicked, this, [this] {
    applySelection(session(), selectionFromValues(session()));
    release(QDialog::Accepted);
  });
}

void u2himfil::init() {
  Session& s = session();
  setWindowTitle(QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(s.values().text("qfirma")) + QStringLiteral(" ") +
                 q(s.values().text("qqrok")));
  refreshForm();
}

// Takes the name of the shared value, so "qucet" finds the field "txtqucet"; an unknown name gives
// null.
get* u2himfil::field(const QString& name) const {
  for (get* f : fields_)
    if (f->objectName() == QStringLiteral("txt") + name) return f;
  return nullptr;
}

// Opens the register with the default links, so the five screens of `programAssetLinks` are
// available. The form ends with this call.
int open_u2him(Session& session, ScreenHost& host) {
  u2him form(session, host);
  return host.open(form);
}

}  // namespace obr::assets::ui
