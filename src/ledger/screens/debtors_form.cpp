/*
 * Turns the invoice table `odfa` and the address book into the work table `vypis`, then prints it,
 * exports it or shows it in a grid. Both dialogs edit the same shared dates, `datod` and `datdo`,
 * and go through the same builder, so a range entered in one is also the range of the other. Each
 * action builds, uses and closes the table within a single call. A guard object declared first in
 * that call does the closing, after any dialog or view over the rows is gone.
 */
#include "ledger/screens/debtors_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "ledger/conditions_rules.h"
#include "ledger/ledger_reports.h"
#include "outputs/partner_numbers.h"
#include "runtime/export.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::ledger::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// A date that was not set reads as an empty Date, and the range is handed on with that end empty.
Date sharedDate(const SharedValues& v, const char* name) { return v.exists(name) ? v.date(name) : Date(); }

// Trimmed, so a padded "E " counts as well. Any other value, or none, means Czech.
bool englishTexts(const SharedValues& v) { return v.exists("qmutace") && text::trim(v.text("qmutace")) == "E"; }

// `vypis` is erased however its output ends.
struct ErasedAfter {
  Session& s;
  // Declare the guard before any dialog or view over `vypis`: locals are destroyed in reverse
  // order, so those go first and the table last. The check covers an action that ended before the
  // table was opened.
  ~ErasedAfter() {
    if (s.data().isOpen("vypis")) s.data().close("vypis");
  }
};

// Reads the debts and partners into plain lists first, then writes the rows the layout asks for.
// The result is a reference to a table held by the session, valid until that table is closed, so
// callers place their ErasedAfter before this call.
db::Table& buildDebtors(Session& s, DebtorsLayout layout) {
  const SharedValues& v = s.values();
  const std::vector<Debt> debts =
      readDebts(data::firmTable(s, "odfa"), sharedDate(v, "datod"), sharedDate(v, "datdo"));
  const std::vector<DebtorPartner> partners = readDebtorPartners(outputs::addressBook(s));
  return writeDebtorsTable(s.data(), s.firmFolder(), layout, debtorRows(layout, debts, partners, s.today()));
}

// The range's two date fields, labelled in the form's layout.
void rangeFields(Session& s, QWidget* form, QFormLayout* layout, bool english) {
  SharedValues& v = s.values();
  const struct {
    const char* name;
    const char* czech;
    const char* inEnglish;
    const char* value;
  } fields[] = {{"Datod", "Od datumu splatnosti", "From date of due", "datod"},
                {"Datdo", "Do datumu splatnosti", "Till date of due", "datdo"}};
  for (const auto& f : fields) {
    // The object names are derived from the field name: "Datod" gives the input "cntDatod" and the
    // label "lblDatod".
    auto* d = new cntdatumovka(s, form, QStringLiteral("cnt") + QString::fromLatin1(f.name));
    d->bind(bindValue(v, f.value));
    layout->addRow(new textbold(form, QStringLiteral("lbl") + QString::fromLatin1(f.name),
                                QString::fromUtf8(english ? f.inEnglish : f.czech)),
                   d);
  }
}

QPushButton* button(QWidget* form, QHBoxLayout* row, const char* name, const char* caption,
                    std::function<void()> action) {
  auto* b = new tlacitko(form, QString::fromLatin1(name), QString::fromUtf8(caption));
  // The form is the connection's context object, so the action, which captures the form, is
  // dropped together with it.
  QObject::connect(b, &QPushButton::clicked, form, std::move(action));
  row->addWidget(b);
  return b;
}

// "Návrat": closes the dialog and sets nothing.
void backButton(formular* form, QHBoxLayout* row) {
  auto* back = button(form, row, "cmdNavrat", "&Návrat", [form] { form->release(QDialog::Rejected); });
  back->setProperty(kCancelProperty, true);
}

}  // namespace

// ---- debtors --------------------------------------------------------------

eipmvdlu::eipmvdlu(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, kDebtors, parent) {
  // The language is read once, while the dialog is built; a later change of `qmutace` shows when
  // the dialog is next opened.
  const bool english = englishTexts(session.values());
  auto* main = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  main->addLayout(form);
  rangeFields(session, this, form, english);
  auto* page = new obcheck(this, "chkVysnan", english ? QStringLiteral("Firm on new page") : QStringLiteral("Firma na nový list"));
  // The default is set before the check box is bound, and just when the value is missing. A choice
  // made earlier in the session is therefore kept when the dialog opens again.
  if (!session.values().exists("Qvysnan")) session.values().set("Qvysnan", false);
  page->bind(bindValue(session.values(), "Qvysnan"));
  main->addWidget(page);
  auto* row = new QHBoxLayout;
  button(this, row, "cmdTiskDetailu", "&Tisk detailu", [this] { printDetail(); });
  button(this, row, "cmdExportDetailu", "&Export detailu", [this] { exportDetail(); });
  button(this, row, "cmdExportSumare", "E&xport sumáře", [this] { exportSummary(); });
  button(this, row, "cmdTiskSumare", "Tisk &sumáře", [this] { printSummary(); });
  backButton(this, row);
  main->addLayout(row);
}

