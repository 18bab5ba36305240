/*
 * Edits the search values of the session in place: each control is bound to one shared value, so
 * the form keeps no copy of the conditions and hands no result object back. The constructor
 * creates, binds and lays out the controls, `init` sets the title, shows the values and picks the
 * first field. `open_u2nacvu1` runs the form on the stack and returns what the host reports. One
 * customer number gets a shorter path through the form, from the variable symbol straight to the
 * OK button.
 */
#include "bank/screens/find_payment_dialog.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "bank/invoice_search.h"
#include "data/open.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::bank::ui {

using namespace obr::ui;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

u2nacvu1::u2nacvu1(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2nacvu1", parent) {
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::text(this, "lblVyber", QStringLiteral("Výběr podle")));
  auto* form = new QFormLayout;
  // The last argument goes to the binding as its decimals: 0 for the invoice number, 2 for the two
  // amounts, -1 for the plain text fields.
  auto field = [&](const char* name, const char* value, int decimals) {
    auto* g = new get(this, QString::fromLatin1(name));
    Binding b = bindValue(v, value);
    b.decimals = decimals;
    g->bind(std::move(b));
    return g;
  };
  number_ = field("txtCislo", "qporci", 0);
  number_->setMaxLength(8);
  form->addRow(QStringLiteral("Číslo faktury:"), number_);
  vars_ = field("txtVarsy", "qvarsy", -1);
  form->addRow(QStringLiteral("Variabilní symbol"), vars_);
  from_ = new cntdatumovka(session, this, "cntDatod");
  from_->bind(bindValue(v, "datod"));
  form->addRow(QStringLiteral("Od datumu:"), from_);
  to_ = new cntdatumovka(session, this, "cntDatdo");
  to_->bind(bindValue(v, "datdo"));
  form->addRow(QStringLiteral("Do datumu:"), to_);
  czk_ = field("txtCastka", "qcastka", 2);
  czk_->setMaxLength(12);
  form->addRow(QStringLiteral("Částka v CZK"), czk_);
  foreign_ = field("txtCastka1", "qcastka1", 2);
  foreign_->setMaxLength(12);
  form->addRow(QStringLiteral("Částka v jiné měně"), foreign_);
  text_ = field("txtRetez", "qretez", -1);
  form->addRow(QStringLiteral("Hledaný text"), text_);
  layout->addLayout(form);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ok_ = new buttonok(session, this, "Buttonok1");
  back_ = new buttonnavrat(session, this, "Buttonnavrat1");
  // Only this button sets `qnavrat` here, and it does so before the release ends the dialog.
  back_->setAction([this] {
    this->session().values().set("qnavrat", true);
    release(QDialog::Rejected);
  });
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);
  // `editingFinished` also comes when the field merely loses focus, so a form already released
  // must not move the focus any more.
  connect(vars_, &QLineEdit::editingFinished, this, [this] {
    if (!released() && data::customerNumber(this->session()) == kCustomerIpra) ok_->setFocus();
  });
}

void u2nacvu1::init() {
  const SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(v.text("qfirma")) + QStringLiteral(" ") +
                 q(v.text("qqrok")));
  refreshForm();
  // The selected table decides where typing starts: on the issued invoices (`odfa`) the number or
  // the variable symbol, on another table or none the amount in CZK.
  const db::Table* selected = session().data().selected();
  if (selected && selected->alias() == "odfa")
    (data::customerNumber(session()) == kCustomerIpra ? vars_ : number_)->setFocus();
  else
    czk_->setFocus();
}

int open_u2nacvu1(Session& s, ScreenHost& host) {
  u2nacvu1 form(s, host);
  return host.open(form);
}

}  // namespace obr::bank::ui
