/*
 * Shows the book of short-term assets in a grid and runs its commands, with an entry form for one
 * asset and a form for search conditions. The forms share no pointers: they work together through
 * the current row of the book's table and through shared values such as `qvyrad` and `qstre`. A
 * command therefore first puts the table and the values in the right state and then opens a form,
 * which reads them in its init. Afterwards the book's table is selected again and the grid
 * refreshed.
 */
#include "assets/screens/small_asset_book.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "assets/small_assets.h"
#include "runtime/db/table.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::assets::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// Rights are compared with >=, so a higher right includes what a lower one permits: a user with 3
// may also add and retire.
constexpr int kEntryRight = 2;
constexpr int kFullRight = 3;

QString q(const std::string& s) { return QString::fromStdString(s); }
db::Table& book(Session& s) { return s.data().get(kSmallAssetsTable); }

QLabel* heading(QWidget* parent, const QString& text) {
  auto* l = new QLabel(text, parent);
  QFont bold = l->font();
  bold.setBold(true);
  l->setFont(bold);
  return l;
}

struct GridColumn {
  const char* caption;
  const char* field;
};
constexpr GridColumn kColumns[] = {{"Inv.číslo", "invci"},   {"Poř.číslo", "porci"},   {"Pořízeno", "porizeno"},
                                   {"Název", "nazev"},       {"Cena celkem", "cena"},  {"Poč.kusů", "pockusu"},
                                   {"Doklad", "doklad"},     {"Vyřazení", "vyrazeni"}, {"Způsob", "zpusob"},
                                   {"Stredisko", "stredisko"}};

// An unknown name gives null; indexing the map instead would insert an empty entry.
get* fieldOf(const std::map<std::string, get*>& fields, const std::string& name) {
  const auto it = fields.find(name);
  return it == fields.end() ? nullptr : it->second;
}

}  // namespace

// ---- the book -------------------------------------------------------------------

u2dhim::u2dhim(Session& s, ScreenHost& host, QWidget* parent) : formular(s, host, QStringLiteral("U2DHIM"), parent) {
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgridw(book(s), this, QStringLiteral("Grid1"));
  const bool full = s.right() >= kFullRight;
  for (const GridColumn& c : kColumns) {
    const int col = grid_->addColumn(QString::fromUtf8(c.caption), c.field);
    // Without the full right the cells are closed twice: each column is marked as not editable,
    // and below the grid loses its edit triggers.
    grid_->setColumnEditable(col, full);
  }
  if (!full) grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(grid_);

  auto* centreRow = new QHBoxLayout;
  layout->addLayout(centreRow);
  centreCheck_ = new obcheck(this, QStringLiteral("Check1"), QStringLiteral("Středisko"));
  connect(centreCheck_, &QCheckBox::toggled, this, &u2dhim::centreTicked);
  centreRow->addWidget(centreCheck_);
  centres_ = new obcombo(s.data().get("stredi"), this, QStringLiteral("Combo1"));
  centres_->addColumn("stredisko");
  centres_->addColumn("nazev");
  centres_->bind(bindValue(s.values(), "qstre"));
  centreRow->addWidget(centres_);

  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  auto* add = new buttonappend(s, this, QStringLiteral("Buttonappend1"));
  // The explicit `this->` is needed because the local button `add` hides the method of the same
  // name; the same goes for `edit` and `print` below.
  add->setAction([this] { this->add(); });
  row->addWidget(place(add, "&Přidat"));
  auto* edit = new buttonedit(s, this, QStringLiteral("Buttonedit1"));
  edit->setAction([this] { this->edit(); });
  row->addWidget(place(edit, "&Oprava"));
  auto* retire = new button(this, QStringLiteral("Command1"));
  connect(retire, &QPushButton::clicked, this, &u2dhim::retire);
  row->addWidget(place(retire, "&Vyřazení"));
  // A plain button is not given the session, so its right is checked here; retire() checks it
  // again for callers that do not come through the button.
  retire->setEnabled(s.right() >= kEntryRight);
  auto* del = new buttonzrus(s, this, QStringLiteral("Buttonzrus1"));
  row->addWidget(place(del, "&Zrušit"));
  auto* find = new buttonhledej(s, this, QStringLiteral("Buttonhledej1"));
  find->setAction([this] { search(); });
  row->addWidget(place(find, "&Hledat", "Vyhledání záznamů podle různých kriterií"));
  auto* print = new buttontisk(s, this, QStringLiteral("Buttontisk1"));
  print->setAction([this] { this->print(); });
  row->addWidget(place(print, "&Tisk", "Tisk všech vybraných záznamů"));
  auto* exp = new buttonexport(s, this, QStringLiteral("Buttonexport1"));
  // The default action is called without naming a table, so the book is made the current one
  // first.
  exp->setAction([this, exp] {
    session().data().select(kSmallAssetsTable);
    exp->defaultAction();
  });
  row->addWidget(place(exp, "E&xport"));
  auto* konec = new buttonkonec(s, this, QStringLiteral("Buttonkonec1"));
  row->addWidget(place(konec, "&Konec"));
}

