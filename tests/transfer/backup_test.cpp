// Names, members and volume sets of a firm's backup.
#include "transfer/backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include <signal.h>
#include <sys/wait.h>

#include "runtime/db/document_tables.h"
#include "support/child_process.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::transfer;
namespace fs = std::filesystem;

namespace {

// The missing parent folders are made first, so a nested name such as PDFJPG/F1.pdf can be written
// straight away. An existing file is replaced whole, and the stream closes at the end of the
// statement, so the bytes can be read by the next call.
void write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// Binary mode keeps the bytes as stored, for comparison one to one. A file that cannot be opened
// reads as an empty string.
std::string read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// Bytes that do not compress, so that volumes fill up as reckoned.
std::string noise(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (auto& c : s) {
    // Unsigned arithmetic wraps round without harm, and one seed gives the same bytes on every
    // run, so the number of volumes does not vary.
    seed = seed * 1103515245u + 12345u;
    // Bits 16 to 23 are taken because the lowest bits of such a generator repeat after a short
    // period, which a packer could compress.
    c = static_cast<char>(seed >> 16);
  }
  return s;
}

TEST(BackupNames, FirstLetterDayMonthAndTheFolderAsExtension) {
  struct Case {
    const char* folder;
    Date day;
    const char* name;
  } cases[] = {
      {"P1", Date::ymd(2026, 12, 20), "P2012.P1"},
      {"P12", Date::ymd(2026, 3, 5), "P0503.P12"},
      {"p3", Date::ymd(2026, 1, 9), "P0901.p3"},
  };
  // 20 December in P1 gives P, 20, 12 and the extension P1; the year does not enter the name. For
  // p3 the leading letter comes out as a capital while the extension keeps its lower case.
  for (const Case& c : cases) EXPECT_EQ(recommendedBackupName(c.folder, c.day), c.name) << c.folder;
  EXPECT_EQ(defaultBackupName("/data/U2_2026", "P1", Date::ymd(2026, 12, 20)), "/data/U2_2026/P2012.P1");
}

TEST(BackupNames, VolumesAreNamedFromTheBackupName) {
  EXPECT_EQ(backupStem("/r/P2012.P1"), fs::path("/r/P2012"));
  EXPECT_EQ(backupStem("/r.x/ZALOHA"), fs::path("/r.x/ZALOHA"));  // no "." in the name: its own stem
  // The first volume bears the backup's own name. From the second on, the number goes between stem
  // and extension, or to the end where there is no extension; the dot in the folder r.x counts for
  // neither.
  EXPECT_EQ(backupVolume("/r/P2012.P1", 1), fs::path("/r/P2012.P1"));
  EXPECT_EQ(backupVolume("/r/P2012.P1", 2), fs::path("/r/P2012_2.P1"));
  EXPECT_EQ(backupVolume("/r.x/ZALOHA", 3), fs::path("/r.x/ZALOHA_3"));
}

TEST(BackupMembers, WorkFilesTheCommitJournalHiddenFilesAndOtherFoldersStayOut) {
  struct Case {
    const char* name;
    // The two flags are not opposites: the journal and .obnova-1 are neither, so they stay out of
    // a backup and yet are not for deleting as work files.
    bool work, member;
  } cases[] = {
      {"DENIK.DBF", false, true},   {"denik.fpt", false, true}, {"_x.tmp", true, false},
      {"1abc.dbf", true, false},    {"a.bak", true, false},     {"NOTE.TMP", true, false},
      {"~obr1a2b3c4d.jnl", false, false}, {".obnova-1", false, false}, {"ADREZAL.DBF", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isWorkFile(c.name), c.work) << c.name;
    EXPECT_EQ(isBackupMember(c.name), c.member) << c.name;
  }

  test::TempDir dir;
  // B is written before A so that the expected order below comes from sorting and not from the
  // order of creation. The two subfolders show that PDFJPG is taken and OLD is not.
  for (const char* f : {"B.DBF", "A.DBF", "_x.tmp", "~obr00000001.jnl", "PDFJPG/F1.pdf", "OLD/stary.dbf"})
    write(dir / f, f);
  std::vector<std::string> names;
  for (const BackupMember& m : backupMembers(dir.path())) names.push_back(m.name + (m.folder ? "/" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"A.DBF", "B.DBF", "PDFJPG/"}));
  EXPECT_TRUE(deleteWorkFiles(dir.path()));
  EXPECT_FALSE(fs::exists(dir / "_x.tmp"));
  EXPECT_TRUE(fs::exists(dir / "~obr00000001.jnl"));  // never a work file
}

