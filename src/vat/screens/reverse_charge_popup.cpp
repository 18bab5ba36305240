/*
 * Shows three values of the record on which the caller's selected table stands and lets two of
 * them be edited there. The constructor builds empty widgets; init then binds them to that table,
 * so the caller must select the table and move to the right row before calling open_pdp. Edits
 * land in that row through the bindings and nothing here stores them, which is left to the caller.
 */
#include "vat/screens/reverse_charge_popup.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "runtime/screens/screen_host.h"
#include "vat/reverse_charge.h"

namespace obr::vat::ui {

using namespace obr::ui;

pdp::pdp(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "pdp", parent) {
  // The row is the caller's to store: closing never asks about it.
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  grid->addWidget(new obr::ui::text(this, "lblDic", QStringLiteral("DIČ (bez \"CZ\")")), 0, 0);
  dic_ = new get(this, "txtDic");
  grid->addWidget(dic_, 0, 1);
  grid->addWidget(new obr::ui::text(this, "lblKod", QStringLiteral("Kód předmětu plnění")), 1, 0);
  code_ = new saybily(this, "txtKod");
  grid->addWidget(code_, 1, 1);
  grid->addWidget(new obr::ui::text(this, "lblRozsah", QStringLiteral("Rozsah plnění")), 2, 0);
  extent_ = new get(this, "txtRozsah");
  extent_->setAlignment(Qt::AlignRight);
  grid->addWidget(extent_, 2, 1);
  unit_ = new obr::ui::text(this, "lblMj", QStringLiteral("MJ"));
  grid->addWidget(unit_, 2, 2);
  ok_ = new button(this, "cmdOk", QStringLiteral("O&K"));
  // The shortcut Alt+K clicks the button without moving the focus, so the edited field has not yet
  // reported its text.
  connect(ok_, &QPushButton::clicked, this, [this] {
    // What is typed into the field that has the focus counts.
    if (auto* g = qobject_cast<get*>(focusWidget()); g && g->isModified()) emit g->editingFinished();
    release(QDialog::Accepted);
  });
  layout->addWidget(ok_);
}

QString pdp::unit() const { return unit_->caption(); }

void pdp::init() {
  setWindowTitle(QStringLiteral("Podklady pro evidenci PDP"));
  db::Table* book = session().data().selected();
  // With no table selected the dialog still opens, with its title, unbound fields and the caption
  // "MJ".
  if (!book) return;
  dic_->bind(bindField(*book, "dic"));
  code_->bind(bindField(*book, "dphroz3"));
  // The binding is adjusted before bind receives it, so that the extent has no decimal places.
  Binding extent = bindField(*book, "plneni");
  extent.decimals = 0;
  extent_->bind(extent);
  unit_->setText(QString::fromStdString(reverseChargeUnit(book->text("dphroz3"))));
  const bool mayEdit = session().right() >= 2;
  dic_->setReadOnly(!mayEdit);
  extent_->setReadOnly(!mayEdit);
  refreshForm();
}

int open_pdp(Session& s, ScreenHost& host) {
  pdp popup(s, host);
  return host.open(popup);
}

}  // namespace obr::vat::ui
