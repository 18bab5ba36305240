/*
 * Shows a combo over the `dph` records and hands the choice back through the session. The caller
 * sets the filter before opening; after the close it reads the current `dph` record and the two
 * values that OK has set.
 */
#include "vat/screens/return_chooser.h"

#include <QVBoxLayout>

#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"

namespace obr::vat::ui {

using namespace obr::ui;

eivyddph::eivyddph(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "eivyddph", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::text(this, "lblVyber", QStringLiteral("Výběr formuláře")));
  list_ = new obcombo(session.data().get("dph"), this, "cboVyber");
  list_->addColumn("ucel");
  list_->addColumn("obdobi");
  layout->addWidget(list_);
  ok_ = new buttonok(session, this, "cmdOK");
  ok_->setProperty(kCancelProperty, true);
  ok_->setAction([this] {
    // Both values are set before `release`, so they are in place when `open` returns to the
    // caller.
    this->session().values().set("VyberNav", true);
    this->session().values().set("OpakVyber", true);
    release(QDialog::Accepted);
  });
  layout->addWidget(ok_);
}

void eivyddph::init() {
  session().data().select("dph");
  setWindowTitle(QStringLiteral(" Výběr formuláře pro DPH nebo Kontrolní hlášení"));
  ok_->setText(QStringLiteral("&OK"));
  list_->refreshFromSource();
}

int open_eivyddph(Session& s, ScreenHost& host) {
  eivyddph d(s, host);
  return host.open(d);
}

}  // namespace obr::vat::ui
