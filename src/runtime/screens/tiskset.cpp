/*
 * Runs a dialog that prints one report over the table selected when it opens. The constructor only
 * builds the widgets; init() then fills them from the shared values and notes the table's alias
 * and row. Printing and preview both lay the report out anew through layout() and pass it, with
 * the page range, to the devices given at construction. A refused step tells the user why and
 * leaves the dialog open, while a finished print releases it. done() puts the table's row and the
 * shared print values back, once.
 */
#include "runtime/screens/tiskset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QSpinBox>
#include <QVBoxLayout>

#include "runtime/dialogs.h"
#include "runtime/print_rules.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/mailform.h"
#include "runtime/screens/print_job.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::ui {

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// QSpinBox clamps setValue() to its range, so a stored page or copy count of 0 shows as 1, and one
// above max shows as max.
QSpinBox* spin(QWidget* parent, const QString& name, int max) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setRange(1, max);
  return s;
}

}  // namespace

// The registry is kept by reference and must outlive the dialog; the devices are moved in and
// belong to it.
tiskset::tiskset(Session& session, ScreenHost& host, const report::ReportRegistry& registry, PrintDevices devices,
                 QWidget* parent)
    : formular(session, host, QStringLiteral("frmTiskset"), parent), registry_(registry), devices_(std::move(devices)) {
  setAskOnRelease(false);
  auto* main = new QVBoxLayout(this);

  auto* printerBox = new QGroupBox(QStringLiteral("Tiskárna"), this);
  auto* printerLayout = new QVBoxLayout(printerBox);
  printer_ = new QComboBox(printerBox);
  printer_->setObjectName(QStringLiteral("cboTiskarna"));
  printer_->setMinimumWidth(300);
  printerLayout->addWidget(printer_);
  main->addWidget(printerBox);

  auto* rangeBox = new QGroupBox(QStringLiteral("Rozsah tisku"), this);
  auto* rangeLayout = new QFormLayout(rangeBox);
  first_ = spin(rangeBox, QStringLiteral("spnOdStrany"), 99999);
  last_ = spin(rangeBox, QStringLiteral("spnDoStrany"), 99999);
  copies_ = spin(rangeBox, QStringLiteral("spnPocetKopii"), 999);
  rangeLayout->addRow(QStringLiteral("Od strany:"), first_);
  rangeLayout->addRow(QStringLiteral("Do strany:"), last_);
  rangeLayout->addRow(QStringLiteral("Počet kopií:"), copies_);
  main->addWidget(rangeBox);

  auto* pdfBox = new QGroupBox(QStringLiteral("Soubor PDF"), this);
  auto* pdfLayout = new QFormLayout(pdfBox);
  toPdf_ = new obcheck(pdfBox, QStringLiteral("chkTiskPdf"), QStringLiteral("Tisk do PDF"));
  pdfLayout->addRow(toPdf_);
  pdfName_ = new get(pdfBox, QStringLiteral("txtJmenoPdf"));
  pdfLayout->addRow(QStringLiteral("Jméno souboru:"), pdfName_);
  auto* folderRow = new QHBoxLayout;
  folderLabel_ = new QLabel(pdfBox);
  folderLabel_->setObjectName(QStringLiteral("lblSlozkaPdf"));
  auto* folderButton = new button(pdfBox, QStringLiteral("cmdSlozkaPdf"), QStringLiteral("Složka..."));
  folderButton->setToolTip(QStringLiteral("Výběr složky, do které se soubor PDF uloží"));
  folderRow->addWidget(folderLabel_, 1);
  folderRow->addWidget(folderButton);
  pdfLayout->addRow(QStringLiteral("Složka:"), folderRow);
  byMail_ = new obcheck(pdfBox, QStringLiteral("chkZaslatEmailem"), QStringLiteral("Zaslat e-mailem"));
  pdfLayout->addRow(byMail_);
  main->addWidget(pdfBox);
  // The mail sends the PDF, so it can be chosen only with the PDF.
  connect(toPdf_, &QCheckBox::toggled, byMail_, &QWidget::setEnabled);
  connect(folderButton, &QPushButton::clicked, this, &tiskset::choosePdfFolder);

  auto* buttons = new QHBoxLayout;
  main->addLayout(buttons);
  auto* tisk = new buttontisk(session, this, QStringLiteral("cmdTisk"));
  tisk->setAction([this] { print(); });
  print_ = tisk;
  preview_ = new button(this, QStringLiteral("cmdNahled"), QStringLiteral("&Náhled"));
  preview_->setToolTip(QStringLiteral("Náhled tisku na obrazovce"));
  connect(preview_, &QPushButton::clicked, this, &tiskset::preview);
  back_ = new button(this, QStringLiteral("cmdNavrat"), QStringLiteral("Ná&vrat"));
  back_->setToolTip(QStringLiteral("Návrat na předchozí formulář"));
  back_->setProperty(kCancelProperty, true);
  connect(back_, &QPushButton::clicked, this, &tiskset::back);
  buttons->addWidget(print_);
  buttons->addWidget(preview_);
  buttons->addStretch();
  buttons->addWidget(back_);
}

