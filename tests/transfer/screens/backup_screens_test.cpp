// The backup and the restore of the demo firm, driven as a user drives them.
#include "transfer/screens/backup_screens.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "data/demo_firm.h"
#include "runtime/db/change_log.h"
#include "runtime/db/os_file.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "shell/error_handler.h"
#include "shell/screens/program_errors.h"
#include "support/run_program.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::transfer;
using namespace obr::transfer::ui;
using obr::ui::formular;
namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

// Missing parent folders are made first, so a test can name a file in a folder that does not exist
// yet. An existing file is replaced whole, and the temporary stream closes at the end of the
// statement, so the bytes can be read back at once.
void write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Every file under the folder with its bytes, by path relative to it.
Files files(const fs::path& folder) {
  // Folders get no entry of their own, so an empty one goes unnoticed. The iterator does not
  // follow directory links, and the keys use forward slashes, which the tests for the "OLD/"
  // prefix rely on.
  Files out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    // A table's change log is the engine's state of the moment, not the firm's data.
    if (e.is_regular_file() && !db::isChangeLogFile(e.path().filename().string()))
      out[fs::relative(e.path(), folder).generic_string()] = read(e.path());
  return out;
}

// The map is sorted, so two of these lists can be compared directly; a mismatch then shows file
// names instead of table bytes.
std::vector<std::string> names(const Files& f) {
  std::vector<std::string> out;
  for (const auto& [n, bytes] : f) out.push_back(n);
  return out;
}

// restore() appends the chosen path straight after these texts and takes the information icon for
// kDone alone, the critical one for the others.
const std::string kDone = "Data byla obnovena ze zálohy ";
const std::string kFailed = "Data nebyla obnovena ze zálohy";
const std::string kMissing = "Záloha nebyla nalezena, data nebyla obnovena";

class BackupScreens : public ::testing::Test {
 protected:
  BackupScreens() {
    // The demo data and the session share the fixed clock, so the default backup name and its
    // dates are the same on every run.
    data::DemoOptions o;
    o.year = 2026;
    o.months = 1;
    o.journalRows = 80;
    o.partners = 16;
    o.clock = &clock;
    data::makeDemoInstallation(root, o);
    s.values().set("qroot", root.string() + "/");
    s.values().set("qdirfir", std::string("P1"));
    s.values().set("qmutace", std::string("C"));
    // Three work files that the backup deletes, then one subfolder that goes into the archive and
    // one, OLD, that stays on disk but is left out.
    write(firm / "_x.tmp", "prace");
    write(firm / "1abc.dbf", "prace");
    write(firm / "a.bak", "prace");
    write(firm / "PDFJPG" / "F1.pdf", "%PDF-1.4 sken faktury");
    write(firm / "OLD" / "stary.dbf", "stara data");
  }

  // The short lock wait lets a test with a table held elsewhere reach the error action quickly.
  // The same options serve the session and the extra workspaces that play another user.
  static db::WorkspaceOptions options(const Clock* c) {
    db::WorkspaceOptions w;
    w.clock = c;
    w.lockTimeout = std::chrono::milliseconds(200);
    return w;
  }

  // Opens the backup, lets `drive` work it, returns how it closed.
  int backup(const std::function<void(mn18zabe&)>& drive, BackupSettings settings = {}) {
    // The script has to be registered before the screen opens, since open() runs it. The cast
    // holds because the script is tied to the name of this very screen.
    host.script("mn18zabe", [&](formular& f) { drive(static_cast<mn18zabe&>(f)); });
    mn18zabe form(s, host, std::move(settings));
    return host.open(form);
  }
  // A compressed backup under the default name, the overwrite answered with `overwrite`.
  void backupNow(BackupSettings settings = {}) {
    dialogs.expect("Záloha " + name.string() + " byla vytvořena ", Icon::Information, {kOk}, kOk, "Oznámení");
    backup([](mn18zabe& f) { f.createButton()->click(); }, std::move(settings));
  }
  // Needs an archive already under the default name. The answer No to the first question leads on
  // to the second message.
  void declineOverwrite(BackupSettings settings = {}) {
    dialogs.expect("Soubor " + name.string() + " již existuje, mám ho přepsat ?", Icon::Question,
                   {kYes, kNo, kCancel}, kNo);
    dialogs.expect("Žádná záloha nebyla vytvořena ", Icon::Critical, {kOk}, kOk, "Varování");
    backup([](mn18zabe& f) { f.createButton()->click(); }, std::move(settings));
  }