// Finishes a command button and registers it in `commands_`, where command() looks it up. A button
// that skips this step is still usable on screen but cannot be found by name.
QPushButton* u2dhim::place(QPushButton* b, const char* caption, const char* tooltip) {
  b->setText(QString::fromUtf8(caption));
  if (*tooltip) b->setToolTip(QString::fromUtf8(tooltip));
  commands_.push_back(b);
  return b;
}

// Goes through the buttons in the order they were placed and returns the first match, or null.
// text() returns a copy, so removing the '&' does not change the caption on screen: "&Oprava" is
// found both as "Oprava" and as "Buttonedit1".
QPushButton* u2dhim::command(const QString& name) const {
  for (QPushButton* b : commands_)
    if (b->objectName() == name || b->text().remove('&') == name) return b;
  return nullptr;
}

void u2dhim::init() {
  Session& s = session();
  setWindowTitle(QStringLiteral(" DHIM "));
  s.data().select(kSmallAssetsTable);
  const bool chosen = !text::trim(s.values().text("qstre")).empty();
  centreCheck_->setChecked(chosen);
  // setChecked emits toggled only when the state changes. With no centre chosen and the box
  // already unticked no signal would come and the list would stay visible, so the handler is
  // called directly.
  centreTicked(chosen);
  book(s).goBottom();
  refreshForm();
  grid_->setFocus();
}

// `qstre` is also what appendSmallAsset writes into a new row, so unticking means that new assets
// get no centre.
void u2dhim::centreTicked(bool on) {
  centres_->setVisible(on);
  centres_->setEnabled(on);
  if (!on) session().values().set("qstre", std::string());
  refreshForm();
}

// The caller must already have placed the table on the wanted row and set `qvyrad`. The book is
// selected again afterwards because the form and its buttons may leave another table current.
void u2dhim::openEntry() {
  session().data().select(kSmallAssetsTable);
  u2dhimp form(session(), host());
  host().open(form);
  session().data().select(kSmallAssetsTable);
  refreshForm();
}

void u2dhim::add() {
  // The right is tested here too because the method is public and can be called without its
  // button.
  if (session().right() < kEntryRight) return;
  appendSmallAsset(session());
  openEntry();
}

void u2dhim::edit() {
  // At the end of the table there is no current row for the form to work on.
  if (session().right() < kFullRight || book(session()).eof()) return;
  // Makes the entry form show the retirement fields, so they can be corrected as well; for a new
  // asset appendSmallAsset sets the value to false.
  session().values().set("qvyrad", true);
  openEntry();
}

void u2dhim::retire() {
  // Opens the form in the same state as edit() does; only the required right differs, 2 here and 3
  // there.
  if (session().right() < kEntryRight || book(session()).eof()) return;
  session().values().set("qvyrad", true);
  openEntry();
}

// Clears the old texts, lets the user fill in the conditions, then builds the filter from the
// shared values. The result of the dialog is not looked at, so the filter is replaced whichever
// button closed it; with nothing typed, the dates and the option kept from before still apply.
void u2dhim::search() {
  Session& s = session();
  clearSmallAssetSearch(s);
  {
    u2pdmkim conditions(s, host());
    host().open(conditions);
  }
  applySmallAssetSearch(s, smallAssetSearchFromValues(s));
  s.data().select(kSmallAssetsTable);
  // The centre was cleared with the texts: new assets get none until one is chosen.
  centreCheck_->setChecked(false);
  // Called directly for the same reason as in init(): an already unticked box sends no signal.
  centreTicked(false);
}

void u2dhim::print() {
  Session& s = session();
  // The print dialog is given no report as an argument; the name travels in this shared value and
  // must be set before the dialog opens.
  s.values().set("qnazreport", std::string("u2kimt"));
  s.data().select(kSmallAssetsTable);
  tiskset dialog(s, host());
  host().open(dialog);
  s.data().select(kSmallAssetsTable);
  refreshForm();
}

// ---- the entry form ---------------------------------------------------------------

