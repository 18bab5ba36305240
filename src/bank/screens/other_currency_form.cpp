#include "bank/screens/other_currency_form.h"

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

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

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
  if (db::Table* t = s.data().find("kurz1")) return *t;
  return s.data().get("kurz");
}

}  // namespace

u2vuzap3::u2vuzap3(Session& session, ScreenHost& host, OtherCurrencyLine line, QWidget* parent)
    : formular(session, host, "u2vuzap3", parent), line_(std::move(line)), denik_(session.data().get("denik")) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  db::Table& doklady = journal::ui::listTable(session, "doklady", "druh");
  db::Table& stredi = journal::ui::listTable(session, "stredi", "stredisko");
  const QString mask = q(journal::accountMask(journal::accountLength(v)));

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const char* captions[] = {"Datum", "Doklad", "Číslo", "Účel", "Částka", "MD", "DAL", "Středisko", "Var.symbol"};
  const char* names[] = {"datum", "doklad", "cislo", "popis", "castka", "md", "dal", "stredisko", "vars"};
  for (int c = 0; c < 9; ++c)
    grid->addWidget(new obr::ui::text(this, QStringLiteral("lbl") + names[c], QString::fromUtf8(captions[c])), 0, c);
  date_ = new cntdatumovka(session, this, "cntDatum");
  grid->addWidget(date_, 1, 0);
  kind_ = journal::ui::listOf(this, "cboDoklad", doklady, "druh", "nazev", false);
  kind_->bind(journal::ui::bindPicked(v, "qdruhdokl", doklady, "druh"));
  grid->addWidget(kind_, 1, 1);
  number_ = new get(this, "txtCislo");
  number_->setMaxLength(10);
  grid->addWidget(number_, 1, 2);
  text_ = new get(this, "txtPopis");
  text_->setMaxLength(30);
  grid->addWidget(text_, 1, 3);
  amount_ = new get(this, "txtCastka");
  grid->addWidget(amount_, 1, 4);
  debit_ = new get(this, "txtMd");
  debit_->setInputMask(mask);
  debit_->bind(bindValue(v, "qmd"));
  grid->addWidget(debit_, 1, 5);
  credit_ = new get(this, "txtDal");
  credit_->setInputMask(mask);
  credit_->bind(bindValue(v, "qdal"));
  grid->addWidget(credit_, 1, 6);
  centre_ = journal::ui::listOf(this, "cboStredisko", stredi, "stredisko", "nazev");
  centre_->bind(journal::ui::bindPicked(v, "qstre", stredi, "stredisko"));
  grid->addWidget(centre_, 1, 7);
  vars_ = new get(this, "txtVars");
  vars_->setMaxLength(10);
  grid->addWidget(vars_, 1, 8);

  // The proposal, read-only.
  const Line& p = line_.line.proposal;
  const std::string shown[] = {p.date.isEmpty() ? std::string() : p.date.format(),
                               std::string(obr::text::trim(p.kind)),
                               p.number,
                               std::string(obr::text::trimRight(p.text)),
                               displayText(db::Value(p.amount), 2),
                               p.debit,
                               p.credit,
                               std::string(obr::text::trim(p.centre)),
                               std::string(obr::text::trim(p.vars))};
  for (int c = 0; c < 9; ++c) {
    auto* f = new saybily(this, QStringLiteral("say") + names[c]);
    f->setText(q(shown[c]));
    proposal_[QString::fromLatin1(names[c])] = f;
    grid->addWidget(f, 2, c);
  }
  layout->addLayout(grid);
  // Each column as wide as what it holds, so the form fits a notebook's screen.
  const int account = journal::accountLength(v) + 1;  // with its dot
  const std::pair<const char*, int> widths[] = {{"cislo", 10}, {"popis", 30}, {"castka", 13}, {"md", account},
                                                {"dal", account}, {"vars", 10}};
  const QMap<QString, QWidget*> entries = {{"cislo", number_}, {"popis", text_}, {"castka", amount_},
                                           {"md", debit_},     {"dal", credit_}, {"vars", vars_}};
  for (const auto& [name, characters] : widths) {
    const QString column = QString::fromLatin1(name);
    for (QWidget* w : {static_cast<QWidget*>(proposal_.value(column)), entries.value(column)})
      w->setFixedWidth(w->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0'))) + 14);
  }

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

  keepText_ = new obcheck(this, "chkTextucel", QStringLiteral(" Uložit text a znovu načíst"));
  keepText_->bind(bindNumberFlag(v, "textucel"));
  layout->addWidget(keepText_);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  buttons_ = new dotazsave(session, this, "dotazsave1");
  bottom->addWidget(buttons_);
  layout->addLayout(bottom);
  bindLine();

  connect(kind_, &obcombo::chosen, this, &u2vuzap3::kindLeft);
  connect(currency_, &obcombo::chosen, this, &u2vuzap3::currencyLeft);
  connect(foreign_, &get::stored, this, &u2vuzap3::foreignLeft);
  connect(number_, &QLineEdit::editingFinished, this, [this] {
    if (!released()) this->session().values().set("qcisdokl", std::string(obr::text::trim(number_->text().toStdString())));
  });
  connect(debit_, &QLineEdit::editingFinished, this, [this] { accountLeft(debit_, "qmd"); });
  connect(credit_, &QLineEdit::editingFinished, this, [this] { accountLeft(credit_, "qdal"); });
  connect(centre_, &obcombo::chosen, this, [this] {
    if (released()) return;
    if (denik_.recno() != line_.line.row) denik_.go(line_.line.row);
    denik_.set("stredisko", this->session().values().text("qstre"));
  });
  buttons_->ulozit()->setAction([this] { save(); });
  buttons_->storno()->setAction([this] { cancel(); });
}

