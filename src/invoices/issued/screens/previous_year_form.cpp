/*
 * Shows the invoices listed by openPreviousYearList in a grid and lets the user copy the current
 * one or leave. open_akopfak opens the list, runs the form over it and closes it again, so the
 * form relies on the list being open. The outcome travels twice, as the dialog result and as the
 * shared value Qnavrat, which starts false and turns true only once copyFromPreviousYear has
 * succeeded.
 */
#include "invoices/issued/screens/previous_year_form.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "invoices/issued/previous_year.h"
#include "runtime/dialogs.h"

namespace obr::invoices::issued::ui {

using namespace obr::ui;

namespace {

struct Column {
  const char* caption;
  const char* field;
};
constexpr Column kColumns[] = {{"Blok", "blok"},         {"Číslo", "porci"},          {"Vystaveno", "datvy"},
                               {"Předmět", "predmet"},   {"Celkem", "celkem"},        {"Celk. v měně", "mencastka"},
                               {"Splatnost", "datspl"},  {"Zaplacení", "datzapl"},    {"Var.symbol", "vars"}};

}  // namespace

akopfak::akopfak(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "akopfak", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  db::Table& rows = session.data().get(kPreviousYearList);
  list_ = new obgrid(rows, this, "grdKopie");
  // A column appears only if the list has its field, so a list without mencastka simply shows one
  // column fewer.
  for (const Column& c : kColumns)
    if (rows.structure().indexOf(c.field) >= 0) list_->addColumn(QString::fromUtf8(c.caption), c.field);
  layout->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  copy_ = new button(this, QStringLiteral("cmdKopirovat"), QStringLiteral("&Kopírovat"));
  cancel_ = new button(this, QStringLiteral("cmdStorno"), QStringLiteral("&Storno"));
  cancel_->setProperty(kCancelProperty, true);
  connect(copy_, &QPushButton::clicked, this, &akopfak::copy);
  connect(cancel_, &QPushButton::clicked, this, &akopfak::cancel);
  buttons->addStretch();
  buttons->addWidget(copy_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
}

akopfak::~akopfak() = default;

void akopfak::init() {
  session().data().select(kPreviousYearList);
  list_->refresh();
  list_->setFocus();
}

void akopfak::copy() {
  Session& s = session();
  // Nothing to copy from an empty list.
  if (list_->table().eof()) return;
  const Preparation p = copyFromPreviousYear(s);
  // A failed copy ends the form just as "Storno" does, after its message; the user is not returned
  // to the list.
  if (!p.ok) {
    zprava(s, p.message, true);
    s.values().set("Qnavrat", false);
    release(QDialog::Rejected);
    return;
  }
  s.values().set("Qnavrat", true);
  release(QDialog::Accepted);
}

void akopfak::cancel() {
  session().values().set("Qnavrat", false);
  release(QDialog::Rejected);
}

int open_akopfak(Session& session, ScreenHost& host) {
  // Set before anything can fail, so the caller reads "no copy" after the early return too.
  session.values().set("Qnavrat", false);
  const PreviousYearList list = openPreviousYearList(session);
  if (!list.ok) {
    zprava(session, list.message, true);
    return QDialog::Rejected;
  }
  int result = QDialog::Rejected;
  {
    // The inner block destroys the form, and with it the grid over the list's table, before that
    // table is closed.
    akopfak form(session, host);
    result = host.open(form);
  }
  closePreviousYearList(session);
  // After a copy the header is the selected table, as the issuing form expects.
  if (session.values().logical("Qnavrat") && session.data().isOpen("faktury")) session.data().select("faktury");
  return result;
}

}  // namespace obr::invoices::issued::ui
