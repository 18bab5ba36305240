/*
 * Runs the transfers between the open firm and its MS-DOS edition, and shows the forms that pick
 * the folders and firms for them. The path form leaves its outcome in shared values: `qqcestam`
 * holds the folder and `pstorno` says whether it was cancelled, and the runs read these instead of
 * the form's result. Each run hands the work to a transfer function with a retry handler made from
 * the host, then reports a failure. Runs that may leave the firm's tables closed reopen them
 * afterwards, whether they succeeded or not.
 */
#include "transfer/screens/dos_screens.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "runtime/db/os_file.h"
#include "runtime/paths.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"
#include "transfer/backup.h"
#include "transfer/dos_export.h"
#include "transfer/dos_folders.h"
#include "transfer/dos_import.h"
#include "transfer/dos_tables.h"
#include "transfer/screens/firm_choice.h"
#include "transfer/screens/screen_parts.h"

namespace fs = std::filesystem;

namespace obr::transfer::ui {

using namespace obr::ui;
namespace text = obr::text;

namespace {

// Success is silent, and so is a failure without a message; callers learn of both from `run.done`.
void report(Session& s, const DosRun& run) {
  if (!run.done && !run.message.empty()) tell(s, run.message, Icon::Critical, "Převod dat");
}

std::string currentFolder(Session& s) { return paths::withSeparator(s.firmFolder().string()); }

// The firm open in the main menu, reopened after a run closed its tables.
void reopenFirm(Session& s) {
  // A blank `qdirfir` means that no firm is open, so there is nothing to reopen.
  if (!text::trim(s.values().text("qdirfir")).empty()) data::u2open(s);
}

}  // namespace

// ---- the path form ----------------------------------------------------------------

u2vzcest::u2vzcest(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, screen::kDosPath, parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::text(this, "lblKam", QStringLiteral("KAM -  cesta k firmě")));
  current_ = new saybily(this, "txtKam");
  current_->setMinimumWidth(380);
  layout->addWidget(current_);
  layout->addWidget(new obr::ui::text(this, "lblOdkud", QStringLiteral("ODKUD - cesta k firmě v Obratinu DOS  ")));
  dos_ = new saybily(this, "txtOdkud");
  layout->addWidget(dos_);
  layout->addWidget(
      new obr::ui::text(this, "lblZmena", QStringLiteral("***  ODKUD ***   změna cesty k firmě v Obratinu DOS ")));
  choose_ = new tlacitko(this, "cmdVyber", QStringLiteral("Výběr pro změnu adresáře       *** ODKUD ***"));
  layout->addWidget(choose_);
  ok_ = new tlacitko(this, "cmdOK", QStringLiteral("OK"));
  ok_->setToolTip(QStringLiteral("Pokračovat, ukázat výkazy naplněné dle volby"));
  cancel_ = stornoButton(this, QStringLiteral("Storno"));
  layout->addLayout(sideBySide({ok_, cancel_}));
  connect(choose_, &QPushButton::clicked, this, [this] { choose(); });
  // `this->session()` is needed in these handlers: plain `session` would find the constructor's
  // parameter, which the lambda doesn't capture.
  connect(ok_, &QPushButton::clicked, this, [this] {
    this->session().values().set("qqcestam", proposal_);
    release(QDialog::Accepted);
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    SharedValues& v = this->session().values();
    // `cestapam` holds the value to fall back on: the current folder if nothing was chosen, else
    // the proposal from before the last choice. `pstorno` is what stops the runs that follow.
    v.set("qqcestam", v.text("cestapam"));
    v.set("pstorno", true);
    release(QDialog::Rejected);
  });
}

// Sets all four shared values afresh, because they outlive the form. A `pstorno` left true by an
// earlier Storno would otherwise cancel the next run even after OK.
void u2vzcest::init() {
  setWindowTitle(QStringLiteral("Výběr cesty pro data v DOS Obratinu"));
  SharedValues& v = session().values();
  const std::string current = currentFolder(session());
  v.set("pstorno", false);
  v.set("cestapam", current);
  v.set("qqcestas", current);
  proposal_ = dos::proposedFolder(current);
  v.set("qqcestam", proposal_);
  current_->setText(q(current));
  dos_->setText(q(proposal_));
}

// Replaces the proposal and remembers the one before it. With A proposed and B chosen, Storno puts
// A back into `qqcestam`; after a further choice of C it puts back B.
void u2vzcest::choose() {
  Session& s = session();
  s.values().set("cestapam", proposal_);
  const std::optional<std::string> chosen = s.dialogs().chooseFolder("", proposal_);
  if (chosen && !text::trim(*chosen).empty()) {
    // The separator is added so that a chosen folder has the same form as the current one from
    // currentFolder().
    proposal_ = paths::withSeparator(*chosen);
  } else {
    s.dialogs().ask(Question{"Nebyla vložena cesta, nebude naplněn minulý rok", "", Icon::None, {kOk}, 0, 0});
    // A cancelled dialog empties the proposal instead of keeping the last one. OK still works
    // after that and hands on an empty `qqcestam`.
    proposal_.clear();
  }
  s.values().set("qqcestam", proposal_);
  dos_->setText(q(proposal_));
}

