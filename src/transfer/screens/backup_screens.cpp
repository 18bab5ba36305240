/*
 * Builds the backup and restore screens and runs the file work behind their buttons. The two steps
 * of each screen meet in the shared value `qqzaloha`: choosing writes it, the backup or restore
 * reads it back, and the text field only displays it. Both runs follow one order: close the
 * session's tables, take the firm's tables for exclusive use, work on the files, release the
 * tables, tell the result. The "Komprimovat" box is read when a button is pressed and picks
 * between an archive and a plain folder. A failed or refused step ends in a message to the user.
 */
#include "transfer/screens/backup_screens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <memory>

#include "runtime/db/error.h"
#include "runtime/files.h"
#include "runtime/paths.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"

namespace fs = std::filesystem;

namespace obr::transfer::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// Both overloads read the bytes as UTF-8, which the Czech letters in this file's texts need.
QString q(const std::string& s) { return QString::fromStdString(s); }
QString q(const char* s) { return QString::fromUtf8(s); }

// The firm folder's name: the last part of the current folder.
std::string firmName(Session& s) { return paths::folderName(s.firmFolder().string()); }

// With OK as the sole button there is nothing to decide, so the answer is dropped.
void tell(Session& s, const std::string& text, Icon icon, const std::string& title) {
  s.dialogs().ask(Question{text, title, icon, {kOk}, 0, 0});
}

// Every table of the firm folder taken for exclusive use. A table another
// user holds goes to the error handler, and the whole taking starts again
// when it says so; nothing when it gives up.
std::unique_ptr<FirmTables> takeTables(Session& s, ScreenHost& host, const fs::path& firm,
                                       const std::vector<std::string>& skip,
                                       const std::function<void(const std::string&)>& taking = nullptr) {
  // The loop ends by a return or a throw. An exception from the constructor leaves no FirmTables
  // object behind, so each new round begins with nothing held by the last one.
  for (;;) {
    try {
      return std::make_unique<FirmTables>(s.data().options(), firm, skip, taking);
    } catch (const db::DbError& e) {
      // Without a handler nobody could decide about trying again, so the error goes on to the
      // caller instead of looping forever.
      if (!host.errorAction) throw;
      if (!host.errorAction(e, tableAlias(e.file()), true)) return nullptr;
    }
  }
}

// The row is made without a parent; the caller's addLayout takes it over, and the buttons with it.
QLayout* buttonRow(std::initializer_list<QWidget*> buttons) {
  auto* row = new QHBoxLayout;
  for (QWidget* b : buttons) row->addWidget(b);
  return row;
}

}  // namespace

// ---- backup ----------------------------------------------------------------------

mn18zabe::mn18zabe(Session& session, ScreenHost& host, BackupSettings settings, QWidget* parent)
    : formular(session, host, "mn18zabe", parent), settings_(std::move(settings)) {
  setAskOnRelease(false);
  const bool en = english();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::text(this, "lblJmeno", q(en ? "Name of the backup file:" : "Jméno záložního souboru bude:")));
  name_ = new saybily(this, "txtJmeno");
  name_->setMinimumWidth(420);
  layout->addWidget(name_);
  compress_ = new obcheck(this, "Komprimovat", QStringLiteral("Komprimovat zálohu"));
  // Ticked from the start, so an archive is made unless the user clears the box.
  compress_->setChecked(true);
  layout->addWidget(compress_);
  auto* steps = new QGridLayout;
  steps->addWidget(new obr::ui::text(this, "lblKrok1", QStringLiteral("1. - pojmenuj zálohu (nepovinné)")), 0, 0);
  steps->addWidget(new obr::ui::text(this, "lblKrok2", QStringLiteral("2. - proveď zálohování")), 1, 0);
  choose_ = new tlacitko(this, "cmdVyber", q(en ? "Change the backup name" : "&Výběr adresáře"));
  create_ = new tlacitko(this, "cmdZaloha", q(en ? "Create the backup file" : "&Vytvoření zálohy"));
  steps->addWidget(choose_, 0, 1);
  steps->addWidget(create_, 1, 1);
  layout->addLayout(steps);
  cancel_ = new tlacitko(this, "cmdStorno", q(en ? "&Cancel" : "&Storno"));
  cancel_->setProperty(kCancelProperty, true);
  layout->addLayout(buttonRow({cancel_}));
  connect(choose_, &QPushButton::clicked, this, [this] { chooseName(); });
  connect(create_, &QPushButton::clicked, this, [this] { createBackup(); });
  // Goes through close() and not straight to release(), so that `qqzpath1` is put back to the root
  // on this way out too.
  connect(cancel_, &QPushButton::clicked, this, [this] { close(QDialog::Rejected); });
}

