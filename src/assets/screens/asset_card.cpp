/*
 * Shows one asset row for entry or correction and hands what the user does to the rules of the
 * card. Construction settles the mode and builds the fields and buttons, init fills the three
 * lists and picks the lines that match the row, and then signals and focus events call the step
 * methods. The steps change the shared `ezakpro` row, directly or through functions that get the
 * session, and the form is redrawn where other fields may have followed. The tax list also moves
 * the shared `zpodpis` table, so that table's position is part of the state here.
 */
#include "assets/screens/asset_card.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <QLineEdit>
#include <algorithm>

#include "data/open.h"
#include "runtime/db/table.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::assets::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Shown in edit mode only.
constexpr const char* kEditOnly[] = {"rocodpis", "rocodpisu", "mesodpis", "datvyraz", "zpvyraz"};

}  // namespace

// The mode is read from `qpridej` once, at construction, so a caller must set the value before
// opening the card.
u2himp::u2himp(Session& s, ScreenHost& host, QWidget* parent) : formular(s, host, QStringLiteral("U2HIMP"), parent) {
  state_.mode = s.values().logical("qpridej") ? CardMode::Add : CardMode::Edit;
  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("Zápis majetku"), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);

  auto* ident = new QGroupBox(this);
  auto* identForm = new QFormLayout(ident);
  addField(ident, identForm, "Evidenční číslo:", "evcis", true);
  addField(ident, identForm, "Inventarní číslo:", "invci");
  addField(ident, identForm, "Název:", "nazev");
  addField(ident, identForm, "Datum pořízení", "datporiz");
  addField(ident, identForm, "Datum aktivace", "dataktiv");
  // The field stays bound and listed in `fields_` but is hidden with its label, because the
  // account is entered through the combo box below.
  addField(ident, identForm, "Účet:", "ucet")->setVisible(false);
  labels_["ucet"]->setVisible(false);
  // The account: the chart of accounts, account and name, ordered by account.
  accountList_ = new QComboBox(ident);
  accountList_->setObjectName(QStringLiteral("Combo3"));
  accountList_->setEditable(true);
  accountList_->setToolTip(QStringLiteral("Účet má dáti"));
  identForm->addRow(QStringLiteral("Účet:"), accountList_);
  connect(accountList_, &QComboBox::activated, this, [this](int i) { accountChosen(accountList_->itemData(i).toString()); });
  // Typed text is cut at the first blank, so "022100" and a whole line "022100  Stroje" both give
  // "022100". A line picked from the list needs no cutting, as its item data is the bare account.
  connect(accountList_->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { accountChosen(accountList_->currentText().section(' ', 0, 0)); });
  addField(ident, identForm, "Středisko:", "stredisko");
  addField(ident, identForm, "Číslo úč.dokladu:", "cisucdok");
  addField(ident, identForm, "Pořizovací cena (původní)", "porcenap");
  layout->addWidget(ident);

  auto* tax = new QGroupBox(QStringLiteral("Daňové údaje"), this);
  auto* taxForm = new QFormLayout(tax);
  addField(tax, taxForm, "Pořizovací cena nebo převzatá zůst.cena", "porcena");
  addField(tax, taxForm, "Zůstatková cena", "zustcenad");
  addField(tax, taxForm, "Zvýšená cena", "zvyscel");
  addField(tax, taxForm, "Roční odpis", "rocodpis");
  addField(tax, taxForm, "Počet odepsaných roků daňových odpisů", "pocrok");
  taxList_ = new QComboBox(tax);
  taxList_->setObjectName(QStringLiteral("Combo1"));
  taxForm->addRow(QStringLiteral("Způsob odpisu"), taxList_);
  addField(tax, taxForm, "Skupina:", "oskupina", true);
  addField(tax, taxForm, "Druh odpisu:", "druh", true);
  layout->addWidget(tax);

  auto* accounting = new QGroupBox(QStringLiteral("Účetní údaje"), this);
  auto* accForm = new QFormLayout(accounting);
  addField(accounting, accForm, "Pořizovací cena", "porcenau");
  addField(accounting, accForm, "Zůstatková cena", "zustcenau");
  addField(accounting, accForm, "Zvýšená cena", "zvyscelu");
  addField(accounting, accForm, "Roční odpis", "rocodpisu");
  addField(accounting, accForm, "Měsíční odpis", "mesodpis");
  accountingList_ = new QComboBox(accounting);
  accountingList_->setObjectName(QStringLiteral("Combo2"));
  accForm->addRow(QStringLiteral("Účetní odpisový plán"), accountingList_);
  layout->addWidget(accounting);

  auto* retire = new QGroupBox(this);
  auto* retireForm = new QFormLayout(retire);
  addField(retire, retireForm, "Vyřazení:", "datvyraz");
  addField(retire, retireForm, "Zpusob vyřazení:", "zpvyraz");
  addField(retire, retireForm, "TZ:", "zvystz", true);
  addField(retire, retireForm, "Rok TZ:", "rokzvysc", true);
  for (const char* hidden : {"zvystz", "rokzvysc"}) {
    fields_[hidden]->setVisible(false);
    labels_[hidden]->setVisible(false);
  }
  layout->addWidget(retire);

  save_ = new dotazsave(s, this, QStringLiteral("Dotazsave1"));
  save_->ulozit()->setAction([this] {
    saveCard(session());
    release(QDialog::Accepted);
  });
  save_->storno()->setAction([this] {
    cancelCard(session(), state_);
    setAskOnRelease(false);
    release(QDialog::Rejected);
  });
  layout->addWidget(save_);

  // A combo box has no signal for gaining or losing focus, hence the event filter. `activated`
  // comes only from the user's choice, so setting the current line in init does not run
  // `taxRowChosen`.
  taxList_->installEventFilter(this);
  accountingList_->installEventFilter(this);
  connect(taxList_, &QComboBox::activated, this, &u2himp::taxRowChosen);
}

