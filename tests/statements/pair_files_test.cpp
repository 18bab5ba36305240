// Saved statement pairs: their names, loading into the working line tables
// and saving them, and what a bad file, suffix or folder leaves behind.

#include "statements/pair_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "data/catalogue.h"
#include "runtime/support_scripts/readers.h"
#include "statement_firm.h"
#include "statements/working_tables.h"
#include "support/planted_links.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::statements;
namespace fs = std::filesystem;

namespace {

// The flag picks the extension: true gives .ROZ for the balance sheet, false .ZIS for the profit
// and loss. Blanks round the suffix and the folder are trimmed, and only the suffix is
// upper-cased.
TEST(PairNames, SuffixUpperCasedAfterVykazAndTheFolderJoinedAsAPath) {
  EXPECT_EQ(pairFileName(" abc ", true), "VYKAZABC.ROZ");
  EXPECT_EQ(pairFileName("", false), "VYKAZ.ZIS");
  EXPECT_EQ(pairPath(" /data/U2_2024/P1 ", "x"), fs::path("/data/U2_2024/P1/VYKAZX.ROZ"));
  EXPECT_EQ(pairPath("/data/U2_2024/P1/", "x"), fs::path("/data/U2_2024/P1/VYKAZX.ROZ"));
  EXPECT_EQ(pairPath("/data/Rozvahy", ""), fs::path("/data/Rozvahy/VYKAZ.ROZ"));  // the folder keeps its case
  // An empty suffix, inner blanks, accents and a single dot are accepted; separators, the
  // characters Windows forbids in names and ".." are not.
  for (const char* fine : {"", "abc", "2024", "a.b", "Kvůli bance"}) EXPECT_EQ(suffixProblem(fine), "") << fine;
  for (const char* bad : {"..\\x", "a/b", "..", "a:b", "x?", "a*", "a|b", "a\"b", "<a>"})
    EXPECT_NE(suffixProblem(bad), "") << bad;
  EXPECT_TRUE(isBalanceSheetFile("/a/vykaz.roz"));
  EXPECT_FALSE(isBalanceSheetFile("/a/VYKAZ.ZIS"));
  EXPECT_EQ(withoutExtension("/a/P1/VYKAZABC.ROZ"), "/a/P1/VYKAZABC");
  // The dot belongs to the folder, so nothing is cut off.
  EXPECT_EQ(withoutExtension("/a.b/VYKAZ"), "/a.b/VYKAZ");
}

// The working tables are the files VROZ.dbf and VZZ.dbf in the firm's folder. A test changes them
// through the session once openTables has run, or straight in the file while they are closed.
class Pairs : public ::testing::Test, public test::StatementFirm {
 protected:
  // Handed to whatever opens the tables; being called at all fails the test.
  const HeldHandler neverHeld = [](const db::DbError& e, const std::string&) -> bool {
    ADD_FAILURE() << e.what();
    return false;
  };

  void openTables() { ASSERT_TRUE(openWorkingTables(s, neverHeld)); }
  // Looked up at each use because loading a pair closes the working tables: a reference kept from
  // before a load cannot be relied on.
  db::Table& sheet() { return s.data().get(kBalanceSheetAlias); }

  // The working balance sheet's line, found by number.
  void goLine(db::Table& t, const char* line) {
    // Leaves the table on the line found, so the `set` that follows a call writes into that line.
    // The field's position is looked up once, outside the test made on each row.
    const int f = t.field("cradku");
    ASSERT_TRUE(t.locate([&](const db::Row& r) { return text::trim(r.text(f)) == line; })) << line;
  }