// Six tables of 40000 incompressible bytes make 240000, which at a limit of 100000 need three
// volumes. The paths are built from the temporary folder, so it must stay declared before them.
class BackupVolumes : public ::testing::Test {
 protected:
  BackupVolumes() {
    // Each table gets a seed of its own, so a restore that mixed up two tables would show in the
    // comparison.
    for (int i = 0; i < 6; ++i) write(firm / ("T" + std::to_string(i) + ".DBF"), noise(40000, i + 1));
    write(firm / "USERPAR1.DBF", "parametry");
    write(firm / "PDFJPG" / "F1.pdf", "%PDF-1.4 sken");
  }
  std::vector<fs::path> pack(const fs::path& name) {
    // Packing and placing are two steps: the volumes are made first and only placeBackup puts them
    // under the wanted name. The checks are EXPECT, as an ASSERT cannot be used in a function that
    // returns a value.
    CabinetResult r = packBackup(backupMembers(firm), name, 100000);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(placeBackup(r.files, name));
    return r.files;
  }
  test::TempDir dir;
  fs::path firm = dir / "P1";
  fs::path name = dir / "P2012.P1";
  fs::path target = dir / "CIL";
};

TEST_F(BackupVolumes, ASetOfVolumesIsFoundWholeAndUnpacksEveryFile) {
  EXPECT_EQ(pack(name).size(), 3u);
  const auto set = backupSet(name);
  ASSERT_TRUE(set);
  EXPECT_EQ(*set, (std::vector<fs::path>{name, dir / "P2012_2.P1", dir / "P2012_3.P1"}));
  for (const fs::path& v : *set) {
    // An outside program reads the volumes here, so the check does not rest on the reader that
    // restoreArchive uses. The -t option tests without extracting.
    const test::ProgramRun r = test::runProgram({"cabextract", "-t", v.string()}, test::Captured::StdoutAndStderr);
    EXPECT_EQ(r.code, 0) << r.output;  // the marks leave the volumes readable
  }
  EXPECT_FALSE(backupSet(dir / "P2012_2.P1"));  // not the first volume

  fs::create_directories(target);
  // A file that the backup does not hold; the restore must leave it in the target as it is.
  write(target / "NOVA.DBF", "nova");
  ASSERT_EQ(restoreArchive(name, target), Restored::Done);
  for (const char* f : {"T0.DBF", "T5.DBF", "USERPAR1.DBF", "PDFJPG/F1.pdf"}) EXPECT_EQ(read(target / f), read(firm / f)) << f;
  EXPECT_EQ(read(target / "NOVA.DBF"), "nova");
}

TEST_F(BackupVolumes, AMissingOrForeignVolumeRefusesTheSetAndWritesNothing) {
  pack(name);
  const fs::path other = dir / "P2112.P1";
  // Both sets come from the same folder with the same limit, so the volume swapped in below holds
  // the same tables and only its belonging to another set can give it away.
  pack(other);
  fs::create_directories(target);
  const fs::path second = dir / "P2012_2.P1";
  const std::string kept = read(second);

  fs::copy_file(dir / "P2112_2.P1", second, fs::copy_options::overwrite_existing);  // of another set
  EXPECT_FALSE(backupSet(name));
  fs::remove(second);
  EXPECT_FALSE(backupSet(name));
  // The set is judged before the first file is written, which the empty target proves.
  EXPECT_EQ(restoreArchive(name, target), Restored::NotRestored);
  EXPECT_TRUE(fs::is_empty(target));

  // With its own bytes back the set is whole again, so the verdict is made afresh from the files
  // at each call.
  write(second, kept);
  EXPECT_TRUE(backupSet(name));
}

