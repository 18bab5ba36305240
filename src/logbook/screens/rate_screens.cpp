/*
 * Builds two forms over one shared rates table: a list filtered to the vehicle kind chosen in a
 * combo box, and an entry for the date and rate of the table's current row. The list positions the
 * table, or appends a row, before it opens the entry, so no row identity is passed between them.
 * The entry's save and cancel actions select the rates table again before they act. A save has to
 * pass the date check and then the rate check, and the list is refreshed once the entry has
 * closed.
 */
#include "logbook/screens/rate_screens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "logbook/logbook_tables.h"
#include "logbook/rates.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/screen_host.h"

namespace obr::logbook::ui {

using namespace obr::ui;

namespace {

db::Table& rates(Session& s) { return s.data().get(kRates); }

}  // namespace

// ---- the list -------------------------------------------------------------------

nahrada::nahrada(Session& s, ScreenHost& host, QWidget* parent)
    : formular(s, host, kRatesScreen, parent), kept_(std::make_unique<SaveSession>(s, kRates)) {
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  layout->addLayout(top);
  auto* caption = new QLabel(QStringLiteral("Typ &vozidla:"), this);
  top->addWidget(caption);
  kind_ = new QComboBox(this);
  kind_->setObjectName(QStringLiteral("cboTyp"));
  for (const std::string& k : kRateKinds) kind_->addItem(QString::fromStdString(k));
  caption->setBuddy(kind_);
  // Connected after the kinds are added: the first item moves the index from -1 to 0, which would
  // otherwise run showKind() while the form is still half built.
  connect(kind_, &QComboBox::currentIndexChanged, this, [this] { showKind(); });
  top->addWidget(kind_);
  grid_ = new obgrid(rates(s), this, QStringLiteral("Grid1"));
  grid_->addColumn(QStringLiteral("Náhrada"), "nahrada");
  grid_->addColumn(QStringLiteral("Datum"), "datum");
  grid_->addColumn(QStringLiteral("Cena"), "nova_cena");
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(grid_);

  auto* row = new QHBoxLayout;
  layout->addLayout(row);
  auto* add = new buttonappend(s, this, QStringLiteral("Buttonappend1"));
  add->setText(QStringLiteral("&Přidat"));
  add->setAction([this] {
    // The row is appended first, for the kind on show and with today's date, because the entry
    // edits whatever row the table stands on.
    appendRate(rates(session()), kind_->currentText().toStdString(), session().today());
    openEntry();
  });
  add_ = add;
  auto* edit = new buttonedit(s, this, QStringLiteral("Buttonedit1"));
  edit->setText(QStringLiteral("&Oprava"));
  edit->setAction([this] {
    // At the end of the table there is no row to edit, for example when the chosen kind has no
    // rates, so the button does nothing.
    if (!rates(session()).eof()) openEntry();
  });
  edit_ = edit;
  auto* del = new buttonzrus(s, this, QStringLiteral("Buttonzrus1"));
  del->setText(QStringLiteral("&Zrušit"));
  del->setAction([this, del] {
    // The rates are selected before the default action, as another table may have become the
    // current one.
    session().data().select(kRates);
    del->defaultAction();
    grid_->setFocus();
  });
  delete_ = del;
  end_ = new buttonkonec(s, this, QStringLiteral("Buttonkonec1"));
  end_->setText(QStringLiteral("&Konec"));
  for (QPushButton* b : {add_, edit_, delete_, end_}) row->addWidget(b);
}

nahrada::~nahrada() = default;

void nahrada::init() {
  setWindowTitle(QStringLiteral("Základní náhrada"));
  db::Table& t = rates(session());
  t.setOrder("datum");
  kind_->setCurrentIndex(0);
  // setCurrentIndex(0) emits nothing when the box already stands on 0, so the filter is applied
  // here explicitly.
  showKind();
  grid_->setFocus();
}

// Moves to the top after setting the filter, because the row that was current may not belong to
// the newly chosen kind.
void nahrada::showKind() {
  Session& s = session();
  db::Table& t = rates(s);
  t.setFilter(kindRows(t, kind_->currentText().toStdString()));
  t.goTop();
  s.data().select(kRates);
  refreshForm();
}

void nahrada::openEntry() {
  Session& s = session();
  s.data().select(kRates);
  {
    // The inner block destroys the entry before the list selects the rates and refreshes itself.
    newnahr entry(s, host());
    host().open(entry);
  }
  s.data().select(kRates);
  refreshForm();
  grid_->setFocus();
}

// ---- the entry ------------------------------------------------------------------

newnahr::newnahr(Session& s, ScreenHost& host, QWidget* parent) : formular(s, host, kRateEntryScreen, parent) {
  db::Table& t = rates(s);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  date_ = new cntdatumovka(s, this, QStringLiteral("Cntdatumovka1"));
  date_->bind(bindField(t, "datum"));
  form->addRow(QStringLiteral("Datum změny:"), date_);
  rate_ = new get(this, QStringLiteral("txtCena"));
  Binding b = bindField(t, "nova_cena");
  b.decimals = 2;
  rate_->bind(b);
  rate_->setMaxLength(10);
  form->addRow(QStringLiteral("Základní náhrada:"), rate_);
  connect(rate_, &get::stored, this, [this] { rateAllowed(); });
  // Leaving the date empty is refused, unless the calendar of the entry is being opened.
  connect(date_->field(), &QLineEdit::editingFinished, this, [this] {
    if (!date_->calendarOpen() && !date_->calendarButton()->hasFocus()) dateAllowed();
  });
  save_ = new dotazsave(s, this, QStringLiteral("Dotazsave1"));
  save_->ulozit()->setAction([this] {
    session().data().select(kRates);
    // The date goes first and && stops at its refusal, so with both values wrong the user gets one
    // notice at a time.
    if (dateAllowed() && rateAllowed()) save_->ulozit()->defaultAction();
  });
  save_->storno()->setAction([this] {
    session().data().select(kRates);
    save_->storno()->defaultAction();
  });
  layout->addWidget(save_);
}

void newnahr::init() {
  setWindowTitle(QStringLiteral("Editace základní náhrady"));
  session().data().select(kRates);
  refreshForm();
  date_->field()->setFocus();
}

// An empty refusal text means the date is accepted. A refusal puts the focus back on the date and
// leaves the stored value as it is.
bool newnahr::dateAllowed() {
  const std::string refusal = rateDateRefusal(rates(session()).date("datum"));
  if (refusal.empty()) return true;
  session().dialogs().notice(refusal);
  date_->field()->setFocus();
  return false;
}

// Judges the number stored in the table, not the text in the field, so it is connected to the
// field's stored signal.
bool newnahr::rateAllowed() {
  const std::string refusal = rateRefusal(rates(session()).number("nova_cena"));
  if (refusal.empty()) return true;
  session().dialogs().notice(refusal);
  rate_->setFocus();
  return false;
}

int open_nahrada(Session& s, ScreenHost& host) {
  nahrada form(s, host);
  return host.open(form);
}

}  // namespace obr::logbook::ui