// ---- the runs -----------------------------------------------------------------------

int u2exp(Session& s, ScreenHost& host) {
  // Relies on the path form having been shown before, since neither `pstorno` nor `qqcestam` is
  // set here.
  if (s.values().logical("pstorno")) return QDialog::Rejected;
  const DosRun run = exportForDos(s, s.firmFolder(), s.values().text("qqcestam"), retryOf(host));
  report(s, run);
  return run.done ? QDialog::Accepted : QDialog::Rejected;
}

// Doesn't reopen the open firm's tables, unlike ucimp(); PREVUSD does its own tidying in
// afterwards() once this returns.
bool u2ximp(Session& s, ScreenHost& host, const std::string& dosFolder, const fs::path& target) {
  const DosRun run = importFromDos(s, target, dosFolder, retryOf(host));
  report(s, run);
  return run.done;
}

bool ucimp(Session& s, ScreenHost& host, const std::string& dosFolder) {
  const DosRun run = importSingleEntryFirm(s, s.firmFolder(), dosFolder, retryOf(host));
  report(s, run);
  reopenFirm(s);
  return run.done;
}

int u2doszap(Session& s, ScreenHost& host) {
  u2vzcest form(s, host);
  // The form is a local object and `pstorno` is read right after, so this counts on open()
  // returning only when the form has been left.
  host.open(form);
  if (s.values().logical("pstorno")) return QDialog::Rejected;
  const PaymentsTaken taken = takePaymentsFromDos(s, s.firmFolder(), s.values().text("qqcestam"), retryOf(host));
  report(s, taken.run);
  // Done after a failed run as well, so the main menu has its firm again either way.
  reopenFirm(s);
  return taken.run.done ? QDialog::Accepted : QDialog::Rejected;
}

// ---- the direct copy ----------------------------------------------------------------

vybcest4::vybcest4(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, screen::kDosCopy, parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis", QStringLiteral("Přístup k datům")), 0, Qt::AlignHCenter);
  layout->addWidget(new obr::ui::text(this, "lblKam", QStringLiteral("Adresář, kam se budou ukládat data do DOS")));
  folder_ = new saybily(this, "txtKam");
  folder_->setMinimumWidth(380);
  find_ = new tlacitko(this, "cmdVyhledat", QStringLiteral("Vyhledat adresář"));
  find_->setToolTip(QStringLiteral("Základní adresář roku, kde jsou pův.data"));
  layout->addLayout(sideBySide({folder_, find_}));
  ok_ = new tlacitko(this, "cmdOK", QStringLiteral("OK"));
  cancel_ = stornoButton(this, QStringLiteral("Storno"));
  layout->addLayout(sideBySide({ok_, cancel_}));
  connect(find_, &QPushButton::clicked, this, [this] {
    const std::optional<std::string> chosen =
        this->session().dialogs().chooseFolder("Výběr adresáře, kam se uloží všechna data do DOS", "/");
    // Cancelling the search clears an earlier choice too, and confirm() then asks for a folder
    // again.
    chosen_ = chosen ? paths::withSeparator(*chosen) : std::string();
    folder_->setText(q(chosen_));
  });
  connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
}

void vybcest4::init() { setWindowTitle(QStringLiteral("Výběr adresáře pro export dat")); }

void vybcest4::confirm() {
  Session& s = session();
  // The screen stays open, so the user can search again without starting over.
  if (text::trim(chosen_).empty()) {
    tell(s, "Vyberte prosím znovu adresář", Icon::Information, "Výběr adresáře");
    return;
  }
  const DosRun run = copyForDos(s, s.firmFolder(), chosen_, retryOf(host()));
  report(s, run);
  reopenFirm(s);
  // A failed copy also closes the screen; report() has already told why if the run gave a message.
  release(run.done ? QDialog::Accepted : QDialog::Rejected);
}

// ---- the firm choice ----------------------------------------------------------------

PREVUSD::PREVUSD(Session& session, ScreenHost& host, AddFirm addFirm, QWidget* parent)
    : formular(session, host, "PREVUSD", parent), addFirm_(std::move(addFirm)) {
  setAskOnRelease(false);
  // The shared builder makes the lists and buttons and returns pointers to them, which are kept
  // below for the handlers and accessors.
  const FirmChoice c = buildFirmChoice(
      *this, QStringLiteral("Převod dat a firem z verze Obratin MS-DOS"),
      {{QStringLiteral("Firma"), "nazfir", 200}, {QStringLiteral("Obec"), "obec", 150},
       {QStringLiteral("Ičo"), "ico", 90}, {QStringLiteral("Cesta data"), "dirfir", 120}},
      QStringLiteral("Nastavení firem současná verze"), QStringLiteral("(Platí pouze pro tlačítko převod dat)"),
      {{"Firma", "qfirma1"}, {"Ulice", "qulice"}, {"PSČ", "qpsc"}, {"IČO", "qico"}});
  old_ = c.old;
  add_ = c.add;
  only_ = c.only;
  back_ = c.back;
  connect(add_, &QPushButton::clicked, this, [this] { addAndImport(); });
  connect(only_, &QPushButton::clicked, this, [this] { onlyImport(); });
}