TEST_F(BackupVolumes, RemovingABackupTakesItsWholeSetAndNothingElse) {
  pack(name);
  // The name fits the pattern of a volume, but numbers 4 to 8 are missing and the content is no
  // volume. Removal must go by the set and not by the pattern.
  write(dir / "P2012_9.P1", "cizí");
  // The name is found in another letter case too.
  EXPECT_TRUE(backupExists(dir / "p2012.p1"));
  EXPECT_TRUE(removeBackup(name));
  for (const char* v : {"P2012.P1", "P2012_2.P1", "P2012_3.P1"}) EXPECT_FALSE(fs::exists(dir / v)) << v;
  EXPECT_TRUE(fs::exists(dir / "P2012_9.P1"));
}

TEST_F(BackupVolumes, APlainCopyThatFailsLeavesNoFolder) {
  int copies = 0;
  // Three copies succeed and the fourth fails without touching the disk, so the break falls in the
  // middle of the eight files of the firm folder.
  const CopyFile failing = [&](const fs::path& from, const fs::path& to) { return ++copies < 4 && copyFile(from, to); };
  EXPECT_FALSE(copyBackup(backupMembers(firm), target, failing));
  EXPECT_FALSE(fs::exists(target));
  // Nothing with a leading dot may remain beside the target after the failure either.
  for (const auto& e : fs::directory_iterator(dir.path())) EXPECT_NE(e.path().filename().string().front(), '.') << e.path();

  ASSERT_TRUE(copyBackup(backupMembers(firm), target));
  EXPECT_EQ(read(target / "T3.DBF"), read(firm / "T3.DBF"));
  EXPECT_EQ(read(target / "PDFJPG" / "F1.pdf"), read(firm / "PDFJPG" / "F1.pdf"));
  EXPECT_FALSE(copyBackup(backupMembers(firm), target));  // never into an existing folder
}

TEST_F(BackupVolumes, WhatHoldsNoParametersIsNoBackup) {
  // Packing and placing still succeed without the parameters table; it is the restore that asks
  // for it, from an archive and from a folder alike.
  fs::remove(firm / "USERPAR1.DBF");
  CabinetResult r = packBackup(backupMembers(firm), name, kBackupVolumeSize);
  ASSERT_TRUE(r.ok) << r.error;
  ASSERT_TRUE(placeBackup(r.files, name));
  fs::create_directories(target);
  EXPECT_EQ(restoreArchive(name, target), Restored::NotRestored);
  EXPECT_EQ(restoreFolder(firm, target), Restored::NotFound);
  EXPECT_TRUE(fs::is_empty(target));
  // The parameters are back, so the refusal on the next line can only come from source and target
  // being the same folder.
  write(firm / "USERPAR1.DBF", "parametry");
  EXPECT_EQ(restoreFolder(firm, firm), Restored::NotFound);  // the folder itself
}

