/*
 * Runs the invoice transfer from the choice of a folder to the finished export or import. confirm
 * decides the direction from `Qexport` and, for an import, the book from the table that is current
 * when OK is pressed. An import then sets the paths and selection defaults, opens the selection
 * screen, runs the import with its preview and makes the book current again. The screens and the
 * import steps exchange their settings through the session's shared values, so the order of these
 * calls matters.
 */
#include "exchange/screens/transfer_screen.h"
#include "exchange/screens/folder_frame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "data/open.h"
#include "exchange/received_import.h"
#include "exchange/screens/import_preview.h"
#include "exchange/transfer_export.h"
#include "exchange/transfer_selection.h"
#include "exchange/transfer_set.h"
#include "runtime/db/os_file.h"
#include "runtime/paths.h"
#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::exchange::ui {

using namespace obr::ui;
namespace fs = std::filesystem;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

void tell(Session& s, const std::string& message, Icon icon, const std::string& title) {
  s.dialogs().ask(Question{message, title, icon, {kOk}, 0, 0});
}

void closeIfOpen(Session& s, std::initializer_list<const char*> aliases) {
  for (const char* a : aliases)
    if (s.data().isOpen(a)) s.data().close(a);
}

// Takes in what was typed into fields still holding the focus.
void takeTyped(QWidget* form) {
  // A field writes its bound value on editingFinished, which normally needs Enter or a loss of
  // focus. Emitting it by hand stores the text without either; isModified limits this to fields
  // the user has edited.
  for (get* g : form->findChildren<get*>())
    if (g->isModified()) emit g->editingFinished();
}

get* numberField(QWidget* parent, const QString& name, SharedValues& v, const char* value) {
  auto* f = new get(parent, name);
  f->setToolTip(QStringLiteral("vyhledá věty jen s tímto číslem dokladu"));
  f->setMaxLength(6);
  // The pattern also accepts an empty field, so a limit can be cleared: "" and "123456" pass,
  // "12a" does not.
  f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d{0,6}$")), f));
  Binding b = bindValue(v, value);
  b.decimals = 0;
  f->bind(b);
  return f;
}

get* dateField(QWidget* parent, const QString& name, SharedValues& v, const char* value) {
  auto* f = new get(parent, name);
  f->setMaxLength(10);
  f->bind(bindValue(v, value));
  return f;
}

}  // namespace

// ---- the transfer screen ----------------------------------------------------------------