// Creates a field bound to the `ezakpro` column `name`, with `display` choosing the `saysedy`
// kind. Each one is registered with its label under that name, which is how init and the
// constructor hide pairs, and reports `stored` to `fieldLeft` with the same name.
get* u2himp::addField(QWidget* box, QFormLayout* form, const char* caption, const char* name, bool display) {
  get* f = display ? new saysedy(box, QStringLiteral("txt") + QString::fromLatin1(name))
                   : new get(box, QStringLiteral("txt") + QString::fromLatin1(name));
  f->bind(bindField(session().data().get("ezakpro"), name));
  auto* l = new QLabel(QString::fromUtf8(caption), box);
  form->addRow(l, f);
  fields_[name] = f;
  labels_[name] = l;
  const std::string n = name;
  connect(f, &get::stored, this, [this, n] { fieldLeft(n); });
  return f;
}

void u2himp::init() {
  Session& s = session();
  setWindowTitle(QStringLiteral(" Zápis majetku") + QString(10, ' ') +
                 q(text::left(s.values().text("qfirma"), 30)));
  // Fields and labels are hidden in pairs, since a label left alone would still take up its form
  // row.
  if (state_.mode == CardMode::Add)
    for (const char* name : kEditOnly) {
      fields_[name]->setVisible(false);
      labels_[name]->setVisible(false);
    }
  loadRateDescriptions(s);
  std::vector<std::pair<std::string, std::string>> chart;
  db::Table& rozvrh = data::firmTable(s, "rozvrh");
  // The walk moves a shared table, so its position is noted and put back afterwards. A negative
  // number means there is no position to return to.
  const std::int64_t was = rozvrh.recno();
  for (bool ok = rozvrh.goTop(); ok && !rozvrh.eof(); ok = rozvrh.skip())
    chart.emplace_back(std::string(text::trim(rozvrh.text("ucet"))), std::string(text::trimRight(rozvrh.text("nazev"))));
  if (was >= 0) rozvrh.go(was);
  // Pairs sort by account first and by name among equal accounts. The comparison is textual, so
  // "1000" comes before "211".
  std::sort(chart.begin(), chart.end());
  for (const auto& [account, name] : chart) accountList_->addItem(q(account + "  " + name), q(account));
  const QString own = q(std::string(text::trim(s.data().get("ezakpro").text("ucet"))));
  // A filled combo box stands on its first line by default. An account that is not in the chart is
  // therefore put in as text; otherwise the first account would be shown and could be stored in
  // its place.
  const int ownLine = accountList_->findData(own);
  if (ownLine >= 0)
    accountList_->setCurrentIndex(ownLine);
  else
    accountList_->setEditText(own);
  // The lists: every rate row in the table's order; the accounting one the rows of kind "U".
  db::Table& rates = s.data().get("zpodpis");
  // The filter is dropped so that the tax list gets the whole table, and it is not set again
  // afterwards; only the position is restored.
  rates.clearFilter();
  const std::int64_t at = rates.recno();
  for (bool ok = rates.goTop(); ok && !rates.eof(); ok = rates.skip()) {
    const QString label = q(std::string(text::trimRight(rates.text("priklad"))));
    taxList_->addItem(label + QStringLiteral("  ") + q(rates.text("oskupina")) + QStringLiteral("  ") +
                      q(rates.text("druh")), label);
    // Must be pushed together with each line of the tax list: the third line, index 2, finds its
    // rate row in `taxRows_[2]`.
    taxRows_.push_back(rates.recno());
    if (text::trim(rates.text("druhodp")) == "U")
      accountingList_->addItem(label + QStringLiteral("  ") + q(rates.text("oskupina")), label);
  }
  if (at >= 0) rates.go(at);
  // The search goes by the item data, the right-trimmed description, and takes the first of equal
  // ones. When nothing matches it gives -1, which leaves the list without a choice, and leaving it
  // then stores nothing.
  const int tax = taxList_->findData(q(std::string(text::trimRight(s.values().text("qodpsaz")))));
  taxList_->setCurrentIndex(tax);
  const int acc = accountingList_->findData(q(std::string(text::trimRight(s.values().text("qodpsazu")))));
  accountingList_->setCurrentIndex(acc);
  s.data().select("ezakpro");
  refreshForm();
}