// Blanks and letter case don't matter: " e " counts as English, while an empty value or any other
// text gives Czech.
bool mn18zabe::english() const { return text::equalNoCase(text::trim(session().values().text("qmutace")), "E"); }

void mn18zabe::init() {
  setWindowTitle(QStringLiteral("Zabezpečení"));
  SharedValues& v = session().values();
  // createBackup() takes its target from this value and not from the field, so a new name has to
  // be written to both.
  v.set("qqzaloha", defaultBackupName(session().root(), firmName(session()), session().today()));
  v.set("qqzpath1", session().root().string());
  name_->setText(q(v.text("qqzaloha")));
  // The proposed name can be used as it is, which is why choosing another one is optional and the
  // button is enabled at once.
  create_->setEnabled(true);
}

// The way out for this screen's own code: `qqzpath1` is set before release(), so whoever runs
// after the screen finds the root there.
void mn18zabe::close(int result) {
  session().values().set("qqzpath1", session().root().string());
  release(result);
}

// Takes the icon and the title per language as well as the text, because some callers show a
// different icon in each: a failed backup is Critical in Czech but Information in English.
void mn18zabe::message(const std::string& czech, const std::string& en, Icon czechIcon, Icon englishIcon,
                       const std::string& czechTitle, const std::string& englishTitle) {
  if (english())
    tell(session(), en, englishIcon, englishTitle);
  else
    tell(session(), czech, czechIcon, czechTitle);
}

// Asks for the target and stores it in `qqzaloha`. The dialog starts at the recommended name under
// the root, even when another name was chosen before.
void mn18zabe::chooseName() {
  Session& s = session();
  const bool en = english();
  const std::string firm = firmName(s);
  const std::string recommended = recommendedBackupName(firm, s.today());
  const std::string start = (s.root() / recommended).string();
  std::optional<std::string> chosen;
  // Both kinds use the save dialog, since a plain copy also needs the name of something that
  // doesn't exist yet. They differ in the title and the filter's label.
  if (compress_->isChecked()) {
    const std::string title = en ? "Backup location (recommended name is: " + recommended + ")"
                                 : "Umístění záložního souboru, DOPORUČENÉ JMÉNO je: " + recommended;
    chosen = s.dialogs().saveFile(title, {FileFilter{en ? "Backup" : "Záloha", firm}}, start);
  } else {
    chosen = s.dialogs().saveFile(en ? "Backup:" : "Složka pro zálohu:", {FileFilter{"", firm}}, start);
  }
  // A cancelled dialog and a blank name are treated alike. The earlier name is dropped too, and
  // the create button goes off, so createBackup() can't be started from it with an empty path; the
  // next successful choice turns it on again.
  if (!chosen || text::trim(*chosen).empty()) {
    message("Nebylo vloženo jméno zálohy, nelze provést zálohování",
            "Backup name was not entered, I cannot create backup", Icon::Information, Icon::Information,
            " Zálohování dat ", " Backup ");
    s.values().set("qqzaloha", std::string());
    name_->clear();
    create_->setEnabled(false);
    choose_->setFocus();
    return;
  }
  s.values().set("qqzaloha", *chosen);
  name_->setText(q(*chosen));
  create_->setEnabled(true);
}