// A subfolder of the firm folder that is a link to another place (in either
// letter case): neither restore writes through it; each says why and leaves
// the firm folder as it was. With a real folder there, the restore goes.
TEST_F(BackupVolumes, ARestoreWritesNothingThroughALinkInTheFirmFolder) {
  write(firm / "PDFJPG" / "sken.jpg", "JPEG sken");
  pack(name);
  for (const char* link : {"PDFJPG", "pdfjpg"}) {
    for (const bool archive : {true, false}) {
      SCOPED_TRACE(std::string(link) + (archive ? " archive" : " folder"));
      // A fresh place for each of the four rounds, as the second half of a round replaces the link
      // and the old parameters.
      test::TempDir place;
      const fs::path into = place / "P1", outside = place / "JINDE";
      write(into / "USERPAR1.DBF", "dosavadní");
      fs::create_directories(outside);
      fs::create_directory_symlink(outside, into / link);
      auto restore = [&](std::string* why) {
        return archive ? restoreArchive(name, into, why) : restoreFolder(firm, into, copyFile, why);
      };
      std::string why;
      EXPECT_EQ(restore(&why), Restored::Refused);
      EXPECT_EQ(why, "Složka " + std::string(link) + kLinkInFirmFolder);
      EXPECT_TRUE(fs::is_empty(outside));
      std::vector<std::string> left;
      for (const auto& e : fs::directory_iterator(into)) left.push_back(e.path().filename().string());
      std::vector<std::string> want{link, "USERPAR1.DBF"};
      // A directory is listed in no fixed order. The expected names are sorted too, because PDFJPG
      // comes before USERPAR1.DBF and pdfjpg after it.
      std::sort(left.begin(), left.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(left, want);
      EXPECT_EQ(read(into / "USERPAR1.DBF"), "dosavadní");

      // This removes the link itself and not the folder it points to, so that folder can still be
      // checked at the end.
      fs::remove(into / link);
      fs::create_directory(into / link);
      EXPECT_EQ(restore(nullptr), Restored::Done);
      // The backup holds PDFJPG, yet its file lands in the existing folder pdfjpg as well: the
      // folder is matched regardless of letter case.
      EXPECT_EQ(read(into / link / "sken.jpg"), "JPEG sken");
      EXPECT_EQ(read(into / "USERPAR1.DBF"), "parametry");
      EXPECT_TRUE(fs::is_empty(outside));
    }
  }
}

// A commit over several tables killed halfway leaves its journal and half a
// document; taking the tables for the backup puts them right first, and the
// journal itself is never packed.
TEST(BackupConsistency, ACommitKilledHalfwayIsPutRightBeforeTheTablesArePacked) {
  test::TempDir dir;
  const fs::path firm = dir / "P1";
  fs::create_directories(firm);
  test::createDocumentTables(firm);
  write(firm / "USERPAR1.DBF", "parametry");
  {
    // The block closes this workspace, with one whole document stored, before the child opens the
    // same tables.
    db::Workspace ws;
    test::DocumentTables d(ws, firm);
    d.add(1, 2);
    ASSERT_TRUE(d.group.commit());
  }
  test::ChildProcess child([&] {
    // Armed only just before the commit, so that file accesses made while opening the tables and
    // adding the document are not counted.
    bool armed = false;
    int second = 0;
    db::WorkspaceOptions o;
    o.hook = [&](db::IoPoint, const std::string& path) {
      // SIGKILL cannot be caught, so no destructor tidies up and the files stay as they were at
      // the second access to this table.
      if (armed && fs::path(path).filename() == "polozky.dbf" && ++second == 2) ::raise(SIGKILL);
    };
    db::Workspace ws(o);
    test::DocumentTables d(ws, firm);
    d.add(2, 3);
    armed = true;
    d.group.commit();
    // Reached only if the kill did not happen; the child then ends normally and the WIFSIGNALED
    // check fails.
    return 3;
  });
  const auto status = child.wait(std::chrono::seconds(60));
  ASSERT_TRUE(status && WIFSIGNALED(*status));
  auto journals = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(firm)) n += isCommitJournal(e.path().filename().string());
    return n;
  };
  // One journal left behind proves that the commit was really cut short; without it the rest would
  // test nothing.
  ASSERT_EQ(journals(), 1);

  {
    // Taking the tables is what settles the journal, so it must come before the members are
    // listed, and the object is held until the volumes are placed.
    FirmTables taken(db::WorkspaceOptions{}, firm);
    for (const BackupMember& m : backupMembers(firm)) EXPECT_FALSE(isCommitJournal(m.name)) << m.name;
    CabinetResult r = packBackup(backupMembers(firm), dir / "Z.P1");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_TRUE(placeBackup(r.files, dir / "Z.P1"));
  }
  EXPECT_EQ(journals(), 0);
  fs::create_directories(dir / "CIL");
  ASSERT_EQ(restoreArchive(dir / "Z.P1", dir / "CIL"), Restored::Done);
  const test::Census c = test::census(dir / "CIL");
  EXPECT_TRUE(test::everyDocumentWhole(c));
  // Only the first document remains: the half-written second one was undone and not completed.
  EXPECT_EQ(c.book.size(), 1u);
}

}  // namespace