void tiskset::init() {
  setWindowTitle(QStringLiteral("Nastavení tisku"));
  SharedValues& v = session().values();
  // The alias is kept rather than the pointer, because the table may close while the dialog is
  // open; layout() and done() look it up again. With nothing selected alias_ stays empty and there
  // is no row to restore.
  if (db::Table* t = session().data().selected()) {
    alias_ = t->alias();
    atEnd_ = t->eof();
    recno_ = t->recno();
  }
  const print::PrintSettings settings = print::readPrintSettings(v);
  first_->setValue(settings.firstPage);
  last_->setValue(settings.lastPage);
  copies_->setValue(settings.copies);

  printer_->clear();
  // Without a printer list, or with an empty one, the box is disabled and its text is empty, which
  // print() refuses unless PDF is chosen.
  if (devices_.printers) printer_->addItems(devices_.printers());
  printer_->setEnabled(printer_->count() > 0);

  pdfName_->setText(qs(print::proposedPdfName(v)));
  pdfFolder_ = print::pdfFolder(v, session().firmFolder());
  showPdfFolder();
  // A caller may preset the two options for one print.
  const Value& pdf = v.get("qpdftisk");
  const Value& mail = v.get("qelfakt");
  // Only a stored logical true ticks a box; a missing value or one of another kind leaves it
  // unticked.
  toPdf_->setChecked(pdf.isLogical() && pdf.logical());
  byMail_->setChecked(mail.isLogical() && mail.logical());
  // toggled fires only on a change of state. If toPdf_ was unticked and stays so, the connection
  // never runs and byMail_ would remain enabled.
  byMail_->setEnabled(toPdf_->isChecked());
}

void tiskset::done(int result) {
  // A repeated call must not move the table or reset the values again, since the caller may have
  // set them anew by then.
  if (!closed_) {
    closed_ = true;
    if (db::Table* t = alias_.empty() ? nullptr : session().data().find(alias_)) {
      session().data().select(alias_);
      // Past the end there is no record to go to, so that state is rebuilt by stepping one row
      // beyond the last.
      if (atEnd_) {
        t->goBottom();
        t->skip(1);
      } else {
        t->go(recno_);
      }
    }
    // Outside the table check, so the values are reset even when no table was selected or it has
    // closed meanwhile.
    print::resetAfterDialog(session().values());
  }
  formular::done(result);
}

void tiskset::tell(const std::string& text) { zprava(session(), text, true); }

void tiskset::showPdfFolder() {
  folderLabel_->setText(qs(pdfFolder_.string()));
  folderLabel_->setToolTip(folderLabel_->text());
}

// A cancelled or blank choice changes nothing, and neither does a folder that does not exist. The
// choice is held in pdfFolder_ and is not written back to the shared values.
void tiskset::choosePdfFolder() {
  std::optional<std::string> folder = session().dialogs().chooseFolder("Složka pro tisk do PDF", pdfFolder_.string());
  if (!folder || text::trim(*folder).empty()) return;
  std::error_code ec;
  if (!std::filesystem::is_directory(*folder, ec)) {
    tell("Složka " + *folder + " neexistuje");
    return;
  }
  pdfFolder_ = *folder;
  showPdfFolder();
}

std::optional<report::Layout> tiskset::layout() {
  db::Table* table = alias_.empty() ? nullptr : session().data().find(alias_);
  report::NamedLayout l = layoutPrint(registry_, session().values().text("qnazreport"), table, session(), condition_,
                                      session().values().text("qparreport"));
  if (!l) {
    tell(l.error);
    return std::nullopt;
  }
  // The layout is a member of a local, which a return does not move by itself; without std::move
  // it would be copied.
  return std::move(l.layout);
}