  // Restores what the chooser gives, the box as `compressed` says when
  // restoring (the choice made with `choseCompressed`); the message told is
  // `message` with the backup's name, or `whole` when given.
  void restore(const fs::path& chosen, bool choseCompressed, bool compressed, const std::string& message,
               const std::string& whole = {}) {
    // The answer is queued before the screen opens; the click on the choose button takes it.
    dialogs.fileAnswers.push_back(chosen.string());
    dialogs.expect(whole.empty() ? message + chosen.string() : whole,
                   message == kDone ? Icon::Information : Icon::Critical, {kOk}, kOk, "Oznámení");
    host.script("mn18obno", [&](formular& f) {
      auto& d = static_cast<mn18obno&>(f);
      EXPECT_FALSE(d.restoreButton()->isEnabled());
      // The box is set twice because it counts at two moments: while choosing and while restoring.
      // With true then false, an archive file is picked but then restored as if it were a plain
      // folder.
      d.compressBox()->setChecked(choseCompressed);
      d.chooseButton()->click();
      EXPECT_EQ(d.nameField()->text().toStdString(), chosen.string());
      d.compressBox()->setChecked(compressed);
      d.restoreButton()->click();
    });
    mn18obno form(s, host);
    host.open(form);
  }

  // The order of the members matters: the paths build on each other, and the session keeps
  // pointers to the clock and the dialogs, so both must be made before it and outlive it.
  test::TempDir dir;
  fs::path root = dir / "U2_2026";
  fs::path firm = root / "P1";
  // The default name for the clock below: 20 December gives 2012, and the firm folder P1 gives the
  // extension.
  fs::path name = root / "P2012.P1";
  FixedClock clock{DateTime(Date::ymd(2026, 12, 20), 9, 0, 0)};
  test::ScriptedDialogs dialogs;
  Session s{{.clock = &clock, .dialogs = &dialogs, .data = options(&clock)}};
  obr::ui::ScriptedScreenHost host;
};

TEST_F(BackupScreens, TheDefaultNameIsTheFirmsLetterDayAndMonthInTheRoot) {
  // Day comes before month, both with two digits: 5 March in folder P12 gives P0503.P12.
  struct Case {
    const char* folder;
    Date day;
    const char* name;
  } cases[] = {{"P1", Date::ymd(2026, 12, 20), "P2012.P1"}, {"P12", Date::ymd(2026, 3, 5), "P0503.P12"}};
  for (const Case& c : cases) {
    clock.set(DateTime(c.day, 9, 0, 0));
    s.values().set("qdirfir", std::string(c.folder));
    backup([&](mn18zabe& f) {
      EXPECT_EQ(f.windowTitle(), "Zabezpečení");
      EXPECT_EQ(f.nameField()->text().toStdString(), (root / c.name).string());
      EXPECT_TRUE(f.compressBox()->isChecked());
      f.cancelButton()->click();
    });
    // The session keeps the proposed name even though the screen was cancelled.
    EXPECT_EQ(s.values().text("qqzaloha"), (root / c.name).string());
  }
  EXPECT_FALSE(fs::exists(name));  // Storno writes nothing
}

TEST_F(BackupScreens, TheArchiveHoldsEveryFileOfTheFolderButWorkFilesAndOtherSubfolders) {
  backupNow();
  // An outside unpacker checks the archive, so the packing code is not judged by its own reader.
  // The program cabextract must be installed.
  const test::ProgramRun t = test::runProgram({"cabextract", "-t", name.string()}, test::Captured::StdoutAndStderr);
  EXPECT_EQ(t.code, 0) << t.output;
  const test::ProgramRun l = test::runProgram({"cabextract", "-l", name.string()});
  ASSERT_EQ(l.code, 0) << l.output;
  // Taken after the backup, when the work files are already gone from the folder.
  Files expected = files(firm);
  for (const auto& [n, bytes] : expected) {
    if (n.starts_with("OLD/")) {
      EXPECT_EQ(l.output.find(n.substr(4)), std::string::npos) << n;
    } else {
      // The separator before and the line end after make the whole name match, so a name that is
      // only part of a longer one does not count.
      EXPECT_NE(l.output.find(" | " + n + "\n"), std::string::npos) << n << " not in\n" << l.output;
    }
  }
  for (const char* n : {"ADREZAL.DBF", "PDFJPG/F1.pdf", "USERPAR1.dbf"})
    EXPECT_NE(l.output.find(n), std::string::npos) << n;
  // The first three are gone from the disk too. The file stary.dbf is missing here only under its
  // bare name; the check after the loop shows it is still in OLD.
  for (const char* n : {"_x.tmp", "1abc.dbf", "a.bak", "stary.dbf"}) {
    EXPECT_EQ(l.output.find(n), std::string::npos) << n;
    EXPECT_FALSE(expected.count(n)) << n << " is deleted before the backup";
  }
  EXPECT_TRUE(expected.count("OLD/stary.dbf"));
}