vybcest1::vybcest1(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "vybcest1", parent) {
  setAskOnRelease(false);
  const FolderFrame f = folderFrame(this, QStringLiteral("Přístup k datům"), QStringLiteral("Adresář, kde jsou uložena data"),
                                    QStringLiteral("Vyhledat adresář"));
  folder_ = f.field;
  find_ = f.find;
  ok_ = f.ok;
  cancel_ = f.cancel;
  connect(find_, &QPushButton::clicked, this, [this] { findFolder(); });
  connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
  // Cancelling only closes the form; the folder typed so far is not stored anywhere.
  connect(cancel_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
}

void vybcest1::init() {
  Session& s = session();
  setWindowTitle(s.values().logical("Qexport") ? QStringLiteral("Výběr adresáře pro export dat")
                                               : QStringLiteral("Výběr adresáře pro import dat"));
  // A blank `Qkamimp` falls back to the firm's own folder, so the field starts with a usable path.
  const std::string start(text::trim(s.values().text("Qkamimp")));
  folder_->setText(q(start.empty() ? paths::withSeparator(s.firmFolder().string()) : start));
}

void vybcest1::findFolder() {
  Session& s = session();
  // Browsing starts at the root of the drive that holds the firm's folder, so C:\data\firm opens
  // at C:\. Cancelling the dialog yields no value and leaves the field as it was.
  const std::optional<std::string> chosen = s.dialogs().chooseFolder(kFolderPrompt, s.firmFolder().root_path().string());
  if (chosen) folder_->setText(q(transferFolder(*chosen)));
}

void vybcest1::confirm() {
  Session& s = session();
  // A typed folder goes through the same transferFolder as a browsed one. If nothing is left of
  // it, the user gets a message and the form closes as rejected, so the transfer has to be started
  // again.
  const std::string folder = transferFolder(folder_->text().toStdString());
  if (folder.empty()) {
    tell(s, kChooseFolderAgain, Icon::Information, kFolderChoiceTitle);
    release(QDialog::Rejected);
    return;
  }
  // Read before anything below selects another table, because the current table is the only sign
  // of which book the import is for. No current table, or any other than `dofa`, means the issued
  // book.
  const db::Table* current = s.data().selected();
  const bool received = current && current->alias() == "dofa";
  // The export works on the issued book whatever table is current. The form closes as accepted
  // even when the export failed, so the result code does not tell whether the file was written;
  // the message does.
  if (s.values().logical("Qexport")) {
    setTransferPaths(s.values(), folder, TransferBook::Issued);
    const TransferExport r = exportIssuedBook(s, folder, heldAgain(host(), "odfapr"));
    if (!r.done) tell(s, r.message, Icon::Critical, "Export faktur");
    s.data().select("odfa");
    release(QDialog::Accepted);
    return;
  }
  // Checked before any shared path or selection value is changed, so a folder without the rows
  // file leaves the session's transfer settings untouched. The name is matched without regard to
  // case.
  if (!fs::exists(db::findNoCase(folder, transferFileName(TransferTable::Rows)))) {
    tell(s, kNoTransferFile, Icon::Critical, kNoTransferFileTitle);
    release(QDialog::Rejected);
    return;
  }
  if (received)
    importReceived(folder);
  else
    importIssued(folder);
  release(QDialog::Accepted);
}

void vybcest1::importIssued(const std::string& folder) {
  Session& s = session();
  setTransferPaths(s.values(), folder, TransferBook::Issued);
  // For this one customer the rows are imported directly, with no selection screen and no preview.
  if (data::customerNumber(s) == kCustomerKestap) {
    importDirectTransfer(s);
    s.data().select("odfa");
    return;
  }
  // The defaults must be in place before the selection screen is built, since its fields are bound
  // to the shared values.
  setSelectionDefaults(s, data::firmTable(s, "odfa"), TransferBook::Issued);
  // Closes a work copy still open from earlier, so that the import starts without that alias in
  // use; the same close after the import releases its own.
  closeIfOpen(s, {"odfapr1"});
  u2vybint selection(s, host());
  // The result of the selection screen is not looked at: the import runs however the screen was
  // closed.
  host().open(selection);
  open_u2nahrf5(s, host());
  closeIfOpen(s, {"odfapr1"});
  s.data().select("odfa");
}

// Follows the same path as importIssued, but without the direct variant. The received import also
// works under the `odfapr` and `odfapr1` aliases, hence the two closes at the end, while the book
// itself is `dofa`.
void vybcest1::importReceived(const std::string& folder) {
  Session& s = session();
  setTransferPaths(s.values(), folder, TransferBook::Received);
  setSelectionDefaults(s, data::firmTable(s, "dofa"), TransferBook::Received);
  u2vybint selection(s, host());
  host().open(selection);
  open_u2nahrpf(s, host());
  closeIfOpen(s, {"odfapr", "odfapr1"});
  s.data().select("dofa");
}

// ---- the selection screen ---------------------------------------------------------------

u2vybint::u2vybint(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "u2vybint", parent) {
  setAskOnRelease(false);
  // The fields bind straight to the session's values, so the user's limits outlive this form and
  // the caller has nothing to collect from it.
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new obr::ui::text(this, "lblCislo", QStringLiteral("Číslo dokladu")), 0, 0);
  grid->addWidget(new obr::ui::text(this, "lblOd1", QStringLiteral("Od")), 0, 1);
  fromNumber_ = numberField(this, "txtPorci1", v, "Qporci1");
  grid->addWidget(fromNumber_, 0, 2);
  grid->addWidget(new obr::ui::text(this, "lblDo1", QStringLiteral("Do")), 0, 3);
  toNumber_ = numberField(this, "txtPorci2", v, "Qporci2");
  grid->addWidget(toNumber_, 0, 4);
  grid->addWidget(new obr::ui::text(this, "lblDatum", QStringLiteral("Datum    DPH")), 1, 0);
  grid->addWidget(new obr::ui::text(this, "lblOd2", QStringLiteral("Od")), 1, 1);
  fromDate_ = dateField(this, "txtDatod", v, "qdatod");
  grid->addWidget(fromDate_, 1, 2);
  grid->addWidget(new obr::ui::text(this, "lblDo2", QStringLiteral("Do")), 1, 3);
  toDate_ = dateField(this, "txtDatdo", v, "qdatdo");
  grid->addWidget(toDate_, 1, 4);
  grid->addWidget(new obr::ui::text(this, "lblBlok", QStringLiteral("Blok")), 2, 0);
  block_ = new obcombo(data::firmTable(session, "bloky"), this, "cboBlok");
  block_->addColumn("blok");
  block_->addColumn("nazblok");
  block_->bind(bindValue(v, "Qblok"));
  grid->addWidget(block_, 2, 2, 1, 3);
  layout->addLayout(grid);
  duplicates_ = new obcheck(this, "chkDupl", QStringLiteral("Zobrazovat duplicity"));
  duplicates_->bind(bindValue(v, "qdupl"));
  layout->addWidget(duplicates_);
  ok_ = new tlacitko(this, "cmdOK", QStringLiteral("OK"));
  // No cancel: the import follows whatever the user does here.
  ok_->setProperty(kCancelProperty, true);
  layout->addWidget(ok_, 0, Qt::AlignHCenter);
  connect(ok_, &QPushButton::clicked, this, [this] {
    // Esc presses this button without moving the focus, so the field being edited has not yet
    // stored its text. It must be taken in before the release, or the import would run with the
    // old limit.
    takeTyped(this);
    release(QDialog::Accepted);
  });
}

void u2vybint::init() {
  Session& s = session();
  const SharedValues& v = s.values();
  setWindowTitle(QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(v.text("qfirma")) + QStringLiteral(" ") +
                 q(v.text("qqrok")));
  // The defaults are settled first and only then loaded into the bound fields; in the other order
  // the form would show the values from before.
  openSelectionDefaults(s);
  refreshForm();
  fromNumber_->setFocus();
}

int open_vybcest1(Session& s, ScreenHost& host) {
  vybcest1 form(s, host);
  return host.open(form);
}

// Differs from open_u2nahrf5 only in the import it runs and in the report it prints. The preview
// screen is shared, and a held file is reported under the alias `odfapr` here as well.
IssuedImportResult open_u2nahrpf(Session& s, ScreenHost& host) {
  IssuedImportSteps steps;
  steps.heldAgain = heldAgain(host, "odfapr");
  steps.preview = [&s, &host](db::Table& work) {
    u2denahr preview(s, host, work);
    host.open(preview);
  };
  steps.print = [&s, &host](db::Table& work) { printImportList(s, host, work, kCheckListReport); };
  return importReceivedTransfer(s, steps);
}

}  // namespace obr::exchange::ui
