/*
 * Lets the user point at the file or folder of an import and hands the choice on through the
 * session's shared values, since the forms are gone once their openers return. The dealer form
 * only leaves a path, the second also opens the tables it finds in the folder, and the POHODA form
 * reads the text itself and goes straight on to preview and recording. Each form proposes a place
 * in init, may replace it through a picker, and ends in release with an accepted or rejected code.
 * The two takeovers run without a form and map their result to the same codes.
 */
#include "exchange/screens/customer_imports.h"
#include "exchange/screens/folder_frame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "exchange/pohoda_text.h"
#include "exchange/sales_takeover.h"
#include "exchange/screens/import_preview.h"
#include "exchange/screens/transfer_screen.h"
#include "exchange/transfer_selection.h"
#include "runtime/db/error.h"
#include "runtime/db/keep_place.h"
#include "runtime/db/os_file.h"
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
std::string trimmedText(const QLineEdit* f) { return std::string(text::trim(f->text().toStdString())); }

void tell(Session& s, const std::string& message, const std::string& title) {
  s.dialogs().ask(Question{message, title, Icon::Information, {kOk}, 0, 0});
}

// A value of blanks only counts as not set and gives the standard.
std::string setting(const Session& s, const char* name, const std::string& standard) {
  const std::string v(text::trim(s.values().text(name)));
  return v.empty() ? standard : v;
}

QString directionCaption(const Session& s) {
  return s.values().logical("Qexport") ? QStringLiteral("Výběr adresáře pro export dat")
                                       : QStringLiteral("Výběr adresáře pro import dat");
}

}  // namespace

std::string pickerStart(const Session& s, const std::string& folder) {
  // With an error_code an unreachable drive counts as no folder instead of throwing.
  std::error_code ec;
  if (!folder.empty() && fs::is_directory(folder, ec)) return folder;
  return s.values().text("qroot");
}

// ---- the dealer file ------------------------------------------------------------------

vybcest7::vybcest7(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "vybcest7", parent) {
  setAskOnRelease(false);
  const FolderFrame f = folderFrame(this, QStringLiteral("Přístup k datům "),
                                    QStringLiteral("Adresář, kde jsou uložena data"), QStringLiteral("Vyhledat adresář"));
  file_ = f.field;
  find_ = f.find;
  ok_ = f.ok;
  cancel_ = f.cancel;
  connect(find_, &QPushButton::clicked, this, [this] {
    Session& s = this->session();
    const std::optional<std::string> file = s.dialogs().openFile(
        "Umístění a název souboru", {FileFilter{"Tabulka", "DBF"}},
        pickerStart(s, setting(s, "QDMSCESTA", kDefaultDmsFolder)));
    // Cancelling the picker empties the field and is remembered for OK; a later successful choice
    // clears the flag. It starts false, so OK without using the picker passes on the folder shown
    // at opening.
    pickerCancelled_ = !file;
    file_->setText(file ? q(*file) : QString());
  });
  connect(ok_, &QPushButton::clicked, this, [this] {
    Session& s = this->session();
    // This notice does not stop the release: `cdos` still gets the field's text and the form is
    // accepted, so the caller has to allow for an empty `cdos`.
    if (pickerCancelled_) tell(s, kChooseFolderAgain, kFolderChoiceTitle);
    s.values().set("cdos", trimmedText(file_));
    release(QDialog::Accepted);
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
}

// The folder goes into `Qfapath` at opening, not on OK, so it stays set when the form is
// cancelled.
void vybcest7::init() {
  Session& s = session();
  setWindowTitle(directionCaption(s));
  const std::string folder = setting(s, "QDMSCESTA", kDefaultDmsFolder);
  // Until a firm is opened again the invoice import reads from here.
  s.values().set("Qfapath", folder);
  file_->setText(q(folder));
}

// ---- the outside invoicing system's tables ---------------------------------------------

vybcest8::vybcest8(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "vybcest8", parent) {
  setAskOnRelease(false);
  const FolderFrame f = folderFrame(this, QStringLiteral("Přístup k datům"),
                                    QStringLiteral("Adresář, kde jsou uložena data"), QStringLiteral("Vyhledat adresář"));
  folder_ = f.field;
  find_ = f.find;
  ok_ = f.ok;
  cancel_ = f.cancel;
  connect(find_, &QPushButton::clicked, this, [this] {
    Session& s = this->session();
    const std::optional<std::string> chosen = s.dialogs().chooseFolder(kFolderPrompt, s.firmFolder().root_path().string());
    // Unlike in the dealer form, a cancelled picker leaves the shown folder as it was.
    if (chosen) folder_->setText(q(transferFolder(*chosen)));
  });
  connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
}

void vybcest8::init() {
  setWindowTitle(QStringLiteral("Výběr adresáře pro import dat"));
  folder_->setText(q(setting(session(), "QIPRACESTA", kDefaultIpraFolder)));
}

void vybcest8::confirm() {
  Session& s = session();
  const std::string folder = transferFolder(folder_->text().toStdString());
  if (folder.empty()) {
    tell(s, kChooseFolderAgain, kFolderChoiceTitle);
    release(QDialog::Rejected);
    return;
  }
  // File names are appended directly, so `folder` must end with a separator, which is expected of
  // transferFolder. Both paths are set even when the tables turn out to be absent.
  s.values().set("cdos", folder + "FA1A010.DBF");
  s.values().set("cdos1", folder + "FA1A030.DBF");
  if (fs::exists(db::findNoCase(folder, "FA1A010.DBF"))) {
    // Counts the tables opened, so that the code page question comes for the second and third but
    // not for FA1A030. The first failure ends the loop; tables opened before it stay open and the
    // form is still accepted.
    int opened = 0;
    for (const char* name : {"FA1A030", "FA1A010", "PO1A010"}) {
      try {
        // The name may still be open from an earlier confirmation, so it is closed before being
        // opened from the folder now chosen.
        if (s.data().isOpen(name)) s.data().close(name);
        s.data().open(db::findNoCase(folder, std::string(name) + ".DBF"), name);
      } catch (const db::DbError& e) {
        zprava(s, "Tabulku " + std::string(name) + " nelze otevřít: " + e.what(), true);
        break;
      }
      // The platform's choice of the tables' code page; the tables are read as they are marked.
      if (++opened >= 2)
        s.dialogs().ask(Question{"Kódová stránka tabulky " + std::string(name), kCodePageTitle, Icon::Question,
                                 {"852", "895", "1250", "437"}, 0, 0});
    }
  }
  release(QDialog::Accepted);
}

// ---- the POHODA invoice text ------------------------------------------------------------

vybcestf::vybcestf(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "vybcestf", parent) {
  setAskOnRelease(false);
  const FolderFrame f = folderFrame(this, QStringLiteral("Umístění a název importu"), QStringLiteral("Výběr výkazů"),
                                    QStringLiteral("Vyhledat import"), "txtImport");
  file_ = f.field;
  file_->setMinimumWidth(420);
  find_ = f.find;
  ok_ = f.ok;
  cancel_ = f.cancel;
  connect(find_, &QPushButton::clicked, this, [this] {
    Session& s = this->session();
    const std::optional<std::string> file =
        s.dialogs().openFile("Umístění a název souboru", {FileFilter{"Text", "TXT"}}, s.values().text("qroot"));
    chosen_ = file ? *file : std::string();
    file_->setText(q(chosen_));
    if (!file) tell(s, kChooseImportAgain, kImportChoiceTitle);
  });
  connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    // The rejection in confirm for an empty file name does not set this flag, so a caller can tell
    // the two apart.
    this->session().values().set("QQNAVRATU2", true);
    release(QDialog::Rejected);
  });
}