TEST_F(BackupScreens, ARestoreGivesBackEveryBackedUpFileAndLeavesNewTablesAlone) {
  backupNow();
  const Files atBackup = files(firm);
  {
    // The inner block closes this workspace, and with it the table, before the restore needs the
    // files.
    db::Workspace ws(options(&clock));
    db::Table& denik = ws.open(db::findNoCase(firm, "DENIK.DBF"), "denik");
    ASSERT_TRUE(denik.goTop());
    denik.set("popis", std::string("Změněno po záloze"));
    ASSERT_TRUE(denik.commit().ok);
  }
  ASSERT_TRUE(fs::remove(db::findNoCase(firm, "CENIK.DBF")));
  // A table that the backup does not know, made from the changed journal; the restore must neither
  // delete nor alter it.
  fs::copy_file(db::findNoCase(firm, "DENIK.DBF"), firm / "NOVA.DBF");
  fs::remove(firm / "PDFJPG" / "F1.pdf");
  const std::string nova = read(firm / "NOVA.DBF");
  // Guards the test: without a real difference here, the equality after the restore would prove
  // nothing.
  ASSERT_NE(files(firm), atBackup);

  restore(name, true, true, kDone);
  Files now = files(firm);
  EXPECT_EQ(read(firm / "NOVA.DBF"), nova);
  now.erase("NOVA.DBF");
  EXPECT_EQ(names(now), names(atBackup));
  EXPECT_TRUE(now == atBackup);
  EXPECT_EQ(s.values().text("qqzpath1"), name.string());
}

TEST_F(BackupScreens, ARestoreThroughALinkInTheFirmFolderSaysWhyAndWritesNothingOutside) {
  backupNow();
  const fs::path outside = dir / "JINDE";
  fs::create_directories(outside);
  fs::remove_all(firm / "PDFJPG");
  // The link is in lower case while the archive holds PDFJPG, so the restore has to recognise the
  // folder whatever its case.
  fs::create_directory_symlink(outside, firm / "pdfjpg");
  const Files before = files(firm);
  // With the whole text given, kFailed only selects the critical icon.
  restore(name, true, true, kFailed, "Složka pdfjpg" + kLinkInFirmFolder);
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_TRUE(files(firm) == before);
}

TEST_F(BackupScreens, ASecondBackupOfTheDayAsksBeforeItOverwritesAndAPlainCopyStops) {
  backupNow();
  const std::string first = read(name);
  declineOverwrite();
  EXPECT_EQ(read(name), first);
  // After the No, a cabinet of the new backup lies in the root while the old archive keeps its
  // bytes.
  EXPECT_TRUE(fs::exists(db::findNoCase(root, "P2012_1.CAB")));

  // A plain copy of the same name (its folder must not exist).
  const fs::path folder = root / "P2012.KOPIE";
  // Run twice on the same folder: first it is created and the screen closes, then it is found to
  // exist, the message comes and the screen must be cancelled.
  auto plain = [&](bool exists) {
    dialogs.fileAnswers.push_back(folder.string());
    if (exists) dialogs.expect("Adresář " + folder.string() + " již existuje", Icon::None, {kOk}, kOk);
    return backup([&](mn18zabe& f) {
      f.compressBox()->setChecked(false);
      f.chooseButton()->click();
      f.createButton()->click();
      EXPECT_EQ(f.released(), !exists);  // an existing folder keeps the screen open
      if (exists) f.cancelButton()->click();
    });
  };
  plain(false);
  Files copy = files(folder);
  Files firmFiles = files(firm);
  // A plain copy leaves OLD out as the archive does, so it is dropped before the comparison.
  // erase() returns the next entry, which keeps the loop valid.
  for (auto it = firmFiles.begin(); it != firmFiles.end();) it = it->first.starts_with("OLD/") ? firmFiles.erase(it) : ++it;
  EXPECT_TRUE(copy == firmFiles);
  plain(true);
  EXPECT_TRUE(files(folder) == copy);

  restore(folder, false, false, kDone);
}

