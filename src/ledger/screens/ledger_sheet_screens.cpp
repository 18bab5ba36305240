/*
 * Writes two ledger workbooks from the table the caller has made current, and runs a small dialog
 * for two dates. Each sheet opener gets a WriteResult first, and only a successful one leads to
 * Accepted. The dialog edits its dates directly in the shared values, so whoever opened it reads
 * them from there afterwards.
 */
#include "ledger/screens/ledger_sheet_screens.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ledger/ageing_sheets.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/cntdatumovka.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::ledger::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// The current table, or the named one when another is current.
db::Table& current(Session& s, const char* alias) {
  // The alias counts only when no table is selected. A selected table is taken whatever its name,
  // so the caller must select the right one first.
  db::Table* t = s.data().selected();
  return t ? *t : s.data().get(alias);
}

// A missing value reads as an empty string, so callers can compare without checking for it.
std::string sharedText(const SharedValues& v, const char* name) {
  return v.exists(name) ? std::string(text::trim(v.text(name))) : std::string();
}

}  // namespace

int open_eisaletv(Session& s, ScreenHost&, const WorkbookViewer& viewer) {
  // Only "V" after trimming gives the customers' file name; "P", a blank or a missing `qprivy`
  // gives the suppliers' one.
  const WriteResult written = writeAgedLedgerSheet(current(s, "soubor"), s.values(),
                                                   sheetFile(s, sharedText(s.values(), "qprivy") == "V"
                                                                    ? "saldokonto_odberatelu_splatnost.xlsx"
                                                                    : "saldokonto_dodavatelu_splatnost.xlsx"));
  if (!written) {
    zprava(s, written.error, true);
    return QDialog::Rejected;
  }
  // An empty viewer skips showing the workbook; the message still follows and the result is still
  // Accepted.
  if (viewer) viewer(s, written.file);
  zprava(s, kSpreadsheetShown, true);
  return QDialog::Accepted;
}

int open_eifakexs(Session& s, ScreenHost&, const WorkbookViewer& viewer) {
  const WriteResult written = writePartnerInvoicesSheet(current(s, "soubor1"), s.values(),
                                                        sheetFile(s, "faktury_partnera.xlsx"));
  showSheet(s, written, viewer);
  return written ? QDialog::Accepted : QDialog::Rejected;
}

eipdmdats::eipdmdats(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, kBalanceDatesForm, parent) {
  SharedValues& v = session.values();
  auto* main = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  main->addLayout(form);
  const struct {
    const char* name;
    const char* label;
    const char* value;
    const char* tip;
  } fields[] = {{"Datod", "Datum uzávěrky:", "Qdatod", "Datum od kterého má začínat výpis"},
                {"Datdo", "Datum odsouhlasení:", "Qdatdo", "Datum do kterého má být výpis proveden"}};
  for (const auto& f : fields) {
    // A missing value is created as an empty date before the control is bound to it. One that
    // exists is kept, so the dialog opens with the dates entered last.
    if (!v.exists(f.value)) v.set(f.value, Date());
    auto* d = new cntdatumovka(session, this, QStringLiteral("cnt") + QString::fromLatin1(f.name));
    d->bind(bindValue(v, f.value));
    d->setToolTip(QString::fromUtf8(f.tip));
    form->addRow(new textbold(this, QStringLiteral("lbl") + QString::fromLatin1(f.name), QString::fromUtf8(f.label)), d);
  }
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = new buttonok(session, this, "cmdOK");
  ok->setToolTip(QStringLiteral("Pokračovat, ukázat výkazy naplněné dle volby"));
  row->addWidget(ok);
  auto* back = new tlacitko(this, "cmdNavrat", QStringLiteral("Návrat"));
  back->setToolTip(QStringLiteral("Návrat na předchozí formulář"));
  back->setProperty(kCancelProperty, true);
  // Leaving this way does not undo edits, because the controls are bound to the shared values
  // themselves.
  connect(back, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
  row->addWidget(back);
  main->addLayout(row);
}

void eipdmdats::init() {
  const SharedValues& v = session().values();
  setWindowTitle(QString::fromStdString("PODMÍNKY VÝBĚRU  -  " + sharedText(v, "Qfirma") + sharedText(v, "Qqrok")));
  refreshForm();
}

int open_eipdmdats(Session& s, ScreenHost& host) {
  // The form lives on the stack, so it is gone once `open` returns; its result outlives it in the
  // shared values and the returned code.
  eipdmdats form(s, host);
  return host.open(form);
}

}  // namespace obr::ledger::ui
