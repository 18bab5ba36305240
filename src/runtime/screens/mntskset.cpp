/*
 * Prints the reports named in the session's values over one table, on a printer or into a preview.
 * The constructor builds the fields, init() notes the selected table and loads the starting pages
 * and copies, and print() lays out each named report in turn and counts those that came through.
 * Printers and preview are reached through the callbacks in devices_, which may be empty.
 */
#include "runtime/screens/mntskset.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPrinter>
#include <QSpinBox>
#include <QVBoxLayout>

#include "runtime/dialogs.h"
#include "runtime/print_rules.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/print_job.h"
#include "runtime/screens/report_render.h"

namespace obr::ui {

mntskset::mntskset(Session& session, ScreenHost& host, const report::ReportRegistry& registry, PrintDevices devices,
                   QWidget* parent)
    : formular(session, host, QStringLiteral("frmMntskset"), parent), registry_(registry), devices_(std::move(devices)) {
  setAskOnRelease(false);
  auto* main = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  main->addLayout(form);
  auto spin = [this](const QString& name, int max) {
    auto* s = new QSpinBox(this);
    s->setObjectName(name);
    // Pages and copies start at 1. A value from outside the range is brought to its nearest end by
    // the spin box, so a stored 0 shows as 1.
    s->setRange(1, max);
    return s;
  };
  first_ = spin(QStringLiteral("spnOdStrany"), 99999);
  last_ = spin(QStringLiteral("spnDoStrany"), 99999);
  copies_ = spin(QStringLiteral("spnPocetKopii"), 999);
  form->addRow(QStringLiteral("Od strany:"), first_);
  form->addRow(QStringLiteral("Do strany:"), last_);
  form->addRow(QStringLiteral("Počet kopií:"), copies_);
  preview_ = new obcheck(this, QStringLiteral("chkNahled"), QStringLiteral("Náhled"));
  form->addRow(preview_);

  auto* buttons = new QHBoxLayout;
  main->addLayout(buttons);
  auto* tisk = new buttontisk(session, this, QStringLiteral("cmdTisk"));
  tisk->setAction([this] { print(); });
  print_ = tisk;
  end_ = new button(this, QStringLiteral("cmdKonec"), QStringLiteral("&Konec"));
  end_->setToolTip(QStringLiteral("Konec práce na tomto formuláři"));
  end_->setProperty(kCancelProperty, true);
  connect(end_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
  buttons->addWidget(print_);
  buttons->addStretch();
  buttons->addWidget(end_);
}

void mntskset::init() {
  setWindowTitle(QStringLiteral("Nastavení tisku"));
  // The alias is kept rather than the pointer, and print() looks the table up again by it. With no
  // table selected it stays empty, and the reports are laid out with a null table.
  if (db::Table* t = session().data().selected()) alias_ = t->alias();
  const print::PrintSettings settings = print::readPrintSettings(session().values());
  first_->setValue(settings.firstPage);
  last_->setValue(settings.lastPage);
  copies_->setValue(settings.copies);
}

int mntskset::print() {
  const std::vector<std::string> names = print::reportsToPrint(session().values());
  if (names.empty()) {
    zprava(session(), print::kNoReportNamed, true);
    return 0;
  }
  const bool preview = preview_->isChecked();
  QString printerName;
  if (!preview) {
    // The first printer listed is used. A preview skips this step, so it works without a printer.
    const QStringList printers = devices_.printers ? devices_.printers() : QStringList();
    if (printers.isEmpty()) {
      zprava(session(), print::kNoPrinter, true);
      return 0;
    }
    printerName = printers.front();
  }
  const PageRange range{first_->value(), last_->value()};
  int done = 0;
  for (const std::string& name : names) {
    db::Table* table = alias_.empty() ? nullptr : session().data().find(alias_);
    report::NamedLayout l = layoutPrint(registry_, name, table, session(), nullptr, {});
    if (!l) {
      zprava(session(), l.error, true);
      // A report that cannot be laid out is passed over and not counted: of three names with the
      // second one failing, the result is 2.
      continue;
    }
    if (preview) {
      if (devices_.preview) devices_.preview(*l.layout, this, range);
      ++done;
      continue;
    }
    std::unique_ptr<QPrinter> printer = devices_.printer ? devices_.printer(printerName) : nullptr;
    if (!printer) {
      zprava(session(), print::kNoPrinter, true);
      // Having no printer object ends the run instead of going on, since each later report would
      // ask for the same printer. The reports already printed are still counted.
      return done;
    }
    RenderResult r = printLayout(*l.layout, *printer, range, copies_->value());
    if (!r) {
      zprava(session(), r.error, true);
      continue;
    }
    ++done;
  }
  return done;
}

}  // namespace obr::ui