TEST_F(BackupScreens, APlainCopyThatFailsSaysSoAndLeavesNoFolder) {
  const fs::path folder = root / "P2012.KOPIE";
  dialogs.fileAnswers.push_back(folder.string());
  dialogs.expect("Záloha nebyla vytvořena ", Icon::Critical, {kOk}, kOk, "Varování");
  int copies = 0;
  BackupSettings full;
  // The first four copies succeed and the fifth returns false without copying, so the failure
  // comes when the folder is already partly filled.
  full.copy = [&](const fs::path& from, const fs::path& to) { return ++copies < 5 && copyFile(from, to); };
  backup(
      [&](mn18zabe& f) {
        f.compressBox()->setChecked(false);
        f.chooseButton()->click();
        f.createButton()->click();
      },
      full);
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(BackupScreens, ACancelledNameLeavesNothingToCreate) {
  // An empty answer stands for a cancelled chooser. It also clears the default name, so the create
  // button goes off.
  dialogs.fileAnswers.push_back(std::nullopt);
  dialogs.expect("Nebylo vloženo jméno zálohy, nelze provést zálohování", Icon::Information, {kOk}, kOk,
                 " Zálohování dat ");
  backup([&](mn18zabe& f) {
    f.chooseButton()->click();
    EXPECT_FALSE(f.createButton()->isEnabled());
    EXPECT_TRUE(f.nameField()->text().isEmpty());
    f.cancelButton()->click();
  });
  EXPECT_EQ(dialogs.fileTitles.back(), "Umístění záložního souboru, DOPORUČENÉ JMÉNO je: P2012.P1");
}

TEST_F(BackupScreens, InEnglishTheBackupSpeaksEnglishButForTheCheckBoxAndSteps) {
  s.values().set("qmutace", std::string("E"));
  dialogs.fileAnswers.push_back(std::nullopt);
  dialogs.expect("Backup name was not entered, I cannot create backup", Icon::Information, {kOk}, kOk, " Backup ");
  backup([&](mn18zabe& f) {
    EXPECT_EQ(f.chooseButton()->text(), "Change the backup name");
    EXPECT_EQ(f.compressBox()->text(), "Komprimovat zálohu");
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblKrok1")->caption(), "1. - pojmenuj zálohu (nepovinné)");
    f.chooseButton()->click();
    f.cancelButton()->click();
  });
  EXPECT_EQ(dialogs.fileTitles.back(), "Backup location (recommended name is: P2012.P1)");
  dialogs.expect("Backup " + name.string() + " was created ", Icon::Information, {kOk}, kOk, "Information");
  // A newly opened screen proposes the default name again, although the chooser was cancelled in
  // the one before.
  backup([](mn18zabe& f) { f.createButton()->click(); });
}

TEST_F(BackupScreens, DamagedOrWrongInputIsRefusedAndChangesNothing) {
  backupNow();
  const std::string archive = read(name);
  write(root / "T.P1", archive.substr(0, archive.size() / 2));
  write(root / "X.P1", "toto není archiv\n");
  {
    write(dir / "cizi" / "U2USER.DBF", "cizí seznam firem");
    ASSERT_TRUE(fs::copy_file(db::findNoCase(firm, "USERPAR1.DBF"), dir / "cizi" / "USERPAR1.DBF"));
    // The first member is an ordinary table, the second has a name that climbs out of the firm
    // folder to the list of firms in the root. Both the folder and that list must stay as they
    // were.
    CabinetResult r = packCabinet({{dir / "cizi" / "USERPAR1.DBF", ""}, {dir / "cizi" / "U2USER.DBF", "..\\U2USER.DBF"}},
                                  root / "H", kBackupVolumeSize);
    ASSERT_TRUE(r.ok) << r.error;
    fs::rename(r.files.front(), root / "H.P1");
  }
  fs::create_directories(root / "PRAZDNA");
  const Files before = files(firm);
  const std::string users = read(db::findNoCase(root, "U2USER.DBF"));
  // Folders chosen with the box off are missing backups, whether they are the root, the firm
  // itself or empty. The last two cases change the box between choosing and restoring: a good
  // archive taken as a folder is missing, an empty folder taken as an archive fails.
  struct Case {
    fs::path chosen;
    bool choseCompressed, compressed;
    const std::string& message;
  } cases[] = {
      {root / "T.P1", true, true, kFailed},      {root / "X.P1", true, true, kFailed},
      {root / "H.P1", true, true, kFailed},      {root, false, false, kMissing},
      {firm, false, false, kMissing},            {root / "PRAZDNA", false, false, kMissing},
      {name, true, false, kMissing},             {root / "PRAZDNA", false, true, kFailed},
  };
  for (const Case& c : cases) {
    restore(c.chosen, c.choseCompressed, c.compressed, c.message);
    EXPECT_TRUE(files(firm) == before) << c.chosen;
  }
  EXPECT_EQ(read(db::findNoCase(root, "U2USER.DBF")), users);
}

TEST_F(BackupScreens, ABackupOfThreeVolumesRestoresWholeAndRefusesAnIncompleteSet) {
  std::uint64_t total = 0;
  for (const BackupMember& m : backupMembers(firm))
    if (!m.folder) total += fs::file_size(m.path);
  BackupSettings small;
  // A third of the summed file sizes: 3,000,000 bytes would give volumes of 1,000,000. The
  // assertion below makes sure that at least three came out, as removing the middle one later
  // requires.
  small.volumeSize = total / 3;
  backupNow(small);
  std::vector<fs::path> volumes;
  for (int n = 1; fs::exists(backupVolume(name, n)); ++n) volumes.push_back(backupVolume(name, n));
  ASSERT_GE(volumes.size(), 3u);
  const Files atBackup = files(firm);

  ASSERT_TRUE(fs::remove(db::findNoCase(firm, "CENIK.DBF")));
  write(db::findNoCase(firm, "USERPAR1.DBF"), "zkaženo");
  // The declined backup packs the damaged state and leaves its volumes beside the good archive.
  // The restore that follows must read the archive's own volumes and not these newer ones.
  declineOverwrite(small);
  EXPECT_TRUE(fs::exists(root / "P2012_2.cab"));

  restore(name, true, true, kDone);
  EXPECT_TRUE(files(firm) == atBackup);

  write(db::findNoCase(firm, "USERPAR1.DBF"), "zkaženo");
  const Files again = files(firm);
  // The second volume goes while the first is intact, so a restore that wrote as it read would
  // already have changed files.
  fs::remove(volumes[1]);
  restore(name, true, true, kFailed);
  EXPECT_TRUE(files(firm) == again);
}

TEST_F(BackupScreens, ATableHeldByAnotherUserGoesToTheHandlerAndNoArchiveIsMadeMeanwhile) {
  shell::ui::ProgramErrors errors(s, host, true);
  // Copied once ProgramErrors exists, so that the test's own action can look at the error first
  // and then pass it on to the program's handler.
  const auto handler = host.errorAction;
  auto other = std::make_unique<db::Workspace>(options(&clock));
  other->open(db::findNoCase(firm, "DENIK.DBF"), "denik");
  int asked = 0;
  host.errorAction = [&](const std::exception& e, const std::string& alias, bool opening) {
    ++asked;
    shell::ErrorPlace place = errors.placeNow();
    place.alias = alias;
    place.opening = opening;
    const Question q = shell::describeError(e, place, true).question;
    EXPECT_EQ(q.title, "DENIK - Soubor používá jiný uživatel");
    EXPECT_TRUE(q.text.ends_with(shell::kRetryQuestion)) << q.text;
    // Queued here because the question's text comes from the error itself. The Yes makes the
    // backup try again, and the success message follows.
    dialogs.expect(q.text, q.icon, q.buttons, kYes);
    dialogs.expect("Záloha " + name.string() + " byla vytvořena ", Icon::Information, {kOk}, kOk, "Oznámení");
    EXPECT_FALSE(fs::exists(name));
    EXPECT_TRUE(cabinetVolumes(root / "P2012").empty());
    EXPECT_TRUE(fs::exists(firm / "_x.tmp"));  // nothing done yet
    // Must come before the handler runs, or the retry would meet the same lock; one call in all
    // shows that the retry went through.
    other.reset();  // the other user lets it go
    return handler(e, alias, opening);
  };
  backup([](mn18zabe& f) { f.createButton()->click(); });
  EXPECT_EQ(asked, 1);

  // The restore takes the tables alike; given up, it writes nothing.
  const Files before = files(firm);
  // Makes the folder differ from the backup, so that a single file written by the restore would
  // show.
  write(db::findNoCase(firm, "USERPAR1.DBF"), "zkaženo");
  const Files changed = files(firm);
  other = std::make_unique<db::Workspace>(options(&clock));
  other->open(db::findNoCase(firm, "DENIK.DBF"), "denik");
  // Returning false gives up without a question, so no dialog is expected.
  host.errorAction = [&](const std::exception&, const std::string& alias, bool) {
    EXPECT_EQ(alias, "DENIK");
    return false;
  };
  dialogs.fileAnswers.push_back(name.string());
  host.script("mn18obno", [&](formular& f) {
    static_cast<mn18obno&>(f).chooseButton()->click();
    static_cast<mn18obno&>(f).restoreButton()->click();
  });
  mn18obno form(s, host);
  host.open(form);
  EXPECT_TRUE(files(firm) == changed);
  EXPECT_NE(before, changed);
}

}  // namespace
