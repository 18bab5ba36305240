/*
 * Shows exchange rates as a two-page list and edits them through a modal entry dialog. The list
 * reads its rows through the alias `kurz1`, while `kurz` carries the current row, the history
 * filter and the row being edited. Before a correction the list places `kurz` on the shown rate;
 * before an addition it appends a blank row there. The dialog's fields are bound to that row,
 * which saving commits and cancelling reverts. Back in the list, showActive rebuilds the visible
 * page from the stored rows, so the page follows the change.
 */
#include "codelists/screens/rate_list.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::codelists::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The names must match the fields that addRateColumns shows and showCurrent fills.
const std::vector<db::FieldDef> kCurrentColumns = {{"mena", db::FieldType::Character, 5},
                                                   {"stat", db::FieldType::Character, 15},
                                                   {"jednotka", db::FieldType::Numeric, 8, 3},
                                                   {"kurz", db::FieldType::Numeric, 8, 5},
                                                   {"datum", db::FieldType::Date}};

// One set of columns serves both grids, because `aktual` and `kurz` use the same names for these
// five fields.
void addRateColumns(obgrid* grid) {
  grid->addColumn(QStringLiteral("Měna"), "mena", 50);
  grid->addColumn(QStringLiteral("Stát"), "stat", 130);
  grid->addColumn(QStringLiteral("Jednotka"), "jednotka", 70);
  grid->addColumn(QStringLiteral("Kurz"), "kurz", 80);
  grid->addColumn(QStringLiteral("Datum"), "datum", 80);
}

}  // namespace

// ---- the entry dialog -------------------------------------------------------