void PREVUSD::init() {
  setWindowTitle(QStringLiteral("Převody"));
  old_->setFocus();
}

namespace {

// The source firm's MS-DOS folder: its stored folder under the chosen root
// for an installation with a firm list per task, else the task's folder.
// Empty when the stored folder would lead out of the chosen root.
std::string dosFolderOf(Session& s, const db::Table& source) {
  const std::string odkud = s.values().text("ODKUD");
  // Without `DOSMULT` the selected row plays no part in the path: for a task named T the folder is
  // MN/T under `ODKUD`.
  if (!s.values().logical("DOSMULT")) return paths::storedFolder(odkud, "MN/" + s.task());
  const std::string stored(text::trim(dos::textOr(source, "dirfir")));
  // The stored text is joined to the chosen root, so it has to be a plain relative path. "../X"
  // and "C:/X" both give an empty result, which checkedFolder() reports as a missing folder.
  if (stored.empty() || stored.find("..") != std::string::npos || stored.find(':') != std::string::npos)
    return std::string();
  return paths::storedFolder(odkud, stored);
}

// The source firm's MS-DOS folder, or empty after the message that it is not there.
std::string checkedFolder(Session& s, const db::Table& source) {
  const std::string folder = dosFolderOf(s, source);
  std::error_code ec;
  // The empty test comes first because an empty string is how dosFolderOf() refuses a path. With
  // the error code, a folder that can't be examined counts as missing instead of throwing.
  if (!folder.empty() && fs::is_directory(folder, ec)) return folder;
  tellFolderMissing(s, dos::textOr(source, "dirfir"));
  return std::string();
}

// The MS-DOS firm row into a firm list row: exactly these ten fields.
void takeDosRow(const db::Table& from, db::Table& to) {
  // Pairs of target and source field: nine are copied here, and `qfirma2` below is the tenth.
  const std::pair<const char*, const char*> fields[] = {
      {"qfirma1", "nazfir"}, {"qico", "ico"},   {"qulice", "ulice"}, {"qobec", "obec"},   {"qpsc", "psc"},
      {"qdic", "daico"},     {"qucet", "ucet"}, {"qbanka", "banka"}, {"qpoboc", "poboc"}};
  for (const auto& [target, source] : fields) dos::setIf(to, target, dos::textOr(from, source));
  // No source field belongs to this one, so it is overwritten with 30 spaces; otherwise the row's
  // former text would remain beside the new firm's name.
  dos::setIf(to, "qfirma2", std::string(30, ' '));
  storeTable(to);
}

}  // namespace

// Adds a firm, fills its row from the selected MS-DOS row and imports the data into its folder.
// The order matters: the source folder is checked first, so a missing one doesn't leave a newly
// added firm without data.
void PREVUSD::addAndImport() {
  Session& s = session();
  db::Table& old = s.data().get("OLDUSER");
  db::Table& list = s.data().get("USER1");
  if (old.eof()) return;
  const std::string folder = checkedFolder(s, old);
  if (folder.empty()) return;
  // Remembered because adding a firm runs outside code that may move OLDUSER; the go() below
  // returns to the row the user selected.
  const std::int64_t at = old.recno();
  // An unset callback counts as no firm added. A successful one has to leave `list` on the new
  // row, because both the target folder and takeDosRow() use its current row.
  if (!addFirm_ || !addFirm_(s, list)) {
    afterwards();
    return;  // no firm added: no row is overwritten, nothing imported
  }
  old.go(at);
  // Read before takeDosRow(), though that doesn't write `qdirfir`: the new firm keeps the folder
  // it was given when added.
  const fs::path target = paths::firmFolder(s.values().text("qroot"), text::trim(list.text("qdirfir")));
  takeDosRow(old, list);
  u2ximp(s, host(), folder, target);
  afterwards();
}

// Imports into the firm already open, so no row is added. The question concerns only the firm's
// name and details; the data are imported after either answer.
void PREVUSD::onlyImport() {
  Session& s = session();
  db::Table& old = s.data().get("OLDUSER");
  db::Table& list = s.data().get("USER1");
  if (old.eof()) return;
  const std::string folder = checkedFolder(s, old);
  if (folder.empty()) return;
  // Answer 0 is Yes. Only then is findOpenFirm() called, and the row is overwritten only if it
  // finds the open firm, so that another firm's row isn't changed by mistake.
  if (s.dialogs().ask(Question{"Přepsat název firmy firmou ze staré verze ?", "Převod dat", Icon::Question,
                               {kYes, kNo}, 0, 1}) == 0 &&
      findOpenFirm(s, list))
    takeDosRow(old, list);
  // The return value isn't needed: u2ximp() has already reported a failure, and afterwards() must
  // run in both cases.
  u2ximp(s, host(), folder, s.firmFolder());
  afterwards();
}

// Shared by both buttons, and also run when no firm was added, since the adding may already have
// moved the list.
void PREVUSD::afterwards() { showOpenFirmAgain(*this, old_); }

}  // namespace obr::transfer::ui
