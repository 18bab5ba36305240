/*
 * Binds the entries of a small window straight to the current row of `adresys`, so what is typed
 * becomes a pending change there. The constructor decides what gets bound, by the customer number
 * and by the columns the table really has. `init` then applies the read-only mode on top of that
 * and can only take access away from the check boxes.
 */
#include "partners/screens/further_details.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "partners/customers.h"
#include "partners/screens/partner_links.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_host.h"

namespace obr::partners::ui {

using namespace obr::ui;

namespace {

// `indexOf` gives a negative number for a missing name, so the type is read only for a column that
// exists. A column of the right name but another type is refused too.
bool logicalColumn(const db::Table& t, std::string_view name) {
  const int i = t.structure().indexOf(name);
  return i >= 0 && t.structure().field(i).type == db::FieldType::Logical;
}

}  // namespace

int open_crm1extd(Session& s, ScreenHost& host, bool editable) {
  crm1extd form(s, host, editable);
  return host.open(form);
}

crm1extd::crm1extd(Session& session, ScreenHost& host, bool editable, QWidget* parent)
    : formular(session, host, screen::kDetails, parent), editable_(editable) {
  db::Table& t = session.data().get("adresys");
  const bool ipra = data::customerNumber(session) == kCustomerIpra;
  auto* layout = new QVBoxLayout(this);

  frame_ = new ramecekbily(this, "Ramecekbily1");
  auto* fg = new QGridLayout(frame_);
  fg->addWidget(new obr::ui::text(frame_, "lblAltfirma", QStringLiteral("Jméno firmy pro export:")), 0, 0);
  altfirma_ = new get(frame_, "txtAltfirma");
  // For another customer the entry stays unbound even if the column exists. The length limit is
  // the column's own width.
  if (ipra && t.structure().has("altfirma")) {
    altfirma_->setMaxLength(t.structure().field(t.field("altfirma")).width);
    altfirma_->bind(bindField(t, "altfirma"));
  }
  fg->addWidget(altfirma_, 0, 1);
  bezslevy_ = new obcheck(frame_, "chkBezSlevy", QStringLiteral("Nepovolit slevu"));
  if (logicalColumn(t, "bezslevy")) {
    bezslevy_->bind(bindField(t, "bezslevy"));
  } else {
    bezslevy_->setEnabled(false);
    bezslevy_->setToolTip(QStringLiteral("Pro používání je nutno setřídit adresář"));
  }
  fg->addWidget(bezslevy_, 1, 0, 1, 2);
  layout->addWidget(frame_);

  auto* g = new QGridLayout;
  elfakt_ = new obcheck(this, "chkElfakt", QStringLiteral("Zasílat faktury e-mailem"));
  // Without a logical `elfakt` the box stays visible, but unbound and disabled.
  if (logicalColumn(t, "elfakt"))
    elfakt_->bind(bindField(t, "elfakt"));
  else
    elfakt_->setEnabled(false);
  g->addWidget(elfakt_, 0, 0, 1, 2);
  g->addWidget(new obr::ui::text(this, "lblDatprnav", QStringLiteral("Datum prvního kontaktu:")), 1, 0);
  datprnav_ = new get(this, "txtDatprnav");
  datprnav_->bind(bindField(t, "datprnav"));
  g->addWidget(datprnav_, 1, 1);
  g->addWidget(new obr::ui::text(this, "lblDatponav", QStringLiteral("Datum posledního kontaktu:")), 2, 0);
  datponav_ = new get(this, "txtDatponav");
  datponav_->bind(bindField(t, "datponav"));
  g->addWidget(datponav_, 2, 1);
  layout->addLayout(g);

  ok_ = new buttonok(session, this, "cmdOK");
  layout->addWidget(ok_);

  // The window's closing neither asks nor stores: the caller decides.
  setAskOnRelease(false);
  // Hidden only after everything is built, so the accessors return real widgets for every
  // customer.
  if (!ipra) frame_->hide();
}

void crm1extd::init() {
  setWindowTitle(kDetailsTitle);
  // Read-only unless the editor opened it; what element security disabled stays so.
  for (get* f : {altfirma_, datprnav_, datponav_}) f->setReadOnly(!editable_);
  // `setEnabled` is called only to disable. Passing `editable_` straight to it would bring back a
  // box that the constructor disabled for want of its column.
  for (obcheck* c : {elfakt_, bezslevy_})
    if (!editable_) c->setEnabled(false);
  adjustSize();
}

}  // namespace obr::partners::ui
