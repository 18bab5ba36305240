/*
 * Edits one CurrencyLine: the payment in the currency, its rate and crowns, the journal line and a
 * row for the exchange difference. The controls are bound by reference to `line_`, except the
 * kind, which goes through the shared value `qdruhdokl`. Leaving a payment field runs one
 * calculation, redraws the controls from `line_` and then shows or hides the difference row.
 * Accounts take a separate path through a check that may open dialogs. Saving flushes the focused
 * field first, so that the line holds what was typed last, and a refused save leaves the form
 * open.
 */
#include "bank/screens/currency_line_form.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/entry_rules.h"
#include "journal/screens/pick_lists.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"

namespace obr::bank::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Both functions refer to the number itself, so it must live as long as the control; `places` sets
// the decimals of the binding.
Binding bindNumber(Decimal& d, int places) {
  Binding b;
  b.read = [&d] { return db::Value(d); };
  b.write = [&d](const db::Value& x) { d = x.number(); };
  b.decimals = places;
  return b;
}
Binding bindText(std::string& s) {
  Binding b;
  b.read = [&s] { return db::Value(s); };
  b.write = [&s](const db::Value& x) { s = x.text(); };
  return b;
}
Binding bindDate(Date& d) {
  Binding b;
  b.read = [&d] { return db::Value(d); };
  b.write = [&d](const db::Value& x) { d = x.date(); };
  return b;
}
// The shown bindings have no write function and take const references: the control follows the
// line at a refresh but cannot change it.
Binding shownNumber(const Decimal& d, int places) {
  Binding b;
  b.read = [&d] { return db::Value(d); };
  b.decimals = places;
  return b;
}
Binding shownText(const std::string& s) {
  Binding b;
  b.read = [&s] { return db::Value(s); };
  return b;
}
Binding shownDate(const Date& d) {
  Binding b;
  b.read = [&d] { return db::Value(d); };
  return b;
}

}  // namespace

// Hands over to the constructor below, which takes the name as a parameter, with this form's own
// name filled in.
u18vuzapk::u18vuzapk(Session& session, ScreenHost& host, CurrencyLine line, QWidget* parent)
    : u18vuzapk(session, host, std::move(line), "u18vuzapk", parent) {}