  // What dbfread sees of the live rows of a file (its header line left out).
  std::string rowsSeen(const fs::path& file) {
    const std::string all = test::readDbf(file, dir.path());
    // Cut at the first live row, as the two files compared may differ in the header line. A file
    // without a live row makes substr throw, which fails the test instead of comparing two empty
    // texts.
    return all.substr(all.find("\nlive"));
  }
};

// The pair goes out as ABC, comes back over changed lines and goes out again as X. Comparing the
// rows of the two files shows a value lost on either way, in columns the test does not name as
// well.
TEST_F(Pairs, SavedLoadedAndSavedAgainUnchangedGivesTheSameRowsAndValues) {
  test::requireDbfread(dir.path());
  openTables();
  goLine(sheet(), "073");
  sheet().set("cnetto", Decimal(1250400));
  sheet().set("netto", Decimal(1250));
  sheet().set("kdatu", Date::ymd(2025, 6, 30));
  goLine(s.data().get(kProfitAndLossAlias), "55");
  s.data().get(kProfitAndLossAlias).set("sledo", Decimal(-37));
  // This filter hides every line, so a save that respected it would write an empty balance sheet.
  sheet().setFilter([](const db::Row&) { return false; });  // the save clears it

  ASSERT_TRUE(savePair(s, firm.string(), "abc").done);
  EXPECT_TRUE(fs::exists(firm / "VYKAZABC.ROZ"));
  EXPECT_TRUE(fs::exists(firm / "VYKAZABC.ZIS"));

  // Loaded into tables that hold other values, then saved under another name.
  goLine(sheet(), "073");
  sheet().set("cnetto", Decimal(1));
  // The path is in lower case while the files were written as VYKAZABC: the chosen file and its
  // twin are found whatever the case.
  const PairOutcome loaded = loadPair(s, firm / "vykazabc.roz", neverHeld);
  ASSERT_TRUE(loaded.done) << loaded.message;
  EXPECT_FALSE(s.data().isOpen(kBalanceSheetAlias));  // loading leaves the tables closed
  openTables();
  goLine(sheet(), "073");
  EXPECT_EQ(sheet().number("cnetto"), Decimal(1250400));
  EXPECT_EQ(sheet().date("kdatu"), Date::ymd(2025, 6, 30));
  EXPECT_EQ(sheet().countVisible(), 143u);
  ASSERT_TRUE(savePair(s, firm.string(), "X").done);
  for (const char* ext : {".ROZ", ".ZIS"}) {
    SCOPED_TRACE(ext);
    EXPECT_EQ(rowsSeen(firm / (std::string("VYKAZX") + ext)), rowsSeen(firm / (std::string("VYKAZABC") + ext)));
  }

  // Saving again under the same name replaces the pair without a question.
  goLine(sheet(), "073");
  sheet().set("cnetto", Decimal(99));
  // The suffix "x" becomes X in the name, so this writes over the pair saved just before.
  ASSERT_TRUE(savePair(s, firm.string(), "x").done);
  EXPECT_TRUE(dialogs.asked.empty());
  const std::vector<std::string> values = column(firm / "VYKAZX.ROZ", "cnetto");
  ASSERT_EQ(values.size(), 143u);
  EXPECT_EQ(values[72], "99");
  const std::vector<std::string> names = files(firm);
  // Nothing of the writing is left beside the pair.
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".tmp"); }), 0);
}

// An older pair may lack a column the working table has. It must still load, with the missing
// column empty and not holding what the table had before.
TEST_F(Pairs, APairWrittenWithoutTheDateColumnLoadsWithAnEmptyDate) {
  std::vector<db::FieldDef> older;
  for (const db::FieldDef& f : data::Catalogue::instance().find("VROZ")->fields)
    if (f.name != "kdatu") older.push_back(f);
  {
    db::Workspace ws;
    db::Table& t = ws.create(dir / "VYKAZOLD.ROZ", older, "old", db::OpenMode{.exclusive = true, .buffered = true});
    t.appendBlank();
    t.set("cradku", "001");
    t.set("text", "AKTIVA CELKEM");
    t.set("cnetto", Decimal(500));
    ASSERT_TRUE(t.commit());
  }
  // Loading wants both files, so the pair is completed with a copy of the profit and loss.
  fs::copy_file(firm / "VYKAZ.ZIS", dir / "VYKAZOLD.ZIS");
  // Gives the working line a date first; without it an empty date after the load would prove
  // nothing.
  test::StatementFirm::setLine(firm / "VROZ.dbf", "001", "kdatu", Date::ymd(2024, 12, 31));
  ASSERT_TRUE(loadPair(s, dir / "VYKAZOLD.ROZ", neverHeld).done);
  openTables();
  // The file's single line has replaced all 143 lines of the sheet.
  EXPECT_EQ(sheet().countVisible(), 1u);
  ASSERT_TRUE(sheet().goTop());
  EXPECT_TRUE(sheet().date("kdatu").isEmpty());
  EXPECT_EQ(sheet().number("cnetto"), Decimal(500));
  EXPECT_EQ(s.data().get(kProfitAndLossAlias).countVisible(), 56u);
}