// Makes the backup from the name in `qqzaloha`. The tables stay taken from before the work files
// are deleted until packing or copying has ended, so the members are read while no other user can
// change those tables.
void mn18zabe::createBackup() {
  Session& s = session();
  const bool en = english();
  const fs::path name = s.values().text("qqzaloha");
  const fs::path firm = s.firmFolder();
  s.dialogs().status(en ? " Wait please ... "
                        : " PROVÁDÍM PŘÍPRAVU PRO VYTVOŘENÍ ZÁLOŽNÍ KOPIE, prosím čekejte ... ");
  // Has to come before takeTables(), which wants the same firm's tables for exclusive use.
  CLOSEALL(s);
  // The copy of the address book is written anew below; the rest stays
  // taken until the backup is complete.
  std::unique_ptr<FirmTables> tables = takeTables(s, host(), firm, {kAddressBookCopy}, [&](const std::string& t) {
    s.dialogs().status("\"" + t + "\"");
  });
  // Giving up is possible only here, before work files are deleted or the address book copy is
  // written.
  if (!tables) {
    close(QDialog::Rejected);
    return;
  }
  // This and the address book copy come before backupMembers(), so that the list is drawn from the
  // folder in its final state: without the deleted files and with the fresh copy.
  deleteWorkFiles(firm);
  writeAddressBookCopy(s.root(), firm, s.data().options().clock);
  const std::vector<BackupMember> members = backupMembers(firm);
  // Folders are among the members but are passed over; the call is made for files alone.
  for (const BackupMember& m : members)
    if (!m.folder) Q_ATTRIB(m.path, "A");

  const std::string shown = name.string();
  if (compress_->isChecked()) {
    // Packing comes before the question about an existing file. When it fails, the code never
    // reaches removeBackup(), and the earlier backup is not removed for nothing.
    const CabinetResult packed = packBackup(members, name, settings_.volumeSize);
    // The members have been read by now, so the tables are let go before a question that may wait
    // for the user a long time.
    tables.reset();
    bool made = false;
    if (packed) {
      bool place = true;
      if (backupExists(name)) {
        // The answer is the button's position in the list: 0 is Yes, 1 is No, 2 is Cancel.
        const int answer = s.dialogs().ask(Question{
            en ? "Backup file " + shown + " exist, overwrite it ?" : "Soubor " + shown + " již existuje, mám ho přepsat ?",
            "", Icon::Question, {kYes, kNo, kCancel}, 0, 2});
        // The old backup is removed only after Yes. If the removal fails, `place` becomes false
        // and the new files are not put in its stead.
        place = answer == 0 && removeBackup(name);
      }
      // With `place` false placeBackup() is not called, so No, Cancel, a failed removal and a
      // failed placing all end in the same message that no backup was created.
      made = place && placeBackup(packed.files, name);
      if (made) {
        message("Záloha " + shown + " byla vytvořena ", "Backup " + shown + " was created ", Icon::Information,
                Icon::Information, "Oznámení", "Information");
      } else {
        message("Žádná záloha nebyla vytvořena ", "No backup was created ", Icon::Critical, Icon::Information,
                "Varování", "Attention");
      }
    } else {
      message("Záloha nebyla vytvořena ", "No backup was created ", Icon::Critical, Icon::Information, "Varování",
              "Attention");
    }
  } else {
    // With an error code exists() doesn't throw; a path that can't be examined counts as absent,
    // and the copying itself then has to succeed or fail.
    std::error_code ec;
    if (fs::exists(name, ec)) {
      // A plain copy never goes into an existing folder, and there is no offer to overwrite. The
      // tables are released before the message, and the user can then choose another name and
      // press the button again.
      tables.reset();
      tell(s, "Adresář " + shown + " již existuje", Icon::None, "");
      return;  // the screen stays open
    }
    s.dialogs().status("Vytvářím zálohu ...");
    // Unlike packing, this branch reports failure only; a successful copy just closes the screen.
    const bool copied = copyBackup(members, name, settings_.copy);
    tables.reset();
    if (!copied)
      message("Záloha nebyla vytvořena ", "No backup was created ", Icon::Critical, Icon::Information, "Varování",
              "Attention");
  }
  if (s.data().isOpen("U2USER")) s.data().select("U2USER");
  // Reached after success, failure and a refused overwrite alike: the messages carry the outcome,
  // not the result code.
  close(QDialog::Accepted);
}

// ---- restore ---------------------------------------------------------------------

mn18obno::mn18obno(Session& session, ScreenHost& host, CopyFile copy, QWidget* parent)
    : formular(session, host, "mn18obno", parent), copy_(std::move(copy)) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::text(this, "lblJmeno", QStringLiteral("Jméno záložního souboru:")));
  name_ = new saybily(this, "txtJmeno");
  name_->setMinimumWidth(420);
  layout->addWidget(name_);
  compress_ = new obcheck(this, "Komprimovat", QStringLiteral("Komprimovaná záloha"));
  compress_->setChecked(true);
  layout->addWidget(compress_);
  auto* steps = new QGridLayout;
  steps->addWidget(new obr::ui::text(this, "lblKrok1", QStringLiteral("1. Zvol typ zálohy, pak název")), 0, 0);
  steps->addWidget(new obr::ui::text(this, "lblKrok2", QStringLiteral("2. Proveď obnovení dat")), 1, 0);
  choose_ = new tlacitko(this, "cmdVyber", QStringLiteral("&Výběr zálohy"));
  restore_ = new tlacitko(this, "cmdObnova", QStringLiteral("&Obnovení dat"));
  steps->addWidget(choose_, 0, 1);
  steps->addWidget(restore_, 1, 1);
  layout->addLayout(steps);
  cancel_ = new tlacitko(this, "cmdStorno", QStringLiteral("&Storno"));
  cancel_->setProperty(kCancelProperty, true);
  layout->addLayout(buttonRow({cancel_}));
  connect(choose_, &QPushButton::clicked, this, [this] { chooseBackup(); });
  connect(restore_, &QPushButton::clicked, this, [this] { restoreBackup(); });
  // Releases directly, so `qqzpath1` keeps the path of the chosen backup, unlike on the backup
  // screen.
  connect(cancel_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
}