u18vuzapk::u18vuzapk(Session& session, ScreenHost& host, CurrencyLine line, const char* name, QWidget* parent)
    : formular(session, host, name, parent), line_(std::move(line)) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  db::Table& doklady = journal::ui::listTable(session, "doklady", "druh");
  const QString mask = q(journal::accountMask(journal::accountLength(v)));
  // Refers to the member, not to the parameter, which has already been moved from. The bindings
  // below keep references into it for the life of the form.
  CurrencyLine& l = line_;

  auto* layout = new QVBoxLayout(this);
  // Also files the control in `shown_` under its name, where the width table and shownField() look
  // it up; `entry` below does no such filing.
  auto say = [this](const QString& name, Binding b) {
    auto* f = new saybily(this, name);
    f->bind(std::move(b));
    shown_[name] = f;
    return f;
  };
  auto entry = [this](const QString& name, Binding b) {
    auto* f = new get(this, name);
    f->bind(std::move(b));
    return f;
  };

  // The invoice and the payment.
  auto* amounts = new QGridLayout;
  amounts->addWidget(new textbold(this, "lblZapis", QStringLiteral("Výpočet částky v CZK při zápisu dokladu")), 0, 0, 1, 6);
  const std::pair<const char*, const char*> invoice[] = {{"Částka celkem", "mencastka"}, {"Měna", "mena"},
                                                         {"Původní kurz", "kurz"},       {"Zbývá uhradit", "zbyva"},
                                                         {"Částka CZK celkem", "czkcelkem"},
                                                         {"Částka CZK (zbývá)", "czkzbyva"}};
  // Runs parallel to `invoice` above: the value at an index belongs to the caption at the same
  // index, so both must be changed together.
  const Binding invoiceValues[] = {shownNumber(l.foreignTotal, 2), shownText(l.currency), shownNumber(l.invoiceRate, 5),
                                   shownNumber(l.foreignRest, 2),  shownNumber(l.czkTotal, 2), shownNumber(l.czkRest, 2)};
  for (int i = 0; i < 6; ++i) {
    amounts->addWidget(new obr::ui::text(this, QStringLiteral("lbl") + invoice[i].second, QString::fromUtf8(invoice[i].first)),
                       1, i);
    amounts->addWidget(say(QString::fromLatin1(invoice[i].second), invoiceValues[i]), 2, i);
  }
  amounts->addWidget(new textbold(this, "lblPlatba", QStringLiteral("Přepočet částky v CZK kurzem při zaplacení")), 3, 0, 1,
                     6);
  const char* payment[] = {"Úhrada v měně", "Kurz při platbě", "Zaplaceno v Kč", "Kurzový rozdíl "};
  for (int i = 0; i < 4; ++i)
    amounts->addWidget(new obr::ui::text(this, QStringLiteral("lblPlatba%1").arg(i), QString::fromUtf8(payment[i])), 4, i);
  // These three fields start a recalculation when left; the difference beside them is display
  // only.
  paid_ = entry("txtUhrada", bindNumber(l.paid, 2));
  rate_ = entry("txtKurz", bindNumber(l.rate, 5));
  czk_ = entry("txtZaplaceno", bindNumber(l.czk, 2));
  amounts->addWidget(paid_, 5, 0);
  amounts->addWidget(rate_, 5, 1);
  amounts->addWidget(czk_, 5, 2);
  amounts->addWidget(say("rozdil", shownNumber(l.difference, 2)), 5, 3);
  layout->addLayout(amounts);

  // The line, its proposal and the difference row.
  auto* grid = new QGridLayout;
  const char* captions[] = {"Datum", "Doklad", "Číslo", "Účel", "Částka", "MD", "DAL", "Var.symbol", "Blok", "Ze dne"};
  // Captions start one column to the right, because column 0 holds the labels of the proposal and
  // difference rows.
  for (int c = 0; c < 10; ++c)
    grid->addWidget(new obr::ui::text(this, QStringLiteral("lblSloupec%1").arg(c), QString::fromUtf8(captions[c])), 0, c + 1);
  grid->addWidget(new textbold(this, "lblNavrh", QStringLiteral("Návrh")), 1, 0);
  const Line& p = l.proposal;
  const std::pair<const char*, Binding> proposal[] = {
      {"navrhdatum", shownDate(p.date)},   {"navrhdoklad", shownText(p.kind)}, {"navrhcislo", shownText(p.number)},
      {"navrhpopis", shownText(p.text)},   {"navrhcastka", shownNumber(p.amount, 2)},
      {"navrhmd", shownText(p.debit)},     {"navrhdal", shownText(p.credit)},  {"navrhstredisko", shownText(p.centre)}};
  for (int c = 0; c < 8; ++c) grid->addWidget(say(QString::fromLatin1(proposal[c].first), proposal[c].second), 1, c + 1);

  date_ = new cntdatumovka(session, this, "cntDatum");
  date_->bind(bindDate(l.date));
  grid->addWidget(date_, 2, 1);
  kind_ = journal::ui::listOf(this, "cboDoklad", doklady, "druh", "nazev", false);
  // Bound to the shared value and not to `line_`; the line learns of a new kind when kindLeft()
  // passes it to currencyKindLeft.
  kind_->bind(journal::ui::bindPicked(v, "qdruhdokl", doklady, "druh"));
  grid->addWidget(kind_, 2, 2);
  number_ = entry("txtCislo", bindText(l.number));
  number_->setMaxLength(6);
  grid->addWidget(number_, 2, 3);
  text_ = entry("txtPopis", bindText(l.text));
  text_->setMaxLength(30);
  grid->addWidget(text_, 2, 4);
  amount_ = entry("txtCastka", bindNumber(l.amount, 2));
  grid->addWidget(amount_, 2, 5);
  debit_ = entry("txtMd", bindText(l.debit));
  debit_->setInputMask(mask);
  grid->addWidget(debit_, 2, 6);
  credit_ = entry("txtDal", bindText(l.credit));
  credit_->setInputMask(mask);
  grid->addWidget(credit_, 2, 7);
  grid->addWidget(say("vars", shownText(l.vars)), 2, 8);
  grid->addWidget(say("blok", shownText(l.block)), 2, 9);
  grid->addWidget(say("zedne", shownDate(l.rateDate)), 2, 10);

  auto* differenceLabel = new textbold(this, "lblRozdil", QStringLiteral("Kurzový rozdíl "));
  grid->addWidget(differenceLabel, 3, 0);
  auto* differenceDate = say("rozdildatum", shownDate(l.differenceDate));
  grid->addWidget(differenceDate, 3, 1);
  differenceText_ = entry("txtPopisRozdil", bindText(l.differenceText));
  differenceText_->setMaxLength(30);
  grid->addWidget(differenceText_, 3, 4);
  differenceAmount_ = entry("txtCastkaRozdil", bindNumber(l.differenceAmount, 2));
  grid->addWidget(differenceAmount_, 3, 5);
  differenceDebit_ = entry("txtMdRozdil", bindText(l.differenceDebit));
  differenceDebit_->setInputMask(mask);
  grid->addWidget(differenceDebit_, 3, 6);
  differenceCredit_ = entry("txtDalRozdil", bindText(l.differenceCredit));
  differenceCredit_->setInputMask(mask);
  grid->addWidget(differenceCredit_, 3, 7);
  // Gathers the whole row, label included, so that showDifference() switches it as one. A control
  // added to this row must be listed here too, or it would stay visible alone.
  differenceRow_ = {differenceLabel, differenceDate, differenceText_, differenceAmount_, differenceDebit_,
                    differenceCredit_};
  layout->addLayout(grid);
  // Each field as wide as what it holds, so the form fits a notebook's screen.
  const int account = journal::accountLength(v) + 1;  // with its dot
  const std::pair<const char*, int> widths[] = {
      {"navrhdoklad", 4}, {"navrhcislo", 6}, {"navrhpopis", 30}, {"navrhcastka", 13}, {"navrhmd", account},
      {"navrhdal", account}, {"navrhstredisko", 4}, {"vars", 10}, {"blok", 2}, {"zedne", 10}, {"rozdildatum", 10}};
  // Measures the text as that many zeros in the control's own font and adds 14 pixels: with zeros
  // 8 pixels wide, a field for 10 characters becomes 94 pixels wide.
  auto fit = [](QWidget* w, int characters) {
    w->setFixedWidth(w->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0'))) + 14);
  };
  // Each name here must have been created by `say` before this point; an unknown one yields a null
  // pointer, which `fit` would dereference.
  for (const auto& [name, characters] : widths) fit(shown_.value(QString::fromLatin1(name)), characters);
  for (const auto& [w, characters] : std::initializer_list<std::pair<QWidget*, int>>{
           {number_, 6}, {text_, 30}, {amount_, 13}, {debit_, account}, {credit_, account}, {differenceText_, 30},
           {differenceAmount_, 13}, {differenceDebit_, account}, {differenceCredit_, account}})
    fit(w, characters);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  buttons_ = new dotazsave(session, this, "dotazsave1");
  bottom->addWidget(buttons_);
  layout->addLayout(bottom);

  // A new date takes the same path as a new paid amount.
  connect(date_, &cntdatumovka::dateChanged, this, &u18vuzapk::paymentLeft);
  connect(paid_, &get::stored, this, &u18vuzapk::paymentLeft);
  connect(rate_, &get::stored, this, &u18vuzapk::rateLeft);
  connect(czk_, &get::stored, this, &u18vuzapk::czkLeft);
  connect(kind_, &obcombo::chosen, this, &u18vuzapk::kindLeft);
  // Keeps the shared number in step with the field, without the blanks around it. `this->` is
  // required because the constructor's parameter hides the method session().
  connect(number_, &get::stored, this, [this] {
    this->session().values().set("qcisdokl", std::string(obr::text::trim(line_.number)));
  });
  // Accounts listen to editingFinished because accountLeft() reads the field's text itself, checks
  // it and writes the result back to both the field and the line.
  connect(debit_, &QLineEdit::editingFinished, this, [this] { accountLeft(debit_, line_.debit); });
  connect(credit_, &QLineEdit::editingFinished, this, [this] { accountLeft(credit_, line_.credit); });
  connect(differenceDebit_, &QLineEdit::editingFinished, this,
          [this] { accountLeft(differenceDebit_, line_.differenceDebit); });
  connect(differenceCredit_, &QLineEdit::editingFinished, this,
          [this] { accountLeft(differenceCredit_, line_.differenceCredit); });
  buttons_->ulozit()->setAction([this] { save(); });
  buttons_->storno()->setAction([this] { cancel(); });
}