// Entering the tax list puts `zpodpis` back on the row of the line shown, wherever the table was
// moved meanwhile. Events go on to the base class in every case, so the lists keep their normal
// behaviour.
bool u2himp::eventFilter(QObject* o, QEvent* e) {
  if (o == taxList_ && e->type() == QEvent::FocusIn) taxRowChosen(taxList_->currentIndex());
  if (o == taxList_ && e->type() == QEvent::FocusOut) taxListLeft();
  if (o == accountingList_ && e->type() == QEvent::FocusOut) accountingListLeft();
  return formular::eventFilter(o, e);
}

// Uses `find` because `[]` would add an empty entry for an unknown name; the caller gets null
// instead.
get* u2himp::field(const std::string& name) const {
  const auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

QLabel* u2himp::label(const std::string& name) const {
  const auto it = labels_.find(name);
  return it == labels_.end() ? nullptr : it->second;
}

void u2himp::accountChosen(const QString& account) {
  db::Table& t = session().data().get("ezakpro");
  if (t.eof()) return;
  t.set("ucet", account.trimmed().toStdString());
}

// The five fields with a rule may change others in the row, hence the redraw. Other names return
// before it.
void u2himp::fieldLeft(const std::string& name) {
  Session& s = session();
  if (name == "datporiz")
    acquisitionDateLeft(s);
  else if (name == "porcena")
    taxPriceLeft(s, state_.mode);
  else if (name == "porcenap")
    originalPriceLeft(s, state_.mode);
  else if (name == "zustcenad")
    taxResidualLeft(s, state_.mode);
  else if (name == "zvyscel")
    taxTotalLeft(s);
  else
    return;
  refreshForm();
}

// The rate row must be current before `taxGroupMoved`, which is given the session but no row.
// Without a choice (-1), or when the row cannot be reached, the card stays as it is.
void u2himp::taxRowChosen(int index) {
  if (index < 0 || index >= static_cast<int>(taxRows_.size())) return;
  db::Table& rates = session().data().get("zpodpis");
  if (!rates.go(taxRows_[index])) return;
  taxGroupMoved(session());
  refreshForm();
}

// Passes the description kept as item data, not the visible line, which also carries the group and
// kind.
void u2himp::taxListLeft() {
  if (taxList_->currentIndex() < 0) return;
  taxGroupLeft(session(), state_, taxList_->currentData().toString().toStdString());
  refreshForm();
}

// This list keeps no row numbers, so the plan is named by its description alone and `zpodpis` is
// not moved here first.
void u2himp::accountingListLeft() {
  if (accountingList_->currentIndex() < 0) return;
  accountingPlanLeft(session(), state_, accountingList_->currentData().toString().toStdString());
  refreshForm();
}

// The form lives on the stack and is gone on return, so the caller gets only the result of
// `host.open`.
int open_u2himp(Session& session, ScreenHost& host) {
  u2himp form(session, host);
  return host.open(form);
}

}  // namespace obr::assets::ui
