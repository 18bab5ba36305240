// The folder choices that nothing opens and the unfinished export screen.
#include "transfer/screens/folder_screens.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "exchange/transfer_set.h"
#include "runtime/db/os_file.h"
#include "runtime/process.h"
#include "support/firm_folder.h"
#include "transfer/transfer_copy.h"

using namespace obr;
using namespace obr::transfer;
using namespace obr::transfer::ui;
using obr::ui::formular;
namespace fs = std::filesystem;

namespace {

// Maps each path relative to the folder, such as sub/x.dbf, to the file's bytes. Folders get a
// marker text, so a snapshot taken before and after a step also differs when only an empty folder
// was created.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    std::ifstream f(e.path(), std::ios::binary);
    out[fs::relative(e.path(), folder).string()] =
        e.is_regular_file() ? std::string(std::istreambuf_iterator<char>(f), {}) : std::string("<folder>");
  }
  return out;
}

// Gives each test a firm folder with its session and a second temporary folder for everything
// outside the firm. Tests queue file answers and expected messages, script the screen by name,
// open it, and then check session values and files.
class FolderScreens : public ::testing::Test {
 protected:
  test::ScriptedDialogs& dialogs() { return firm.dialogs; }

  test::FirmFolder firm;
  // A reference into firm, which must therefore stay declared above it: members are initialised in
  // the order of declaration.
  Session& s = firm.s;
  test::TempDir other;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(FolderScreens, TheIssuedBookReplacesWhatTheTransferTableHeldAndAFolderWithoutItIsSaid) {
  const fs::path folder = other / "prenos";
  fs::create_directories(folder);
  exchange::createTransferTable(exchange::TransferTable::Rows, folder);
  const fs::path table = transferTableIn(folder);
  // Memo texts go with the rows.
  for (const fs::path& file : {table, db::findNoCase(firm.dir.path(), "odfa.dbf")}) {
    db::Workspace ws;
    db::Table& t = ws.open(file, "t", db::OpenMode{.exclusive = true});
    // alter takes the complete list of fields, so the present ones are copied and the new one is
    // appended.
    std::vector<db::FieldDef> fields = t.structure().defs();
    fields.push_back({"poznmemo", db::FieldType::Memo});
    t.alter(fields);
  }
  firm.add("odfa", {{{"porci", 1}, {"predmet", "První"}},
                    {{"porci", 2}, {"predmet", "Druhá"}, {"poznmemo", "Poznámka k faktuře"}},
                    {{"porci", 3}, {"predmet", "Zrušená"}}});
  {
    // The third invoice is deleted and must not reach the copy. The table is closed afterwards, so
    // the screen finds the committed file and not one held open by the test.
    db::Table& odfa = firm.table("odfa");
    ASSERT_TRUE(odfa.go(3));
    odfa.deleteRow();
    ASSERT_TRUE(odfa.commit().ok);
    firm.s.data().close("odfa");
  }
  // The second run finds the table already filled by the first. The result must still be two rows
  // and not four, which proves that the old content is replaced.
  for (int run = 0; run < 2; ++run) {
    dialogs().fileAnswers = {folder.string()};
    host.script("u2cestod", [&](formular& f) {
      auto& c = static_cast<u2cestod&>(f);
      EXPECT_EQ(f.windowTitle(), "Výběr cesty pro data");
      EXPECT_EQ(c.folderField()->text().toStdString(), firm.dir.path().string() + "/");
      EXPECT_FALSE(s.values().logical("pstorno"));
      c.chooseButton()->click();
      EXPECT_EQ(c.folderField()->text().toStdString(), folder.string() + "/");
      c.okButton()->click();
      EXPECT_TRUE(f.released());
    });
    u2cestod form(s, host);
    host.open(form);
  }
  // After OK the value names the transfer table itself, not the folder that was chosen.
  EXPECT_EQ(s.values().text("qqcestam"), table.string());
  db::Workspace ws;
  db::Table& copy = ws.open(table, "copy", db::OpenMode{.readOnly = true});
  std::vector<std::string> subjects, notes;
  // goTop returns false on an empty table, so the loop then does not run at all.
  for (bool ok = copy.goTop(); ok; ok = copy.skip(1)) {
    subjects.emplace_back(text::trim(copy.text("predmet")));
    notes.push_back(copy.memo("poznmemo"));
  }
  EXPECT_EQ(subjects, (std::vector<std::string>{"První", "Druhá"}));
  // The first invoice was added without a note, and its memo reads as an empty text.
  EXPECT_EQ(notes, (std::vector<std::string>{"", "Poznámka k faktuře"}));
  ws.closeAll();

  // OK before a folder is chosen, and a folder without the table: the screen stays, nothing is written.
  const fs::path empty = other / "prazdna";
  fs::create_directories(empty);
  dialogs().fileAnswers = {empty.string()};
  // The two messages answer the two OK clicks in turn. The firm folder shown at the start does not
  // count as a choice, so the first OK reports a missing path; the second reports that the chosen
  // folder has no data.
  dialogs().expect("Nebyla vložena cesta", Icon::None, {kOk}, kOk, "");
  dialogs().expect(kDataNotFound, Icon::Critical, {kOk}, kOk, "Chyba při hledání souborů");
  host.script("u2cestod", [&](formular& f) {
    auto& c = static_cast<u2cestod&>(f);
    c.okButton()->click();
    c.chooseButton()->click();
    c.okButton()->click();
    EXPECT_FALSE(f.released());
    c.cancelButton()->click();
  });
  u2cestod form(s, host);
  host.open(form);
  EXPECT_TRUE(s.values().logical("pstorno"));
  // A refused folder must stay empty: the screen may not create the missing table there.
  EXPECT_TRUE(fs::is_empty(empty));
}

TEST_F(FolderScreens, ThePdfFolderClosesAsItOpens) {
  bool shown = false;
  // The handler would run only if the screen were really shown. The form releases itself while
  // opening, so the flag stays false although the host still records the name.
  host.script("u2pdfcest", [&](formular&) { shown = true; });
  u2pdfcest form(s, host);
  host.open(form);
  EXPECT_TRUE(form.released());
  EXPECT_FALSE(shown);
  EXPECT_EQ(host.opened, std::vector<QString>{"u2pdfcest"});
}

TEST_F(FolderScreens, TheConsolidationFolderIsAskedAgainWhenNoneWasChosen) {
  s.values().set("qkonscesta", std::string("/staré/"));
  // The flags start as true so that clearing them can be seen. The first run, without a folder,
  // must leave VSEOK alone; the second clears all three.
  for (const char* flag : {"VSEOK", "DOSVER", "DOSMULT"}) s.values().set(flag, true);
  // The first run closes the file dialog without a choice, the second picks a folder. The message
  // is therefore expected once only.
  dialogs().fileAnswers = {std::nullopt, other.path().string()};
  dialogs().expect("Vyberte prosím znovu adresář", Icon::Information, {kOk}, kOk, "Výběr adresáře");
  for (int run = 0; run < 2; ++run) {
    host.script("vybcest9", [&](formular& f) {
      auto& c = static_cast<vybcest9&>(f);
      EXPECT_EQ(f.windowTitle(), "Výběr adresáře pro import dat");
      c.findButton()->click();
      c.okButton()->click();
      // OK closes this screen even when no folder was chosen. Asking again is left to OpakVyber,
      // which is true after both runs.
      EXPECT_TRUE(f.released());
    });
    vybcest9 form(s, host);
    host.open(form);
    EXPECT_TRUE(s.values().logical("OpakVyber"));
    if (run == 0) {
      EXPECT_EQ(dialogs().fileStartDirs.back(), "/staré/");
      // An empty choice also erases the old folder; it is not kept as a fallback.
      EXPECT_EQ(s.values().text("qkonscesta"), "");
      EXPECT_TRUE(s.values().logical("VSEOK"));
    }
  }
  EXPECT_EQ(s.values().text("qkonscesta"), other.path().string() + "/");
  for (const char* flag : {"VSEOK", "DOSVER", "DOSMULT"}) EXPECT_FALSE(s.values().logical(flag)) << flag;
}

TEST_F(FolderScreens, TheTextFileStartsInTheImportFolderAndReturnsTheChoice) {
  // With qkonscesta empty, the start value comes from Qfapath. Further down qkonscesta is filled
  // and takes precedence, although Qfapath still holds its folder.
  s.values().set("qkonscesta", std::string());
  s.values().set("Qfapath", std::string("/data/faktury/"));
  s.values().set("ODKUD", std::string("před"));
  // Confirmed at once: the start value, a folder.
  host.script("vybcestd", [](formular& f) { static_cast<vybcestd&>(f).okButton()->click(); });
  vybcestd first(s, host);
  host.open(first);
  EXPECT_EQ(s.values().text("ODKUD"), "/data/faktury/");
  EXPECT_EQ(s.values().text("cdos"), "/data/faktury/");
  EXPECT_EQ(s.values().text("Qfapath"), "/data/faktury/");
  // A file chosen: it goes into the choice and into qkonscesta; Storno returns nothing.
  s.values().set("qkonscesta", std::string("/konsolidace/"));
  dialogs().fileAnswers = {std::string("/konsolidace/data.txt")};
  host.script("vybcestd", [&](formular& f) {
    auto& c = static_cast<vybcestd&>(f);
    EXPECT_EQ(c.valueField()->text().toStdString(), "/konsolidace/");
    c.findButton()->click();
    c.okButton()->click();
  });
  vybcestd second(s, host);
  host.open(second);
  EXPECT_EQ(dialogs().fileStartDirs.back(), "/konsolidace/");
  EXPECT_EQ(s.values().text("ODKUD"), "/konsolidace/data.txt");
  EXPECT_EQ(s.values().text("qkonscesta"), "/konsolidace/data.txt");
  // Storno clears OpakVyber and leaves ODKUD as the second form set it.
  host.script("vybcestd", [](formular& f) { static_cast<vybcestd&>(f).cancelButton()->click(); });
  vybcestd third(s, host);
  host.open(third);
  EXPECT_FALSE(s.values().logical("OpakVyber"));
  EXPECT_EQ(s.values().text("ODKUD"), "/konsolidace/data.txt");
}

TEST_F(FolderScreens, TheExchangeFolderProposesTheDealerSystemsFolderAndAsksAgainWithoutOne) {
  s.values().set("QDMSCESTA", std::string("/dealer/out/"));
  // qexport decides only the window title here: export when true, import when false, as the second
  // form shows.
  s.values().set("qexport", true);
  host.script("vybcest5", [](formular& f) {
    EXPECT_EQ(f.windowTitle(), "Výběr adresáře pro export dat");
    EXPECT_EQ(static_cast<vybcest5&>(f).pathField()->text(), "/dealer/out/");
    static_cast<vybcest5&>(f).okButton()->click();
    EXPECT_TRUE(f.released());
  });
  vybcest5 first(s, host);
  host.open(first);
  EXPECT_EQ(s.values().text("odkud"), "/dealer/out/");
  EXPECT_EQ(s.values().text("cdos"), "/dealer/out/");
  EXPECT_EQ(s.values().text("QFAPATH"), "/dealer/out/");
  // Without a dealer folder OK asks again and the screen stays; Storno sets nothing.
  s.values().set("QDMSCESTA", std::string());
  s.values().set("qexport", false);
  dialogs().expect("Vyberte prosím znovu adresář", Icon::Information, {kOk}, kOk, "Výběr adresáře");
  host.script("vybcest5", [](formular& f) {
    EXPECT_EQ(f.windowTitle(), "Výběr adresáře pro import dat");
    static_cast<vybcest5&>(f).okButton()->click();
    EXPECT_FALSE(f.released());
    static_cast<vybcest5&>(f).cancelButton()->click();
  });
  vybcest5 second(s, host);
  host.open(second);
  // The value is still the one from the first form, so neither the refused OK nor Storno has
  // overwritten it.
  EXPECT_EQ(s.values().text("odkud"), "/dealer/out/");
}

// ---- the unfinished export screen ---------------------------------------------------

class UnfinishedExport : public FolderScreens {
 protected:
  UnfinishedExport() {
    // A constructor cannot use the ASSERT macros, because they return from the function, so a
    // missing archiver is reported here and the test goes on.
    EXPECT_TRUE(fs::exists("/usr/bin/arj")) << "install the Debian package arj (scripts/setup)";
    fs::create_directories(source / "sub");
    // Each file repeats its own letter, so contents that were mixed up or cut short would show in
    // the comparison.
    std::ofstream(source / "a.dbf", std::ios::binary) << std::string(20000, 'a');
    std::ofstream(source / "sub" / "x.dbf", std::ios::binary) << std::string(20000, 'x');
    fs::create_directories(archives);
  }
  // An archive of a.dbf and sub/x.dbf (stored with its folder).
  fs::path pack(const std::string& name) {
    const fs::path archive = archives / name;
    // The archiver runs inside the source folder, so the archive stores the relative names a.dbf
    // and sub/x.dbf. The arguments go as a list, which keeps an archive name with blanks in one
    // piece.
    EXPECT_EQ(runProgram("arj", {"a", "-r", archive.string(), "a.dbf", "sub/x.dbf"}, source), 0);
    return archive;
  }
  // The screen: the archive chosen and extracted, the closing message expected.
  void extract(const fs::path& archive, bool done) {
    // done selects both the closing message and its icon. The screen must close in either case,
    // and extraction is disabled until an archive has been chosen.
    dialogs().fileAnswers = {archive.string()};
    dialogs().expect(done ? "Data byla obnovena ze zálohy " + archive.string()
                          : "Data nebyla obnovena ze zálohy" + archive.string(),
                     done ? Icon::Information : Icon::Critical, {kOk}, kOk, "Oznámení");
    host.script("mnexport", [&](formular& f) {
      auto& e = static_cast<mnexport&>(f);
      EXPECT_EQ(f.windowTitle(), "Export dat");
      EXPECT_FALSE(e.extractButton()->isEnabled());
      e.chooseButton()->click();
      EXPECT_EQ(e.nameField()->text().toStdString(), archive.string());
      e.extractButton()->click();
      EXPECT_TRUE(f.released());
    });
    mnexport form(s, host);
    host.open(form);
  }
  // These initialisers run before the constructor body, which creates the folders, and after the
  // base class has set up other.
  fs::path source = other / "zdroj";
  fs::path archives = other / "archivy";
};

TEST_F(UnfinishedExport, BothTablesOfTheArchiveLandInTheFirmFolderWithoutTheirFolders) {
  const fs::path archive = pack("zaloha.arj");
  extract(archive, true);
  EXPECT_EQ(filesUnder(firm.dir.path()).at("a.dbf"), std::string(20000, 'a'));
  // The table was packed as sub/x.dbf but must arrive directly in the firm folder, with no sub
  // created beside it.
  EXPECT_EQ(filesUnder(firm.dir.path()).at("x.dbf"), std::string(20000, 'x'));
  EXPECT_FALSE(fs::exists(firm.dir / "sub"));
  // Nothing but the archive beside it.
  EXPECT_EQ(filesUnder(archives).size(), 1u);
}

TEST_F(UnfinishedExport, ATruncatedArchiveOrAMissingArchiverChangesNothing) {
  const fs::path whole = pack("cela.arj");
  const fs::path cut = archives / "utnuta.arj";
  {
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Two thirds of the bytes are kept, for example 2000 of 3000. The stream is a temporary, so
    // the file is flushed and closed at the end of this statement.
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() * 2 / 3);
  }
  const auto before = filesUnder(firm.dir.path());
  extract(cut, false);
  EXPECT_TRUE(filesUnder(firm.dir.path()) == before);