// Gives null for a name that was not created through `say`.
get* u18vuzapk::shownField(const char* name) const { return shown_.value(QString::fromLatin1(name)); }

// The amount stands for the whole row, since its controls are switched together. isHidden also
// answers correctly before the window is on screen.
bool u18vuzapk::differenceRowShown() const { return !differenceAmount_->isHidden(); }

// The fields are filled before the difference row is shown or hidden, and the focus goes to the
// editable field inside the date control.
void u18vuzapk::init() {
  setWindowTitle(q(currencyLineCaption(session().values())));
  session().data().select("denik");
  refreshForm();
  showDifference();
  date_->field()->setFocus();
}

// Asks the line anew at each call, so the row can appear and disappear again as the payment, rate
// or crowns change.
void u18vuzapk::showDifference() {
  for (QWidget* w : differenceRow_) w->setVisible(line_.differenceShown());
}

// Maps the field that was left to its calculation in `bank`. It does not redraw anything: callers
// must refresh the form and the difference row afterwards. The calculation for the crowns also
// gets the customer number, so its result may differ between customers.
void u18vuzapk::recalculate(Left which) {
  switch (which) {
    case Left::Payment:
      bank::paymentLeft(session(), line_);
      break;
    case Left::Rate:
      bank::rateLeft(line_);
      break;
    case Left::Czk:
      bank::czkLeft(line_, data::customerNumber(session()));
      break;
  }
}

