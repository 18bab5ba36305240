/*
 * Adds the currency, its rate and the amount in it to the common line form. The number controls
 * work directly on `line_`, which the form owns, while the picked currency goes through the shared
 * value `qmena`. Each handler passes `line_` to the bank functions, which do the computing, and
 * then refreshes the controls to show the outcome. Saving releases the form only when the line was
 * stored; cancelling undoes the line first and then releases.
 */
#include "bank/screens/other_currency_form.h"

#include <QDialog>
#include <QGridLayout>
#include <QVBoxLayout>

#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"

namespace obr::bank::ui {

using namespace obr::ui;

namespace {

// Both lambdas hold a reference, so the number has to live as long as the control. That is why the
// constructor binds members of `line_` and not its parameter.
Binding bindNumber(Decimal& d, int places) {
  Binding b;
  b.read = [&d] { return db::Value(d); };
  b.write = [&d](const db::Value& x) { d = x.number(); };
  b.decimals = places;
  return b;
}

// The rate list the currency is picked from: its second opening, so the
// list's moves leave the one the rates are read from alone.
db::Table& rateList(Session& s) {
  // Without a second opening the list falls back to `kurz` itself.
  if (db::Table* t = s.data().find("kurz1")) return *t;
  return s.data().get("kurz");
}

}  // namespace

u2vuzap3::u2vuzap3(Session& session, ScreenHost& host, OtherCurrencyLine line, QWidget* parent)
    : LineForm(session, host, "u2vuzap3", parent), line_(std::move(line)) {
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  addCaptions(grid, 9, 0);
  addLineFields(grid, 1, 0, {.textLength = 30, .numberHint = false, .checkedAmount = false});
  addProposal(grid, line_.line.proposal, 2, 0, false);
  layout->addLayout(grid);
  fitColumns(nullptr);

  auto* currency = new QGridLayout;
  const char* currencyCaptions[] = {"Částka v měně", "Označení měny", "Kurz měny", "Částka"};
  for (int c = 0; c < 4; ++c)
    currency->addWidget(
        new obr::ui::text(this, QStringLiteral("lblMena%1").arg(c), QString::fromUtf8(currencyCaptions[c])), 0, c);
  foreign_ = new get(this, "txtCastkaMena");
  foreign_->bind(bindNumber(line_.foreign, 2));
  currency->addWidget(foreign_, 1, 0);
  currency_ = new obcombo(rateList(session), this, "cboMena");
  currency_->addColumn("mena");
  currency_->addColumn("kurz");
  currency_->bind(bindValue(v, "qmena"));
  currency->addWidget(currency_, 1, 1);
  rate_ = new get(this, "txtKurzMena");
  rate_->bind(bindNumber(line_.rate, 5));
  currency->addWidget(rate_, 1, 2);
  layout->addLayout(currency);

  addKeepText(layout);
  addButtons(layout);
  // Needs the controls from `addLineFields`, and precedes `connectLine` so that no handler is
  // attached while the fields are being bound.
  bindLine();

  connect(kind_, &obcombo::chosen, this, &u2vuzap3::kindLeft);
  connect(currency_, &obcombo::chosen, this, &u2vuzap3::currencyLeft);
  connect(foreign_, &get::stored, this, &u2vuzap3::foreignLeft);
  connectLine();
}

void u2vuzap3::currencyLeft() {
  if (released()) return;
  currencyChosen(session(), line_, currency_->value().toStdString());
  // The journal is made the current table again after the currency was handled, before the
  // controls are read anew.
  session().data().select("denik");
  refreshForm();
}

void u2vuzap3::foreignLeft() {
  if (released()) return;
  // The prefix reaches the free function; unqualified, the call would find this member.
  bank::foreignLeft(session(), line_);
  refreshForm();
}

void u2vuzap3::kindLeft() {
  if (released()) return;
  otherKindLeft(session(), line_, kind_->value().toStdString());
  refreshForm();
  // Comes after the refresh, so the user continues on the number shown for the new kind.
  number_->setFocus();
}

void u2vuzap3::save() {
  // Has to come first: a value typed but not yet left would otherwise be missing from the saved
  // line.
  flushFocusedField();
  if (!stored(saveOtherCurrency(session(), line_).end)) return;
  release(QDialog::Accepted);
}

void u2vuzap3::cancel() {
  cancelOtherCurrency(session(), line_);
  release(QDialog::Rejected);
}

int open_u2vuzap3(Session& s, ScreenHost& host) {
  u2vuzap3 form(s, host, openOtherCurrency(s));
  return host.open(form);
}

}  // namespace obr::bank::ui
