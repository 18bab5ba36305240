/*
 * Runs the item dialogs as a short chain: a preparer loads the shared values, the form edits them
 * through its bindings, and save() calls the row writer that reads them. One class serves both
 * variants, and a single flag selects the labels, field lengths, the SWIFT field and the writer.
 * Nothing typed goes to a table before save(), so cancelling needs no revert. The preparer must
 * run before the form is built.
 */
#include "payments/screens/order_item_dialogs.h"

#include <QGridLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "data/open.h"
#include "payments/order_items.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"

namespace obr::payments::ui {

using obr::ui::get;

namespace {

// Whatever field has the focus takes in what was typed into it, as leaving
// it would: "Uložit" writes the values as they stand in the fields.
void takeTypedFields(QWidget* form) {
  for (get* g : form->findChildren<get*>())
    if (g->isModified()) emit g->editingFinished();
}

}  // namespace

ItemDialog::ItemDialog(Session& session, obr::ui::ScreenHost& host, const QString& name, bool inCurrency,
                       QWidget* parent)
    : formular(session, host, name, parent), inCurrency_(inCurrency) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  // A width above 0 makes a text field with that limit. A width of 0 marks the amount, which has
  // no length limit and is shown with two decimals.
  auto field = [&](const char* label, const QString& labelText, const char* fieldName, const char* value,
                   int width) {
    grid->addWidget(new obr::ui::text(this, label, labelText), row, 0);
    auto* f = new get(this, fieldName);
    obr::ui::Binding b = obr::ui::bindValue(v, value);
    if (width > 0) {
      f->setMaxLength(width);
    } else {
      b.decimals = 2;
    }
    f->bind(b);
    grid->addWidget(f, row++, 1);
    return f;
  };
  text_ = field("lblText", QStringLiteral("Text"), "txtNazev", "qnazev", 30);
  // In the currency variant the limit is 34 characters, the longest an IBAN can be.
  account_ = field("lblNaUcet", inCurrency ? QStringLiteral("Na účet/IBAN") : QStringLiteral("Na účet"), "txtDoduc",
                   "qdoduc", inCurrency ? 34 : 35);
  amount_ = field("lblCastka", inCurrency ? QStringLiteral("Částka v měně") : QStringLiteral("Částka"), "txtCastka",
                  "qcastka", 0);
  vars_ = field("lblVars", QStringLiteral("Variabilní symbol"), "txtVars", "qvars", 10);
  kons_ = field("lblKons", QStringLiteral("Konstantní symbol"), "txtKons", "qkons", 6);
  spec_ = field("lblSpec", QStringLiteral("Specifický symbol"), "txtSpec", "qspec", 10);
  due_ = field("lblDatlik", QStringLiteral("Datum splatnosti"), "txtDatlik", "qdatlik", 10);
  // The pointer stays null in the CZK variant, so users of swiftField() must test it or know which
  // dialog they have.
  if (inCurrency) swift_ = field("lblSwift", QStringLiteral("SWIFT"), "txtSwift", "qswift", 34);
  grid->addWidget(new obr::ui::text(this, "lblZUctu", QStringLiteral("Z našeho účtu")), row, 0);
  // The list is only built here. Its binding waits for init(), where the account to show first is
  // known.
  payer_ = new obr::ui::obcombo(session.data().get("bucty"), this, "cboBucet");
  payer_->addColumn("ubucet");
  grid->addWidget(payer_, row++, 1);
  layout->addLayout(grid);

  pair_ = new obr::ui::dotazsave(session, this, "dotazsave1");
  pair_->ulozit()->setAction([this] { save(); });
  pair_->storno()->setAction([this] {
    // Clearing the flags keeps a field that loses the focus during closing from passing on its
    // unfinished text.
    for (get* g : findChildren<get*>()) g->setModified(false);
    release(QDialog::Rejected);
  });
  layout->addWidget(pair_, 0, Qt::AlignHCenter);
}

void ItemDialog::init() {
  setWindowTitle(kItemCaption);
  Session& s = session();
  db::Table& bucty = s.data().get("bucty");
  if (data::customerNumber(s) == kCustomerKruv) {
    // The object is kept as a member because its effect must last as long as the dialog is open.
    // The first row is then chosen anew from the wider set of accounts.
    allFirms_ = std::make_unique<SaveSession>(s, std::string("bucty"), true);
    bucty.goTop();
  }
  if (bucty.eof()) bucty.goTop();
  // The value must be set before the list is bound, so that the list opens on the current account
  // and not on one left from an earlier dialog.
  s.values().set("qbucet", bucty.text("ubucet"));
  payer_->bind(obr::ui::bindValue(s.values(), "qbucet"));
  pair_->ulozit()->setDefault(true);
  pair_->ulozit()->setFocus();
}

void ItemDialog::showEvent(QShowEvent* e) {
  formular::showEvent(e);
  const QWidget* base = host().base();
  if (base) {
    move(base->geometry().topLeft());
  } else if (const QScreen* sc = screen()) {
    move(sc->availableGeometry().topLeft());
  }
}

// Both buttons end here, so the firm's restriction returns whether the dialog was saved or
// cancelled.
void ItemDialog::done(int result) {
  formular::done(result);
  allFirms_.reset();  // the firm's own accounts again
}

void ItemDialog::save() {
  // Must come before the writer, which reads the shared values and would otherwise miss the text
  // of a field still being edited.
  takeTypedFields(this);
  if (inCurrency_)
    eipresp2(session());
  else
    eipresp1(session());
  // The writer's outcome is not passed on: Accepted tells the caller that the item was confirmed,
  // not that a row was written.
  release(QDialog::Accepted);
}

einacpu1::einacpu1(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : ItemDialog(session, host, "einacpu1", false, parent) {}

einacpu2::einacpu2(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : ItemDialog(session, host, "einacpu2", true, parent) {}

// The form lives on the stack, so it and its bindings end with this call. The caller gets only the
// dialog's result.
int open_eiprespu(Session& s, obr::ui::ScreenHost& host) {
  eiprespu(s);
  einacpu1 form(s, host);
  return host.open(form);
}

int open_eiprespu2(Session& s, obr::ui::ScreenHost& host) {
  eiprespu2(s);
  einacpu2 form(s, host);
  return host.open(form);
}

// Templates use the CZK form, so their rows are written by eipresp1.
int open_eipresps(Session& s, obr::ui::ScreenHost& host) {
  eipresps(s);
  einacpu1 form(s, host);
  return host.open(form);
}

}  // namespace obr::payments::ui