bool tiskset::print() {
  const bool pdf = toPdf_->isChecked();
  // Tested before layout(), so a missing printer is reported without laying out the whole report
  // first.
  if (!pdf && printer_->currentText().isEmpty()) {
    tell(print::kNoPrinter);
    return false;
  }
  std::optional<report::Layout> l = layout();
  if (!l) return false;
  const bool printed = pdf ? printToPdf(*l) : printToPrinter(*l);
  if (!printed) return false;
  // Reached only after success. A failure returns earlier, with the shared values and the dialog
  // as they were, so the user can correct the input and try again.
  print::resetAfterPrint(session().values());
  release(QDialog::Accepted);
  return true;
}

bool tiskset::printToPrinter(const report::Layout& layout) {
  // A missing factory and a factory that returns null end in the same message. The printer is
  // owned here and destroyed when the method returns.
  std::unique_ptr<QPrinter> printer = devices_.printer ? devices_.printer(printer_->currentText()) : nullptr;
  if (!printer) {
    tell(print::kNoPrinter);
    return false;
  }
  RenderResult r = printLayout(layout, *printer, {first_->value(), last_->value()}, copies_->value());
  if (!r) {
    tell(r.error);
    return false;
  }
  return true;
}

bool tiskset::printToPdf(const report::Layout& layout) {
  const std::string name = pdfName_->text().toStdString();
  // An empty string means the name is acceptable; anything else is the message to show.
  if (std::string problem = print::pdfNameProblem(name); !problem.empty()) {
    tell(problem);
    return false;
  }
  std::filesystem::path file = pdfFolder_ / print::pdfFileName(name);
  bool renamed = false;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    Question q{print::overwriteQuestion(file.string()), print::kPdfTitle, Icon::Question, {kYes, kNo}, 0, 1};
    // The answer is the index of the button: 0 is kYes and overwrites. Any other answer does not
    // cancel the print but keeps the old file and writes to a name derived from today's date,
    // refusing only when no such name is free.
    if (session().dialogs().ask(q) != 0) {
      std::optional<std::filesystem::path> other = print::datedAlternative(file, session().today());
      if (!other) {
        tell(print::kNoFreeName);
        return false;
      }
      file = *other;
      renamed = true;
    }
  }
  RenderResult r = writePdf(layout, file, {first_->value(), last_->value()});
  if (!r) {
    tell(r.error);
    if (byMail_->isChecked()) tell(print::kFileNotCreated);
    return false;
  }
  // Set only once the file is written, so after a failed attempt writtenFile() still gives the
  // previous one.
  written_ = file;
  if (renamed) tell(print::savedUnderMessage(file.string()));
  // The PDF exists by now, so a failure to open it is reported but the print still counts as done.
  if (session().values().logical("QPDFPREV") && devices_.openDocument) {
    screens::ShellOpenResult opened = devices_.openDocument(file);
    if (!opened) tell(opened.error);
  }
  // Unticking toPdf_ disables byMail_ but leaves its tick, so the tick alone does not show that a
  // mail is wanted.
  if (byMail_->isChecked() && byMail_->isEnabled()) mail(file);
  return true;
}

void tiskset::mail(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    tell(print::kFileNotCreated);
    return;
  }
  // The form is a local destroyed on return, so this relies on open() having finished with it when
  // it comes back.
  mailform form(session(), host());
  form.setRecipients(qs(print::mailRecipient(session())));
  form.setSubject(qs(print::mailSubject(session().values(), file.filename().string())));
  form.setBody(qs(session().values().text("qmailtext")));
  form.addAttachment(file);
  host().open(form);
}

void tiskset::preview() {
  // layout() has already told the user about its own error, so an empty result just ends the
  // preview. No shared value is reset here.
  std::optional<report::Layout> l = layout();
  if (!l || !devices_.preview) return;
  devices_.preview(*l, this, {first_->value(), last_->value()});
}

void tiskset::back() {
  // Set before the release, so the caller finds it in place when it gets control back.
  session().values().set("qnavrat", true);
  release(QDialog::Rejected);
}

}  // namespace obr::ui
