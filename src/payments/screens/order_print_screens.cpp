/*
 * Builds a small print form over the account list that openOrderPrint() opens and gives
 * printOrder() two callbacks, one printing through a dialog and one printing directly. The
 * callbacks share printerInUse_: the dialog records its printer there and the direct print reads
 * it. The tables stay open until done() finds the form really released.
 */
#include "payments/screens/order_print_screens.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPrinter>
#include <QVBoxLayout>

#include "payments/order_items.h"
#include "runtime/dialogs.h"
#include "runtime/print_rules.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::payments::ui {

using obr::ui::get;

orderprint::orderprint(Session& session, obr::ui::ScreenHost& host, const QString& name, OrderPrintKind kind,
                       const report::ReportRegistry& registry, obr::ui::PrintDevices devices, QWidget* parent)
    : formular(session, host, name, parent), kind_(kind), registry_(registry), devices_(std::move(devices)) {
  setAskOnRelease(false);
  db::Table& list = openOrderPrint(session, kind);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::textbold(this, "lblNadpis", QStringLiteral("Tisk příkazu k úhradě :")));
  auto* grid = new QGridLayout;
  grid->addWidget(new obr::ui::text(this, "lblUcet", QStringLiteral("Účet:")), 0, 0);
  list_ = new obr::ui::obcombo(list, this, "cboUcet");
  list_->addColumn("pbucet");
  list_->addColumn("cast");
  grid->addWidget(list_, 0, 1);
  const QString dateLabel =
      kind == OrderPrintKind::ByDue ? QStringLiteral("Datum příkazu k úhradě") : QStringLiteral("Datum splatnosti");
  grid->addWidget(new obr::ui::text(this, "lblDatum", dateLabel), 1, 0);
  date_ = new get(this, "txtDatum");
  date_->bind(obr::ui::bindValue(session.values(), "qdatlik"));
  grid->addWidget(date_, 1, 1);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  ok_ = new obr::ui::tlacitko(this, "cmdOK", QStringLiteral("O&K"));
  // Printing needs right 2 or higher. print() tests it again because it is public and can be
  // called without the button.
  ok_->setEnabled(session.right() >= 2);
  connect(ok_, &QPushButton::clicked, this, [this] { print(); });
  cancel_ = new obr::ui::tlacitko(this, "cmdStorno", QStringLiteral("&Storno"));
  cancel_->setProperty(obr::ui::kCancelProperty, true);
  connect(cancel_, &QPushButton::clicked, this, [this] {
    // With the modified flags dropped, a half-typed date no longer counts as a pending edit while
    // the form closes.
    for (get* g : findChildren<get*>()) g->setModified(false);
    release(QDialog::Rejected);
  });
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
}

void orderprint::init() {
  setWindowTitle(QStringLiteral("Tisk příkazu"));
  session().values().set("qaktivp", 3);
  db::Table& list = session().data().get(kAccountList);
  // Read once and captured by value, so the combo starts from the row current now; an empty list
  // gives an empty text.
  const std::string first = list.eof() ? std::string() : std::string(text::trimRight(list.text("pbucet")));
  obr::ui::Binding b;
  b.read = [first] { return db::Value(first); };
  b.write = [](const db::Value&) {};  // choosing a line makes its row current
  list_->bind(b);
  list_->setFocus();
}

void orderprint::print() {
  if (session().right() < 2) return;
  // An edit still pending in the date box is announced before printOrder() runs.
  for (get* g : findChildren<get*>())
    if (g->isModified()) emit g->editingFinished();
  GroupPrinter printer;
  printer.withDialog = [this] { printDialog(); };
  printer.direct = [this] { return printDirect(); };
  result_ = printOrder(session(), kind_, printer);
  // A refused print leaves the form open with result_ already set; any other outcome closes it as
  // accepted.
  if (result_.outcome == PrintOutcome::Refused) return;
  release(QDialog::Accepted);
}

void orderprint::printDialog() {
  obr::ui::tiskset dialog(session(), host(), registry_, devices_);
  host().open(dialog);
  // Whatever printer the dialog shows is the one in use for the groups that follow.
  const QString chosen = dialog.printerChoice()->currentText();
  if (!chosen.isEmpty()) printerInUse_ = chosen;
}

bool orderprint::printDirect() {
  Session& s = session();
  // The printer of the last dialog wins, else the first installed one: with A and B installed, A
  // is used until a dialog chooses B. Either device function may be unset, which ends in the "no
  // printer" message.
  QString name = printerInUse_;
  if (name.isEmpty() && devices_.printers) {
    const QStringList installed = devices_.printers();
    if (!installed.isEmpty()) name = installed.front();
  }
  std::unique_ptr<QPrinter> printer = name.isEmpty() || !devices_.printer ? nullptr : devices_.printer(name);
  if (!printer) {
    zprava(s, print::kNoPrinter, true);
    return false;
  }
  report::NamedLayout l =
      obr::ui::layoutForPrint(registry_, s.values().text("qnazreport"), s.data().selected(), s);
  if (!l) {
    zprava(s, l.error, true);
    return false;
  }
  const obr::ui::RenderResult r = obr::ui::printLayout(*l.layout, *printer);
  if (!r) {
    zprava(s, r.error, true);
    return false;
  }
  // Reached only after a successful print; each failure above reports its reason and returns false
  // with the values untouched.
  print::resetAfterPrint(s.values());
  return true;
}

void orderprint::done(int result) {
  formular::done(result);
  // The base class may keep the form open, so the tables are closed only after a real release.
  if (released()) closeOrderPrint(session());
}

}  // namespace obr::payments::ui