TEST_F(Pairs, AFileMissingOrUnreadableIsNamedAndTheWorkingTablesKeepTheirLines) {
  // The 777 marks the working sheet in its file, so that any replacement by a loaded sheet shows.
  test::StatementFirm::setLine(firm / "VROZ.dbf", "001", "cnetto", Decimal(777));
  fs::copy_file(firm / "VYKAZ.ROZ", firm / "VYKAZNOZIS.ROZ");
  fs::copy_file(firm / "VYKAZ.ROZ", firm / "VYKAZBAD.ROZ");
  std::ofstream(firm / "VYKAZBAD.ZIS") << "to není tabulka";
  std::ofstream(firm / "VYKAZJUNK.ROZ") << "ani tohle";
  fs::copy_file(firm / "VYKAZ.ZIS", firm / "VYKAZJUNK.ZIS");
  {  // a column of the right name but of text that is no number
    std::vector<db::FieldDef> odd = data::Catalogue::instance().find("VROZ")->fields;
    // The field keeps its name and place and changes only its type, so the structure looks right
    // and the failure comes from turning "mnoho" into a number.
    for (db::FieldDef& f : odd)
      if (f.name == "cnetto") f = {"cnetto", db::FieldType::Character, 10};
    db::Workspace ws;
    db::Table& t = ws.create(firm / "VYKAZTYP.ROZ", odd, "odd", db::OpenMode{.exclusive = true, .buffered = true});
    t.appendBlank();
    t.set("cnetto", "mnoho");
    ASSERT_TRUE(t.commit());
    fs::copy_file(firm / "VYKAZ.ZIS", firm / "VYKAZTYP.ZIS");
  }
  struct Case {
    const char* chosen;
    std::string named;
    const char* says;
  };
  // In the first and third case the chosen balance sheet is good and only its twin is missing or
  // unreadable, and the message names the twin. As the sheet must keep its 777 even then, both
  // files have to be read before either working table is replaced.
  const Case cases[] = {
      {"VYKAZNOZIS.ROZ", (firm / "VYKAZNOZIS.ZIS").string(), "nebyl nalezen"},
      {"VYKAZNIC.ROZ", (firm / "VYKAZNIC.ROZ").string(), "nebyl nalezen"},
      {"VYKAZBAD.ROZ", (firm / "VYKAZBAD.ZIS").string(), "nelze přečíst"},
      {"VYKAZJUNK.ROZ", (firm / "VYKAZJUNK.ROZ").string(), "nelze přečíst"},
      {"VYKAZTYP.ROZ", (firm / "VYKAZTYP.ROZ").string(), "nelze přečíst"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    const PairOutcome r = loadPair(s, firm / c.chosen, neverHeld);
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(r.message.starts_with("Soubor " + c.named + " " + c.says)) << r.message;
    EXPECT_TRUE(r.message.ends_with(", výkaz nebyl načten")) << r.message;
    const std::vector<std::string> kept = column(firm / "VROZ.dbf", "cnetto");
    // Checked after each case, as a failed load must leave the tables whole for the next one.
    ASSERT_EQ(kept.size(), 143u);
    EXPECT_EQ(kept[0], "777");
    EXPECT_EQ(column(firm / "VZZ.dbf", "cradku").size(), 56u);
  }
}

TEST_F(Pairs, TheFolderWithoutAClosingSeparatorTakesThePairInside) {
  openTables();
  goLine(sheet(), "001");
  sheet().set("cnetto", Decimal(4321));
  // Joined as plain text, the folder and the name would give "P1VYKAZ.ROZ" in the folder above.
  // The list is taken before the save, so such a file would show in the comparison below.
  const std::vector<std::string> rootBefore = files(root);
  ASSERT_TRUE(savePair(s, firm.string(), "").done);  // no separator after "P1"
  EXPECT_EQ(column(firm / "VYKAZ.ROZ", "cnetto")[0], "4321");
  EXPECT_EQ(files(root), rootBefore);
}

// The statements folder may be shared: links planted at names the new pair
// might be written under first are neither followed nor put in its place.
TEST_F(Pairs, ALinkPlantedAtATemporaryNameIsLeftAlone) {
  openTables();
  test::TempDir outside;
  // The names are guessed for both files of the pair, since each is written on its own.
  std::vector<std::string> names = test::PlantedLinks::guessedNames(firm / "VYKAZX.ROZ");
  for (const std::string& n : test::PlantedLinks::guessedNames(firm / "VYKAZX.ZIS")) names.push_back(n);
  const test::PlantedLinks links(firm, outside.path(), names);
  ASSERT_TRUE(savePair(s, firm.string(), "x").done);
  for (const char* name : {"VYKAZX.ROZ", "VYKAZX.ZIS"}) {
    // symlink_status looks at the entry itself: a link put in the pair's place would fail here
    // even if it led to a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(firm / name))) << name;
    EXPECT_EQ(column(firm / name, "cradku"), column(firm / (std::string("VYKAZ") + fs::path(name).extension().string()), "cradku"));
  }
  links.expectUntouched();
}

TEST_F(Pairs, ABadSuffixOrFolderOrAPairThatCannotBeWrittenWholeChangesNothing) {
  openTables();
  fs::copy_file(firm / "VYKAZ.ROZ", firm / "VYKAZH.ROZ");
  // A folder of this name stops the second file of the pair, while the first could be written. The
  // old balance sheet must then still be there, or the pair would be half new and half old.
  fs::create_directory(firm / "VYKAZH.ZIS");  // the profit and loss cannot take its place
  // Taken after the folder is made, so that each failed save can be held against the same list; a
  // temporary file left behind would show too.
  const std::vector<std::string> before = files(firm);
  const std::vector<std::string> oldLines = column(firm / "VYKAZH.ROZ", "text");
  goLine(sheet(), "001");
  // Makes the working sheet differ from the saved one: if a failed save wrote it, VYKAZH.ROZ would
  // hold this text.
  sheet().set("text", "ZMĚNĚNO");
  struct Case {
    std::string folder;
    const char* suffix;
    const char* says;
  };
  // The folder of blanks is trimmed before it is tested, which is why the message shows an empty
  // name. The suffix "h" leads to VYKAZH, the pair that can be written only in part.
  const Case cases[] = {
      {firm.string(), "..\\x", "Dodatek názvu \"..\\x\" nelze použít"},
      {firm.string(), "a/b", "Dodatek názvu \"a/b\" nelze použít"},
      {(firm / "NENI").string(), "", "Adresář \""},
      {"  ", "", "Adresář \"\" neexistuje"},
      {(firm / "VYKAZ.ROZ").string(), "", "Adresář \""},  // a file, not a folder
      {firm.string(), "h", "Výkaz nelze uložit do adresáře "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.suffix);
    const PairOutcome r = savePair(s, c.folder, c.suffix);
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(r.message.starts_with(c.says)) << r.message;
    EXPECT_EQ(files(firm), before);
  }
  EXPECT_EQ(column(firm / "VYKAZH.ROZ", "text"), oldLines);
}

// The deletion starts from the balance sheet's name. Given the .DBF it refuses and removes
// nothing, though the stem is that of an existing pair.
TEST_F(Pairs, DeletingTakesTheBalanceSheetAndItsTwinAndNothingElse) {
  fs::copy_file(firm / "VYKAZ.ROZ", firm / "VYKAZA.ROZ");
  // The twin is in lower case, so it is found only if the case of the name is ignored.
  fs::copy_file(firm / "VYKAZ.ZIS", firm / "vykaza.zis");
  fs::copy_file(firm / "VYKAZ.ZIS", firm / "VYKAZA.DBF");
  EXPECT_FALSE(deletePair(firm / "VYKAZA.DBF"));
  EXPECT_TRUE(deletePair(firm / "VYKAZA.ROZ"));
  EXPECT_FALSE(fs::exists(firm / "VYKAZA.ROZ"));
  EXPECT_FALSE(fs::exists(firm / "vykaza.zis"));
  EXPECT_TRUE(fs::exists(firm / "VYKAZA.DBF"));
  EXPECT_TRUE(fs::exists(firm / "VYKAZ.ROZ"));
  EXPECT_TRUE(fs::exists(firm / "VYKAZ.ZIS"));
}

}  // namespace