u2dhimp::u2dhimp(Session& s, ScreenHost& host, QWidget* parent) : formular(s, host, QStringLiteral("U2DHIMP"), parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading(this, QStringLiteral("Zápis majetku")));
  auto* form = new QFormLayout;
  layout->addLayout(form);
  const std::pair<const char*, const char*> fields[] = {
      {"Pořadové číslo:", "porci"}, {"Název:", "nazev"},       {"Pořizeno-datum:", "porizeno"},
      {"Inventarní číslo:", "invci"}, {"Cena celkem:", "cena"}, {"Počet kusů:", "pockusu"},
      {"Doklad:", "doklad"},        {"Vyřazení:", "vyrazeni"}, {"Způsob:", "zpusob"},
      {"Středisko:", "stredisko"}};
  // Each input is bound to the table and a field name, not to a copy of the values, so the asset
  // to edit must be the table's current row.
  db::Table& t = book(s);
  for (const auto& [caption, name] : fields) {
    auto* f = new get(this, QStringLiteral("txt") + QString::fromLatin1(name));
    f->bind(bindField(t, name));
    form->addRow(QString::fromUtf8(caption), f);
    fields_[name] = f;
  }
  // These two are filled by the program when the row is added: the running number from the highest
  // one shown, the centre from `qstre`.
  fields_["porci"]->setReadOnly(true);
  fields_["stredisko"]->setReadOnly(true);
  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  save_ = new dotazsave(s, this, QStringLiteral("Dotazsave1"));
  // Storno drops the changes of this row only; a row just added goes with them.
  save_->storno()->setAction([this] {
    Session& s = session();
    book(s).revert(db::Scope::Row);
    s.values().set("QSAVE", false);
    release(QDialog::Rejected);
  });
  buttons->addWidget(save_);
  back_ = new buttonnavrat(s, this, QStringLiteral("Buttonnavrat1"));
  buttons->addWidget(back_);
}

void u2dhimp::init() {
  Session& s = session();
  setWindowTitle(QStringLiteral("Zápis majetku") + QString(10, ' ') + q(s.values().text("qfirma")).left(30));
  // Read once at opening, so a caller has to set `qvyrad` before it opens the form.
  const bool retirement = s.values().logical("qvyrad");
  showWithCaption(fields_["vyrazeni"], retirement);
  showWithCaption(fields_["zpusob"], retirement);
  s.data().select(kSmallAssetsTable);
  refreshForm();
}

get* u2dhimp::field(const std::string& name) const { return fieldOf(fields_, name); }

// ---- the search conditions ------------------------------------------------------------

u2pdmkim::u2pdmkim(Session& s, ScreenHost& host, QWidget* parent)
    : formular(s, host, QStringLiteral("U2PDMKIM"), parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(heading(this, QStringLiteral("Výběr podle")));
  auto* form = new QFormLayout;
  layout->addLayout(form);
  // Pairs each caption with the shared value that smallAssetSearchFromValues reads later; a
  // changed name here must be changed there too.
  const std::pair<const char*, const char*> fields[] = {{"Inv.číslo", "qvarsy"},   {"Doklad:", "qvarsyv"},
                                                        {"Od datumu:", "datod"},   {"Do datumu:", "datdo"},
                                                        {"Název", "qretez"},       {"Částka", "qcastka"}};
  for (const auto& [caption, name] : fields) {
    auto* f = new get(this, QStringLiteral("txt") + QString::fromLatin1(name));
    f->bind(bindValue(s.values(), name));
    form->addRow(QString::fromUtf8(caption), f);
    fields_[name] = f;
  }
  fields_["qvarsy"]->setMaxLength(12);
  fields_["qvarsyv"]->setMaxLength(6);
  // The position of an option is its number in `qvybvse`, which SmallAssetSearch::matches tests as
  // 1 and 3, so the order must not change.
  which_ = new oboptions(this, QStringLiteral("Optiongroup1"),
                         {QStringLiteral("Jen nevyřazené"), QStringLiteral("Všechny"), QStringLiteral(" Jen vyřazené")});
  which_->bind(bindValue(s.values(), "qvybvse"));
  layout->addWidget(which_);
  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  ok_ = new buttonok(s, this, QStringLiteral("Buttonok1"));
  buttons->addWidget(ok_);
  back_ = new buttonnavrat(s, this, QStringLiteral("Buttonnavrat1"));
  buttons->addWidget(back_);
}

void u2pdmkim::init() {
  Session& s = session();
  setWindowTitle(QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(s.values().text("qfirma")) + QStringLiteral(" ") +
                 q(s.values().text("qqrok")));
  refreshForm();
}

get* u2pdmkim::field(const std::string& name) const { return fieldOf(fields_, name); }

int open_u2dhim(Session& session, ScreenHost& host) {
  u2dhim form(session, host);
  return host.open(form);
}

}  // namespace obr::assets::ui