// The calculation must come first, because both the refresh and the difference row read their
// state from `line_`. After release it does nothing, so a late signal cannot touch a finished
// line; the two handlers below keep the same order and guard.
void u18vuzapk::paymentLeft() {
  if (released()) return;
  recalculate(Left::Payment);
  refreshForm();
  showDifference();
}

void u18vuzapk::rateLeft() {
  if (released()) return;
  recalculate(Left::Rate);
  refreshForm();
  showDifference();
}

void u18vuzapk::czkLeft() {
  if (released()) return;
  recalculate(Left::Czk);
  refreshForm();
  showDifference();
}

// Refreshes before moving the focus, so the user arrives in the number field with the line's
// current number in it.
void u18vuzapk::kindLeft() {
  if (released()) return;
  currencyKindLeft(session(), line_, kind_->value().toStdString());
  refreshForm();
  number_->setFocus();
}

// Serves all four account fields: `account` is the member of `line_` that belongs to `field`, and
// the two must be passed as a pair. The account returned by the check replaces both, so the field
// may show something other than what was typed.
void u18vuzapk::accountLeft(get* field, std::string& account) {
  if (checking_ || released()) return;
  // The account dialog takes the focus from the field: that is not the user leaving it again.
  const QScopedValueRollback<bool> busy(checking_, true);
  journal::ui::ValidationScreens dialogs(session(), host());
  account = bank::accountLeft(session(), journal::accountOfField(field->text().toStdString()), dialogs);
  field->setText(q(account));
  // Marks the account as checked, so that flushFocusedField() does not run the check, and possibly
  // its dialog, a second time on saving.
  field->setModified(false);
  // The journal is made the selected table again, whatever the check left selected.
  session().data().select("denik");
}

// Finishes the entry of a field that still has the focus when saving starts. It acts on a changed
// field of this form and skips one belonging to another window. The signal's handlers run before
// emit returns, so an account typed last is already in `line_` when storing begins.
void u18vuzapk::flushFocusedField() {
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (field && isAncestorOf(field) && field->isModified()) emit field->editingFinished();
}

// After a refusal the controls are redrawn from `line_`, and the form stays open for another try.
void u18vuzapk::save() {
  flushFocusedField();
  const SaveOutcome r = storeLine();
  if (r.end != SaveEnd::Saved) {
    refreshForm();
    return;
  }
  release(QDialog::Accepted);
}

// The line is dropped before the form is released as rejected.
void u18vuzapk::cancel() {
  cancelCurrencyLine(session(), line_);
  release(QDialog::Rejected);
}

// The line is opened before the form exists; without one the user gets a message and the result is
// Rejected, the same as after a cancel.
int open_u18vuzapk(Session& s, ScreenHost& host, Purpose purpose) {
  std::optional<CurrencyLine> line = openCurrencyLine(s, purpose);
  if (!line) {
    zprava(s, kNoInvoice);
    return QDialog::Rejected;
  }
  u18vuzapk form(s, host, std::move(*line));
  return host.open(form);
}

// Takes the purpose from the table selected at the moment of the call: `odfa` means Issued, while
// another table, or none selected, means Received. The caller's selection therefore matters and
// must be set beforehand.
int open_u18vuzapk(Session& s, ScreenHost& host) {
  const db::Table* selected = s.data().selected();
  const bool issued = selected && selected->alias() == "odfa";
  return open_u18vuzapk(s, host, issued ? Purpose::Issued : Purpose::Received);
}

}  // namespace obr::bank::ui