void u2vuzap3::bindLine() {
  date_->bind(bindField(denik_, "datum"));
  number_->bind(bindField(denik_, "cisdokl"));
  text_->bind(bindField(denik_, "popis"));
  Binding amount = bindField(denik_, "castka");
  amount.decimals = 2;
  amount_->bind(amount);
  vars_->bind(bindField(denik_, "vars"));
}

get* u2vuzap3::proposalField(const char* name) const { return proposal_.value(QString::fromLatin1(name)); }

void u2vuzap3::init() {
  setWindowTitle(q(lineCaption(session().values())));
  session().data().select("denik");
  refreshForm();
  date_->field()->setFocus();
}

void u2vuzap3::currencyLeft() {
  if (released()) return;
  currencyChosen(session(), line_, currency_->value().toStdString());
  session().data().select("denik");
  refreshForm();
}

void u2vuzap3::foreignLeft() {
  if (released()) return;
  bank::foreignLeft(session(), line_);
  refreshForm();
}

void u2vuzap3::kindLeft() {
  if (released()) return;
  otherKindLeft(session(), line_, kind_->value().toStdString());
  refreshForm();
  number_->setFocus();
}

void u2vuzap3::accountLeft(get* field, const char* value) {
  if (checking_ || released()) return;
  const QScopedValueRollback<bool> busy(checking_, true);
  journal::ui::ValidationScreens dialogs(session(), host());
  const std::string account =
      bank::accountLeft(session(), journal::accountOfField(field->text().toStdString()), dialogs);
  field->setText(q(account));
  field->setModified(false);
  session().values().set(value, account);
  session().data().select("denik");
  if (denik_.recno() != line_.line.row) denik_.go(line_.line.row);
}

void u2vuzap3::flushFocusedField() {
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (field && isAncestorOf(field) && field->isModified()) emit field->editingFinished();
}

void u2vuzap3::save() {
  flushFocusedField();
  const SaveOutcome r = saveOtherCurrency(session(), line_);
  if (r.end != SaveEnd::Saved) {
    bindLine();
    refreshForm();
    return;
  }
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