QPushButton* eipmvdlu::buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

void eipmvdlu::init() {
  setWindowTitle(QString::fromStdString(conditionsCaption(session().values())));
  refreshForm();
}

namespace {

void printDebtors(Session& s, ScreenHost& host, bool summary) {
  const ErasedAfter erase{s};
  db::Table& vypis = buildDebtors(s, summary ? DebtorsLayout::PrintSummary : DebtorsLayout::Detail);
  // The filter applies to the summary of one customer number only. The cursor goes to the top
  // afterwards, because the row it stood on may be one the filter hides.
  if (summary && data::customerNumber(s) == kDebtorsLomdar) {
    vypis.setFilter(contractPartner);
    vypis.goTop();
  }
  SharedValues& v = s.values();
  const char* name = summary ? kDebtorsSummaryReport : kDebtorsDetailReport;
  // Stored under both spellings, so that a reader of either one finds the report.
  v.set("Qnazreport", std::string(name));
  v.set("qnazreport", std::string(name));
  s.data().select("vypis");
  // A partner a page when asked for: the same print with every partner
  // number beginning its page.
  report::ReportRegistry perPage;
  // When set, `perPage` holds the paged form of this report under its usual name, so `qnazreport`
  // need not change. The registry is declared before the dialog and thus outlives it.
  const bool newPage = v.exists("Qvysnan") && v.logical("Qvysnan");
  if (newPage) perPage.add(name, debtorsReport(summary, true));
  tiskset dialog(s, host, newPage ? perPage : report::programReports());
  host.open(dialog);
}

void exportDebtors(Session& s, ScreenHost& host, DebtorsLayout layout) {
  const ErasedAfter erase{s};
  buildDebtors(s, layout);
  // The export functions receive just the session, so the table to export is passed on by being
  // the selected one.
  s.data().select("vypis");
  // An export function set on the host takes the place of the standard export.
  if (host.exportAction) host.exportAction(s);
  else exportSelectedTable(s);
}

}  // namespace

// The two detail actions share one layout, while the summary has separate layouts for print and
// for export. A change to the printed summary's columns therefore does not reach the exported one.
void eipmvdlu::printDetail() { printDebtors(session(), host(), false); }
void eipmvdlu::printSummary() { printDebtors(session(), host(), true); }
void eipmvdlu::exportDetail() { exportDebtors(session(), host(), DebtorsLayout::Detail); }
void eipmvdlu::exportSummary() { exportDebtors(session(), host(), DebtorsLayout::ExportSummary); }

// ---- reminders selection --------------------------------------------------

eipmvdlw::eipmvdlw(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, kRemindersSelection, parent) {
  auto* main = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  main->addLayout(form);
  // This dialog has Czech labels whatever `qmutace` says.
  rangeFields(session, this, form, false);
  auto* row = new QHBoxLayout;
  button(this, row, "cmdTisk", "&Tisk", [this] { showDetail(); });
  button(this, row, "cmdUpominky", "&Upomínky", [this] { showDetail(); });
  backButton(this, row);
  main->addLayout(row);
}

QPushButton* eipmvdlw::buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

void eipmvdlw::init() {
  const SharedValues& v = session().values();
  auto textOf = [&v](const char* n) { return v.exists(n) ? std::string(text::trim(v.text(n))) : std::string(); };
  setWindowTitle(QString::fromStdString("PODMÍNKY VÝBĚRU  -  " + textOf("qfirma") + " " + textOf("qqrok")));
  refreshForm();
}

void eipmvdlw::showDetail() {
  Session& s = session();
  // Stands before the view on purpose: the view and its grid are destroyed first, and `vypis` is
  // closed after them.
  const ErasedAfter erase{s};
  db::Table& vypis = buildDebtors(s, DebtorsLayout::Detail);
  DebtorsView view(s, host(), vypis);
  host().open(view);
}

DebtorsView::DebtorsView(Session& session, ScreenHost& host, db::Table& vypis, QWidget* parent)
    : formular(session, host, QStringLiteral("frmVypis"), parent) {
  setWindowTitle(QStringLiteral("vypis"));
  auto* main = new QVBoxLayout(this);
  grid_ = new obgrid(vypis, this, "grdVypis");
  // The columns follow the table's structure, so a field added to the layout appears here by
  // itself. The heading is in capitals, while the column is bound by the field's own name.
  for (const db::Field& f : vypis.structure().fields()) {
    const std::string name = text::upper(f.name);
    const int col = grid_->addColumn(QString::fromStdString(name), f.name);
    grid_->setColumnEditable(col, true);
  }
  main->addWidget(grid_);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(new buttonkonec(session, this, "cmdKonec"));
  main->addLayout(row);
}

// The result tells how the dialog was closed. Prints and exports run from its buttons while it is
// open, so the caller learns nothing about them from it.
int open_eipmvdlu(Session& s, ScreenHost& host) {
  eipmvdlu form(s, host);
  return host.open(form);
}

int open_eipmvdlw(Session& s, ScreenHost& host) {
  eipmvdlw form(s, host);
  return host.open(form);
}

}  // namespace obr::ledger::ui
