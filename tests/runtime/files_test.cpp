// Files and work areas: closing the firm's tables, folders, opening and
// closing by name, removing files, digests, code page marks and attributes.

#include "runtime/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "runtime/db/workspace.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;

namespace {

// Binary, so that table bytes arrive unchanged; a missing file reads as an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole contents, so a test can reuse one file name for shorter and longer data.
void spill(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Brings two alias lists to one form, in capitals and sorted, so that neither spelling nor the
// order of opening affects the comparison.
std::vector<std::string> sorted(std::vector<std::string> v) {
  for (auto& x : v) x = text::upper(x);
  std::sort(v.begin(), v.end());
  return v;
}

struct FilesTest : ::testing::Test {
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  Session s{{.dialogs = &dialogs}};
  const std::string folder = dir.path().string();

  fs::path makeTable(const std::string& name) {
    // A workspace of its own that ends with this call, so the session under test does not start
    // with the table open.
    Workspace ws;
    Table& t = ws.create(dir / name, {{"kod", FieldType::Character, 10}});
    t.appendBlank();
    t.set("kod", "Žluťoučký");
    EXPECT_TRUE(t.commit());
    return dir / name;
  }
};

// ---- closing ----------------------------------------------------------------

TEST_F(FilesTest, CloseallKeepsTheInstallationTables) {
  // staysSelected tells whether the table selected beforehand survives CLOSEALL and so must still
  // be the selected one.
  struct Case {
    std::string selected;
    bool staysSelected;
  };
  for (const Case& c : std::vector<Case>{{"denik", false}, {"MAXID", true}}) {
    SCOPED_TRACE(c.selected);
    s.data().closeAll();
    for (const char* a : {"u2user", "USERPAR", "tisky", "tag1", "secur", "deny", "adresys", "maxid", "userpar1",
                          "denik", "auta", "jizdy", "zakaz", "12345678"})
      s.data().cursor(a, {{"x", FieldType::Numeric, 1}});
    s.data().select(c.selected);
    CLOSEALL(s);
    EXPECT_EQ(sorted(s.data().aliases()), sorted(installationTables()));
    Table* sel = s.data().selected();
    if (c.staysSelected)
      EXPECT_EQ(sel, s.data().find(c.selected));
    else
      EXPECT_EQ(sel, nullptr);
  }
}

// Zero-length index files of the firm folder go, each with its message;
// index files with content and other empty files stay.
TEST_F(FilesTest, CloseallRemovesEmptyIndexFilesAndSaysSo) {
  s.values().set("qroot", folder);
  // Opening a stream and writing nothing leaves a zero-length file, which is what counts as a
  // damaged index.
  for (const char* name : {"JIZDY.CDX", "auta.cdx", "STARY.IDX", "prazdny.dbf"}) std::ofstream(dir / name);
  // 1024 zero bytes are no usable index either, but the file has a length and stays: size decides,
  // not contents.
  std::ofstream(dir / "CENY.CDX") << std::string(1024, '\0');
  // The messages are scripted in byte order of the names, capitals before small letters: JIZDY,
  // STARY, auta. That differs from the order in which the files were created.
  dialogs.expect("Nalezen poškozený index JIZDY.CDX, proveďte setřídění.", Icon::Information, {"OK"}, "OK",
                 "Informace, stiskněte OK ...");
  dialogs.expect("Nalezen poškozený index STARY.IDX, proveďte setřídění.", Icon::Information, {"OK"}, "OK",
                 "Informace, stiskněte OK ...");
  dialogs.expect("Nalezen poškozený index auta.cdx, proveďte setřídění.", Icon::Information, {"OK"}, "OK",
                 "Informace, stiskněte OK ...");
  CLOSEALL(s);
  EXPECT_TRUE(dialogs.done());
  for (const char* gone : {"JIZDY.CDX", "auta.cdx", "STARY.IDX"}) EXPECT_FALSE(fs::exists(dir / gone)) << gone;
  EXPECT_TRUE(fs::exists(dir / "CENY.CDX"));
  EXPECT_TRUE(fs::exists(dir / "prazdny.dbf"));
}

TEST_F(FilesTest, ClosefilesClosesTheListedOnes) {
  for (const char* a : {"a1", "b2", "c3"}) s.data().cursor(a, {{"x", FieldType::Numeric, 1}});
  // A list with no names in it, empty or just a comma, gives false and closes nothing.
  EXPECT_FALSE(closefiles(s, ""));
  EXPECT_FALSE(closefiles(s, " , "));
  EXPECT_EQ(s.data().aliases().size(), 3u);
  // Case and the spaces around names are ignored, and the unknown "zadna" neither stops the run
  // nor turns the result false.
  EXPECT_TRUE(closefiles(s, "A1, zadna ,c3"));
  EXPECT_EQ(s.data().aliases(), std::vector<std::string>{"b2"});
}

// ---- folders --------------------------------------------------------------

TEST_F(FilesTest, CreateDirChecksThenCreates) {
  struct Case {
    std::string folder, name, message;
  };
  const std::vector<Case> refused = {
      {(dir / "chybi").string(), "data", "CreateDir - Zadaná cesta neexistuje"},
      {"", "data", "CreateDir - Zadaná cesta neexistuje"},
      {folder, "", "CreateDir - Špatný parametr"},
      {folder, "   ", "CreateDir - Špatný parametr"},
  };
  std::vector<Case> cases = refused;
  // Adds one case for each forbidden character, in the middle of a name: "a:b", "a?b" and so on.
  for (char bad : std::string("\\/:*?\"<>|"))
    cases.push_back({folder, std::string("a") + bad + "b", "CreateDir - Cesta obsahuje nepovolené znaky"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " + " + c.name);
    // Cleared each round so that the check sees the one message of this call.
    dialogs.statuses.clear();
    EXPECT_EQ(CreateDir(s, c.folder, c.name), std::nullopt);
    EXPECT_EQ(dialogs.statuses, std::vector<std::string>{c.message});
  }
  // Checked once after all the refusals: none of them may leave a folder behind.
  EXPECT_TRUE(fs::is_empty(dir.path()));

  dialogs.statuses.clear();
  // The result ends in a slash whether or not the parent was given with one, and spaces around the
  // new name are dropped.
  const std::string want = folder + "/Záloha 2024/";
  EXPECT_EQ(CreateDir(s, folder, "Záloha 2024"), want);
  EXPECT_TRUE(fs::is_directory(dir / "Záloha 2024"));
  EXPECT_EQ(CreateDir(s, folder + "/", " Záloha 2024 "), want);  // existing: the same path
  EXPECT_TRUE(dialogs.statuses.empty());
}

// ---- opening ----------------------------------------------------------------

TEST_F(FilesTest, OpendbfOpensByFileName) {
  // The name on disk is in capitals, so the cases that open it also show that case is ignored and
  // that a missing .dbf is added.
  makeTable("ZBOZI.DBF");
  spill(dir / "vadna.dbf", "toto není tabulka");
  struct Case {
    std::string file;
    bool opens;
  };
  const std::vector<Case> cases = {
      {(dir / "zbozi").string(), true},       {(dir / "zbozi.dbf").string(), true},
      {(dir / "Zbozi.Dbf").string(), true},   {(dir / "chybi").string(), false},
      {(dir / "chybi" / "zbozi").string(), false}, {(dir / "vadna").string(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    s.data().closeAll();
    EXPECT_EQ(opendbf(s, c.file, "zb"), c.opens);
    // After a failure the alias must not be left open; a file that is no table returns false like
    // a missing one.
    EXPECT_EQ(s.data().isOpen("zb"), c.opens);
    if (c.opens) {
      EXPECT_EQ(s.data().selected(), s.data().find("zb"));
    }
  }
}

TEST_F(FilesTest, OpendbfReplacesTheAliasAndSetsBuffering) {
  const fs::path file = makeTable("zbozi.dbf");
  struct Case {
    std::optional<int> mode;
    bool buffered;
  };
  // Modes 2 to 5 turn buffering on. No mode, 1, and numbers outside the range still open the
  // table, just unbuffered.
  const std::vector<Case> cases = {{std::nullopt, false}, {1, false}, {2, true}, {3, true},
                                   {4, true},            {5, true},  {6, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode ? std::to_string(*c.mode) : "none");
    s.data().closeAll();
    // Occupies the alias with a different structure: finding "kod" below proves that this cursor
    // was replaced.
    s.data().cursor("zb", {{"jine", FieldType::Numeric, 1}});
    s.data().open(file, "zbozi");  // open elsewhere too
    ASSERT_TRUE(opendbf(s, file, "zb", c.mode));
    Table& t = s.data().get("zb");
    EXPECT_TRUE(t.structure().has("kod"));
    EXPECT_EQ(t.buffered(), c.buffered);
    EXPECT_TRUE(s.data().isOpen("zbozi"));
  }
  s.data().closeAll();
  // With an empty alias the table takes the name of its file.
  ASSERT_TRUE(opendbf(s, file, ""));
  EXPECT_TRUE(s.data().isOpen("zbozi"));
}

// ---- removing -------------------------------------------------------------

TEST_F(FilesTest, CleanupfilesRemovesWhatItCan) {
  for (const char* f : {"a.dbf", "a.cdx", "A.FPT", "b.dbf", "c.dbf", "ponech.dbf"}) spill(dir / f, "x");
  fs::create_directory(dir / "d.dbf");  // cannot be opened for writing
  // Each name is combined with each extension, written with or without the dot. Missing
  // combinations such as b.cdx do not make the result false, and "a" with ".fpt" also finds A.FPT.
  EXPECT_TRUE(cleanupfiles(s, folder, "a, b", ".dbf,cdx, .fpt"));
  EXPECT_FALSE(fs::exists(dir / "a.dbf") || fs::exists(dir / "a.cdx") || fs::exists(dir / "A.FPT") ||
               fs::exists(dir / "b.dbf"));
  // One file that cannot be removed makes the result false, but c.dbf is still deleted.
  EXPECT_FALSE(cleanupfiles(s, folder + "/", "c,d", ".dbf"));
  EXPECT_FALSE(fs::exists(dir / "c.dbf"));
  EXPECT_TRUE(fs::is_directory(dir / "d.dbf"));
  EXPECT_TRUE(fs::exists(dir / "ponech.dbf"));
  EXPECT_TRUE(dialogs.statuses.empty());

  struct Case {
    std::string folder, names, exts, message;
  };
  const std::vector<Case> refused = {
      {(dir / "chybi").string(), "ponech", ".dbf", "CleanUpFiles - Zadaná cesta neexistuje"},
      {folder, "", ".dbf", "CleanUpFiles - Špatné parametry"},
      {folder, "ponech", " , ", "CleanUpFiles - Špatné parametry"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.folder + " " + c.names + " " + c.exts);
    dialogs.statuses.clear();
    EXPECT_FALSE(cleanupfiles(s, c.folder, c.names, c.exts));
    EXPECT_EQ(dialogs.statuses, std::vector<std::string>{c.message});
  }
  EXPECT_TRUE(fs::exists(dir / "ponech.dbf"));
}

// ---- digests ----------------------------------------------------------------

TEST_F(FilesTest, FileMD5SumOfKnownContents) {
  struct Case {
    std::string content, digest;
  };
  const std::vector<Case> cases = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},  // many reads long
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digest);
    spill(dir / "soubor.bin", c.content);
    EXPECT_EQ(FileMD5Sum(dir / "soubor.bin"), c.digest);
  }
  // No value, so a missing file cannot be mistaken for an empty one, which has a digest.
  EXPECT_EQ(FileMD5Sum(dir / "chybi.bin"), std::nullopt);
}

// ---- stamps on files --------------------------------------------------------

TEST_F(FilesTest, QCpdbfStampsTheCodePageMark) {
  const fs::path file = makeTable("zbozi.dbf");
  const std::string original = slurp(file);
  // Byte 29 of a table header holds the code page mark. The cast is needed because plain char may
  // be signed, and 0xC8 would then compare as -56.
  ASSERT_EQ(static_cast<unsigned char>(original[29]), 0xC8);
  struct Case {
    int codePage;
    bool ok;
    unsigned char mark;
    text::CodePage readAs;
  };
  // The rounds build on each other: the refused 852 must leave the 0x68 set by the first round,
  // and the last round restores the original mark.
  const std::vector<Case> cases = {
      {895, true, 0x68, text::CodePage::Kamenicky895},
      {852, false, 0x68, text::CodePage::Kamenicky895},  // not a code page of the books: unchanged
      {1250, true, 0xC8, text::CodePage::Windows1250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_EQ(Q_CPDBF(file, c.codePage), c.ok);
    std::string now = slurp(file);
    EXPECT_EQ(static_cast<unsigned char>(now[29]), c.mark);
    // Puts the old mark back in the copy, so that the comparison covers every other byte.
    now[29] = original[29];
    EXPECT_EQ(now, original);  // nothing else changed
    Workspace ws;
    Table& t = ws.open(file);
    EXPECT_EQ(t.storage().codePage(), c.readAs);
  }
  Workspace ws;
  // The text bytes were not recoded, so with the first mark restored they read as before, padded
  // to the field width of 10.
  EXPECT_EQ(ws.open(file).text("kod"), "Žluťoučký ");

  // Long enough to have a byte 29, so the refusal has to come from the contents and not from the
  // length.
  spill(dir / "text.dbf", std::string(40, 'x'));
  EXPECT_FALSE(Q_CPDBF(dir / "text.dbf", 895));
  EXPECT_EQ(slurp(dir / "text.dbf"), std::string(40, 'x'));
  EXPECT_FALSE(Q_CPDBF(dir / "chybi.dbf", 895));
}

TEST_F(FilesTest, QAttribMapsReadOnlyToWritePermission) {
  const fs::path file = dir / "data.dbf";
  spill(file, "x");
  // Starts with group write permission: "A" later gives 0644, not 0664, so write permission
  // returns to the owner alone.
  fs::permissions(file, fs::perms(0664), fs::perm_options::replace);
  struct Case {
    std::string attributes;
    bool ok;
    unsigned perms;
  };
  // Run in order on one file: "X" is refused and keeps the 0444 left by "RA". R decides wherever
  // it appears, in either case; h and s are accepted but change no permission, and an empty string
  // acts like "A".
  const std::vector<Case> cases = {
      {"R", true, 0444},  {"A", true, 0644},  {"rh", true, 0444}, {"as", true, 0644},
      {"RA", true, 0444}, {"X", false, 0444}, {"", true, 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    EXPECT_EQ(Q_ATTRIB(file, c.attributes), c.ok);
    EXPECT_EQ(static_cast<unsigned>(fs::status(file).permissions() & fs::perms::mask), c.perms);
  }
  EXPECT_FALSE(Q_ATTRIB(dir / "chybi.dbf", "A"));
}

}  // namespace