// There is nothing to propose here, so the name starts empty and the restore button stays off
// until chooseBackup() has a path.
void mn18obno::init() {
  setWindowTitle(QStringLiteral("Obnovení"));
  SharedValues& v = session().values();
  v.set("qqzaloha", std::string());
  v.set("qqzpath1", session().root().string());
  name_->clear();
  restore_->setEnabled(false);
}

void mn18obno::chooseBackup() {
  Session& s = session();
  const std::string firm = firmName(s);
  const std::string root = s.root().string();
  const std::optional<std::string> chosen =
      compress_->isChecked() ? s.dialogs().openFile("Vybrání záložního souboru", {FileFilter{"Záloha", firm}}, root)
                             : s.dialogs().chooseFolder("Vybrání zálohy", root);
  // Leaves everything as it was: a backup chosen earlier stays in the shared values and the field,
  // and the restore button stays enabled.
  if (!chosen || text::trim(*chosen).empty()) {
    tell(s, "Nebyla vybrána žádná záloha, nelze provést obnovu dat", Icon::Information, " Obnovení dat ");
    choose_->setFocus();
    return;
  }
  // The same path goes into two values: restoreBackup() reads its source from `qqzaloha` and the
  // path for its messages from `qqzpath1`.
  s.values().set("qqzaloha", *chosen);
  s.values().set("qqzpath1", *chosen);
  name_->setText(q(*chosen));
  restore_->setEnabled(true);
}

// Checks the source, takes the tables, restores and tells the result. Each way out releases the
// screen, so another attempt means opening it again.
void mn18obno::restoreBackup() {
  Session& s = session();
  const fs::path chosen = s.values().text("qqzaloha");
  const std::string path = s.values().text("qqzpath1");
  const fs::path firm = s.firmFolder();
  s.dialogs().status("Provádím obnovení dat");
  const std::string done = "Data byla obnovena ze zálohy " + path;
  const std::string failed = "Data nebyla obnovena ze zálohy" + path;
  const std::string missing = "Záloha nebyla nalezena, data nebyla obnovena" + path;
  std::error_code ec;
  // The kind comes from the box as it stands now, not as it stood when the backup was chosen. If
  // an archive file is chosen and the box then cleared, the file is tested as a folder, fails, and
  // the "not found" message appears.
  const bool archive = compress_->isChecked();
  // What is no backup at all is told before any table is taken.
  if (archive ? !backupSet(chosen) : !fs::is_directory(chosen, ec)) {
    tell(s, archive ? failed : missing, Icon::Critical, "Oznámení");
    release(QDialog::Rejected);
    return;
  }
  CLOSEALL(s);
  // Nothing is skipped here, unlike in the backup, which leaves out the address book copy.
  std::unique_ptr<FirmTables> tables = takeTables(s, host(), firm, {});
  if (!tables) {
    release(QDialog::Rejected);
    return;
  }
  Restored r;
  // Filled in by the restore and shown for Refused alone; the other results have fixed texts.
  std::string why;
  if (archive) {
    r = restoreArchive(chosen, firm, &why);
  } else {
    s.dialogs().status("Obnovuji data ze zálohy ...");
    r = restoreFolder(chosen, firm, copy_, &why);
  }
  // Released before the message, so that other users don't wait until it is confirmed.
  tables.reset();
  switch (r) {
    case Restored::Done: tell(s, done, Icon::Information, "Oznámení"); break;
    case Restored::NotFound: tell(s, missing, Icon::Critical, "Oznámení"); break;
    case Restored::NotRestored: tell(s, failed, Icon::Critical, "Oznámení"); break;
    case Restored::Refused: tell(s, why, Icon::Critical, "Oznámení"); break;
  }
  release(r == Restored::Done ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace obr::transfer::ui