newkur::newkur(Session& session, ScreenHost& host, std::string mode, std::string currency, QWidget* parent)
    : formular(session, host, QStringLiteral("NEWKUR"), parent), mode_(std::move(mode)), currency_(std::move(currency)) {
  setAskOnRelease(false);
  db::Table& k = table();
  auto* grid = new QGridLayout(this);
  auto row = [&](int r, const char* caption, QWidget* w) {
    grid->addWidget(new obr::ui::text(this, QStringLiteral("Lbl%1").arg(r), QString::fromUtf8(caption)), r, 0);
    grid->addWidget(w, r, 1);
  };
  cboMena_ = new QComboBox(this);
  cboMena_->setObjectName(QStringLiteral("cboMena"));
  mena_ = new get(this, QStringLiteral("txtMena"));
  mena_->bind(bindField(k, "mena"));
  stat_ = new get(this, QStringLiteral("txtStat"));
  stat_->bind(bindField(k, "stat"));
  jednotka_ = new get(this, QStringLiteral("txtJednotka"));
  jednotka_->bind(bindField(k, "jednotka"));
  kurz_ = new get(this, QStringLiteral("txtKurz"));
  kurz_->bind(bindField(k, "kurz"));
  datum_ = new get(this, QStringLiteral("txtDatum"));
  datum_->bind(bindField(k, "datum"));
  auto* menaBox = new QHBoxLayout;
  menaBox->addWidget(cboMena_);
  menaBox->addWidget(mena_);
  grid->addWidget(new obr::ui::text(this, QStringLiteral("Lbl0"), QStringLiteral("Měna:")), 0, 0);
  grid->addLayout(menaBox, 0, 1);
  row(1, "Stát:", stat_);
  row(2, "Jednotka:", jednotka_);
  row(3, "Kurz:", kurz_);
  row(4, "Datum:", datum_);
  all_ = new obcheck(this, QStringLiteral("chkRadek"), QStringLiteral("Opravit u všech záznamů"));
  allNote_ = new obr::ui::text(this, QStringLiteral("lblKradku"), QStringLiteral("(lze pouze měna a stát)"));
  grid->addWidget(all_, 5, 0);
  grid->addWidget(allNote_, 5, 1);
  save_ = new buttonok(session, this, QStringLiteral("Buttonok1"));
  save_->setText(QStringLiteral("Uložit"));
  cancel_ = new buttonnavrat(session, this, QStringLiteral("Buttonnavrat1"));
  cancel_->setText(QStringLiteral("Storno"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(save_);
  buttons->addWidget(cancel_);
  grid->addLayout(buttons, 6, 0, 1, 2);
  save_->setAction([this] { save(); });
  cancel_->setAction([this] { cancel(); });
  connect(all_, &QCheckBox::toggled, this, [this] { allRowsToggled(); });
  connect(cboMena_, qOverload<int>(&QComboBox::activated), this, [this](int i) { pick(i); });
}

db::Table& newkur::table() const { return session().data().get("kurz"); }

// The choices and the combo box are filled in the same order, so a position in the box is also an
// index into `choices_`; pick relies on this.
void newkur::init() {
  choices_ = currencyChoices(storedRates(session().data().get("kurz1")));
  cboMena_->clear();
  for (const RateRow& r : choices_) cboMena_->addItem(q(r.mena));
  all_->setChecked(false);
  // The currency is picked from the box when a rate is added to an existing one and typed in the
  // other two modes. The check box for changing the other records too belongs to a correction.
  const bool ofCurrency = mode_ == kRateOfCurrency;
  cboMena_->setVisible(ofCurrency);
  mena_->setVisible(!ofCurrency);
  all_->setVisible(mode_ == kRateCorrect);
  allNote_->setVisible(mode_ == kRateCorrect);
  if (ofCurrency) {
    // setCurrentIndex does not emit `activated`, so pick is called by hand to copy the currency's
    // values into the new row. A currency that is not in the box gives -1: nothing is selected and
    // the row stays as it was appended.
    const int i = cboMena_->findText(q(std::string(text::trim(currency_))));
    cboMena_->setCurrentIndex(i);
    if (i >= 0) pick(i);
  }
  // The row may have been changed since the fields were bound, so they are read again before the
  // focus is set: on the currency when one is being added, otherwise on the date.
  refreshFields();
  (mode_ == kRateNewCurrency ? static_cast<QWidget*>(mena_) : datum_)->setFocus();
}

// Copies currency, country and unit from the choice into the row. Rate and date are left alone, so
// the date that addRate preset stays and the rate is still to be entered.
void newkur::pick(int index) {
  if (index < 0 || index >= static_cast<int>(choices_.size())) return;
  const RateRow& r = choices_[static_cast<std::size_t>(index)];
  db::Table& k = table();
  k.set("mena", r.mena);
  k.set("stat", r.stat);
  k.set("jednotka", r.jednotka);
  refreshFields();
}

// A change to the whole currency passes just the name and the country to renameCurrency, so the
// three fields of a single rate are locked meanwhile.
void newkur::allRowsToggled() {
  const bool single = !all_->isChecked();
  for (get* f : {jednotka_, kurz_, datum_}) f->setEnabled(single);
}

// Values set directly on the table do not come through the input fields, so callers run this after
// a set or a revert to show what the row now holds.
void newkur::refreshFields() {
  for (get* f : {mena_, stat_, jednotka_, kurz_, datum_}) f->refreshFromSource();
}

// The entry's refusals wait for a key or a click, so that the user reads
// them before typing on.
void newkur::refuse(const std::string& text) { session().dialogs().notice(text); }

// Takes one of two paths: renaming a currency across its records, or storing the single bound row.
// A refusal on either path leaves the dialog open.
void newkur::save() {
  db::Table& k = table();
  db::Table& k1 = session().data().get("kurz1");
  // Both values are taken from the row before the revert below, which would otherwise lose what
  // was typed.
  const std::string mena = rateCurrency(k.text("mena"));
  const std::string stat(text::trim(k.text("stat")));
  if (mode_ == kRateCorrect && all_->isChecked()) {
    // This path does not reach rateEntryProblem, so an empty currency is refused here.
    if (mena.empty()) {
      refuse(kRateNoCurrency);
      return;
    }
    // The revert brings back the stored currency, which the rename needs as its starting point. If
    // the row was stored as "EUR" and the entry gives "USD", `mena` already holds "USD" and
    // `stored` now reads "EUR". It also leaves no pending edit in `kurz` while the rename works
    // through `kurz1`.
    k.revert(db::Scope::All);
    const std::string stored(text::trim(k.text("mena")));
    const std::string problem = renameCurrency(k1, choices_, stored, mena, stat);
    refreshFields();
    if (!problem.empty()) {
      refuse(problem);
      return;
    }
    release(QDialog::Accepted);
    return;
  }
  // The prepared values go back into the row first, so the check below judges the same currency
  // that the commit stores.
  k.set("mena", mena);
  k.set("stat", stat);
  const std::string problem =
      rateEntryProblem(storedRates(k1), k.recno(), mena, k.date("datum"), k.number("kurz"), k.number("jednotka"));
  if (!problem.empty()) {
    refreshFields();
    refuse(problem);
    return;
  }
  // When the commit fails, the row is not reverted: the user can correct it and save again, or
  // drop it with cancel.
  const db::CommitResult r = k.commit(db::Scope::All, true);
  if (!r.ok) {
    refuse(kRateNotStored + r.message);
    return;
  }
  release(QDialog::Accepted);
}

void newkur::cancel() {
  // The revert also discards the blank row that addCurrency or addRate appended before opening the
  // dialog.
  table().revert(db::Scope::All);
  release(QDialog::Rejected);
}

// ---- the list ---------------------------------------------------------------

kurlist::kurlist(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("KURLIST"), parent), choice_(kAllCurrencies) {
  setAskOnRelease(false);
  setWindowTitle(QStringLiteral("Kurzovní lístek"));
  auto* layout = new QVBoxLayout(this);
  pages_ = new zalozky(this, QStringLiteral("Zalozky1"));
  layout->addWidget(pages_);
  QWidget* p1 = pages_->addPage(QStringLiteral("Page1"), QStringLiteral("Aktuální kurz"));
  QWidget* p2 = pages_->addPage(QStringLiteral("Page2"), QStringLiteral("Historie kurzu"));
  // The cursor has to exist before the grid, which is constructed over it.
  db::Table& aktual = session.data().cursor("aktual", kCurrentColumns);
  current_ = new obgrid(aktual, p1, QStringLiteral("Asgrid1"));
  addRateColumns(current_);
  (new QVBoxLayout(p1))->addWidget(current_);
  auto* l2 = new QVBoxLayout(p2);
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(new obr::ui::text(p2, QStringLiteral("Label1"), QStringLiteral("Zobrazit pouze měnu:")));
  filter_ = new QComboBox(p2);
  filter_->setObjectName(QStringLiteral("cboFilter"));
  filterRow->addWidget(filter_);
  l2->addLayout(filterRow);
  history_ = new obgrid(kurz(), p2, QStringLiteral("Asgrid1"));
  addRateColumns(history_);
  l2->addWidget(history_);
  auto* buttons = new QHBoxLayout;
  addCurrency_ = new buttonappend(session, this, QStringLiteral("btnPrimena"));
  addCurrency_->setText(QStringLiteral("Přidat &měnu"));
  addRate_ = new buttonappend(session, this, QStringLiteral("btnPrikurz"));
  addRate_->setText(QStringLiteral("&Přidat kurz"));
  edit_ = new buttonedit(session, this, QStringLiteral("btnEdit"));
  delete_ = new buttonzrus(session, this, QStringLiteral("btnZrus"));
  end_ = new buttonkonec(session, this, QStringLiteral("btnKonec"));
  for (QWidget* b : std::initializer_list<QWidget*>{addCurrency_, addRate_, edit_, delete_, end_}) buttons->addWidget(b);
  layout->addLayout(buttons);
  addCurrency_->setAction([this] { addCurrency(); });
  addRate_->setAction([this] { addRate(); });
  edit_->setAction([this] { correct(); });
  delete_->setAction([this] { remove(); });
  end_->setAction([this] { finish(); });
  // The signals are connected last. Adding the first page already changes the current page, and
  // showActive would then use grids and a filter box that do not exist yet.
  connect(filter_, &QComboBox::textActivated, this, [this](const QString& t) { choose(t); });
  connect(pages_, &QTabWidget::currentChanged, this, [this] { showActive(); });
}

// `kurz` is shared with other screens, so the filter must not outlive the list. It is looked up
// with find, which lets the destructor run even if the table is no longer open.
kurlist::~kurlist() {
  if (db::Table* k = session().data().find("kurz")) k->clearFilter();
  session().data().close("aktual");
}

db::Table& kurlist::kurz() const { return session().data().get("kurz"); }

// Page 0 holds the current rates and page 1 the history, in the order the constructor adds them.
bool kurlist::onHistory() const { return pages_->currentIndex() == 1; }

void kurlist::init() {
  // Both aliases keep the date order after the list closes.
  kurz().setOrder("datum");
  session().data().get("kurz1").setOrder("datum");
  kurz().clearFilter();
  choice_ = kAllCurrencies;
  // Setting the page emits no signal if page 0 is already current, so showCurrent is called
  // explicitly.
  pages_->setCurrentIndex(0);
  showCurrent();
}

void kurlist::showActive() {
  if (rebuilding_) return;
  if (onHistory())
    showHistory();
  else
    showCurrent();
}

// Clearing the filter matters beyond this page: findCurrentRow later searches `kurz` for the rate
// shown here, and a filter left from the history could hide it.
void kurlist::showCurrent() {
  kurz().clearFilter();
  db::Table& aktual = current_->table();
  aktual.zap();
  for (const RateRow& r : currentRates(storedRates(session().data().get("kurz1")))) {
    aktual.appendBlank();
    aktual.set("mena", r.mena);
    aktual.set("stat", r.stat);
    aktual.set("jednotka", r.jednotka);
    aktual.set("kurz", r.kurz);
    aktual.set("datum", r.datum);
  }
  // The appends leave the cursor on the last row added, so it is moved back to the first.
  aktual.goTop();
  current_->refresh();
  current_->setFocus();
}

// The currency list is rebuilt on each showing, as an edit may have added, renamed or removed a
// currency. keptFilterChoice then settles the choice against the new list before the filter is
// applied.
void kurlist::showHistory() {
  const std::vector<std::string> list = currencyFilterList(storedRates(session().data().get("kurz1")));
  // While the box is being refilled, showActive returns at once.
  rebuilding_ = true;
  filter_->clear();
  for (const std::string& c : list) filter_->addItem(q(c));
  choice_ = keptFilterChoice(list, choice_);
  filter_->setCurrentText(q(choice_));
  rebuilding_ = false;
  applyFilter();
  history_->setFocus();
}

void kurlist::choose(const QString& choice) {
  choice_ = choice.toStdString();
  showHistory();
}

// The filter holds its own copy of the choice and the field's position, so it does not refer back
// to this object. A later choice takes effect when this method sets a new filter.
void kurlist::applyFilter() {
  db::Table& k = kurz();
  const int mena = k.field("mena");
  if (choice_ == kAllCurrencies)
    k.clearFilter();
  else
    k.setFilter([mena, choice = choice_](const db::Row& r) { return passesCurrencyFilter(r.get(mena).text(), choice); });
  k.goTop();
  history_->refresh();
}

// Leaves `kurz` selected and, if found, on the rate the active page points at. The history grid
// already runs over `kurz`; a row of `aktual` is a copy and has to be searched for by currency and
// date.
bool kurlist::findCurrentRow() {
  session().data().select("kurz");
  if (onHistory()) return !kurz().eof();
  db::Table& aktual = current_->table();
  db::Table& k = kurz();
  if (aktual.eof()) {
    // With no current rate, `kurz` is moved past its last row, so that remove, which ignores the
    // result, does not act on a row left over from before.
    k.goBottom();
    k.skip();
    return false;
  }
  const std::string mena(text::trim(aktual.text("mena")));
  const Date datum = aktual.date("datum");
  for (bool ok = k.goTop(); ok && !k.eof(); ok = k.skip())
    if (std::string(text::trim(k.text("mena"))) == mena && k.date("datum") == datum) return true;
  return false;
}

// The blank row must be current before the dialog opens, because the dialog edits the current row
// of `kurz`.
void kurlist::addCurrency() {
  session().data().select("kurz");
  kurz().appendBlank();
  kurz().set("datum", session().today());
  newkur entry(session(), host(), kRateNewCurrency);
  host().open(entry);
  showActive();
}

void kurlist::addRate() {
  db::Table& from = onHistory() ? kurz() : current_->table();
  // The currency is read before the append: on the history page `from` is `kurz` itself, and
  // afterwards its current row would be the blank one.
  const std::string currency = from.eof() ? std::string() : std::string(text::trim(from.text("mena")));
  session().data().select("kurz");
  kurz().appendBlank();
  kurz().set("datum", session().today());
  // With no currency to take a rate of yet, the entry adds a currency.
  newkur entry(session(), host(), currency.empty() ? kRateNewCurrency : kRateOfCurrency, currency);
  host().open(entry);
  showActive();
}

void kurlist::correct() {
  if (!findCurrentRow()) {
    zprava(session(), "Není vybrána žádná položka.");
    return;
  }
  newkur entry(session(), host(), kRateCorrect);
  host().open(entry);
  showActive();
}

// The search is run for its effect on `kurz`: it selects the table and positions the row for
// deleteSelectedRow, which is given just the session.
void kurlist::remove() {
  findCurrentRow();
  deleteSelectedRow(session());
  showActive();
}

void kurlist::finish() {
  kurz().clearFilter();
  end_->defaultAction();
}

}  // namespace obr::codelists::ui