void vybcestf::init() {
  Session& s = session();
  setWindowTitle(QStringLiteral("Výběr adresáře pro import dat"));
  const std::string proposed(text::trim(s.values().text("Qkamimp")));
  // The name is joined to `qroot` as it stands, so the root needs its trailing separator here.
  chosen_ = proposed.empty() ? s.values().text("qroot") + "INVOICES.TXT" : proposed;
  file_->setText(q(chosen_));
}

void vybcestf::confirm() {
  Session& s = session();
  // Reads `chosen_`, not the field, so text typed into the field has no effect.
  const std::string file(text::trim(chosen_));
  if (file.empty()) {
    tell(s, kChooseImportAgain, kImportFilesTitle);
    release(QDialog::Rejected);
    return;
  }
  const PohodaText t = readPohodaText(s, file);
  if (t.read) {
    // The preview's print starts above the highest number the page shows.
    long long highest = 0;
    {
      // The enclosing braces end KeepPlace's life before the preview opens, so the book is back at
      // its former row by then. A number that does not convert counts as 0.
      db::Table& odfa = data::firmTable(s, "odfa");
      db::KeepPlace keep(odfa);
      for (bool ok = odfa.goTop(); ok; ok = odfa.skip(1))
        highest = std::max(highest, odfa.number("porci").toInt64().value_or(0));
    }
    SharedValues& v = s.values();
    // With 1250 as the highest number the range is 1251 to 999999; an empty book starts at 1. The
    // values are set before the call below because preview and print run inside it.
    v.set("qporci1", Decimal(highest + 1));
    v.set("qporci2", Decimal(999999));
    v.set("qnavrat", true);
    open_u2nahrf6(s, host());
  }
  s.data().select("odfa");
  // Reached also when the text could not be read, so an accepted code does not prove that anything
  // was recorded.
  release(QDialog::Accepted);
}

int open_vybcest7(Session& s, ScreenHost& host) {
  vybcest7 form(s, host);
  return host.open(form);
}

int open_vybcest8(Session& s, ScreenHost& host) {
  vybcest8 form(s, host);
  return host.open(form);
}

int open_vybcestf(Session& s, ScreenHost& host) {
  vybcestf form(s, host);
  return host.open(form);
}

IssuedImportResult open_u2nahrf6(Session& s, ScreenHost& host) {
  IssuedImportSteps steps;
  // The steps hold references to the session and host, so they must not outlive this call. The
  // code the preview closes with is dropped.
  steps.preview = [&s, &host](db::Table& work) {
    u2denahr preview(s, host, work);
    host.open(preview);
  };
  steps.print = [&s, &host](db::Table& work) { printImportList(s, host, work); };
  return importPohodaInvoices(s, steps);
}

// Accepted also covers a declined question, after which the takeover still deletes book rows the
// sales table does not hold; rejected means a database error stopped it.
int open_u2odfasr(Session& s, ScreenHost&) {
  return takeOverSalesInvoices(s).done ? QDialog::Accepted : QDialog::Rejected;
}

int open_u2odfasrkl(Session& s, ScreenHost&) {
  return takeOverBranchInvoices(s).done ? QDialog::Accepted : QDialog::Rejected;
}

}  // namespace obr::exchange::ui