  // The value is copied into a string because setenv may invalidate the pointer that getenv
  // returned; getenv gives null when PATH is not set.
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // PATH now points to a folder without arj. The complete archive is used next, so only the
  // missing archiver can make it fail. PATH is restored afterwards, as it belongs to the whole
  // test process.
  setenv("PATH", other.path().string().c_str(), 1);
  extract(whole, false);
  setenv("PATH", path.c_str(), 1);
  EXPECT_TRUE(filesUnder(firm.dir.path()) == before);
}

TEST_F(UnfinishedExport, AnArchiveNameIsNeverTakenAsACommand) {
  // A shell would split this name at the blanks and the semicolon. Extraction has to succeed with
  // the name taken as one argument, and with an extension other than arj.
  const fs::path archive = pack("a; touch y.P1");
  const fs::path cwd = fs::current_path();
  extract(archive, true);
  EXPECT_TRUE(fs::exists(firm.dir / "a.dbf"));
  for (const fs::path& where : {firm.dir.path(), archives, source, cwd}) EXPECT_FALSE(fs::exists(where / "y")) << where;
  // No archive chosen: said, and nothing to extract.
  dialogs().fileAnswers = {std::nullopt};
  // The blanks around the title are part of the expected text.
  dialogs().expect("Nebyla vybrána žádná záloha, nelze provést obnovu dat", Icon::Information, {kOk}, kOk,
                   " Obnovení dat ");
  host.script("mnexport", [](formular& f) {
    auto& e = static_cast<mnexport&>(f);
    e.chooseButton()->click();
    // Without an archive the extract button stays disabled, so Storno is used to leave the screen.
    EXPECT_FALSE(e.extractButton()->isEnabled());
    e.cancelButton()->click();
  });
  mnexport form(s, host);
  host.open(form);
}

}  // namespace
