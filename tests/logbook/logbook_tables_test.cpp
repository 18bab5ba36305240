// The log book's tables made ready: created when missing, deleted rows
// packed away, tags and index files built, an older layout brought up to
// date, and the tables open for shared work afterwards, unordered and
// unfiltered, with the caller's table selected again.

#include "logbook/logbook_tables.h"

#include <gtest/gtest.h>

#include "logbook_firm.h"
#include "runtime/db/error.h"

using namespace obr;
using namespace obr::logbook;
namespace fs = std::filesystem;

namespace {

struct Tags {
  const char* alias;
  std::vector<std::string> tags;
};
// The tags each table must have once it is ready. The tests walk this list for the five aliases
// too, so a table missing here would go unchecked.
const std::vector<Tags> kTags = {{"auta", {"spz", "uniklic"}},
                                 {"ceny", {"datum"}},
                                 {"bnzdokl", {"spz", "datum", "uniklic", "spzdatum"}},
                                 {"jizdy", {"datum", "spz", "datkm"}},
                                 {"casjizdy", {"misto"}}};

// The index file is removed under both spellings of its extension because names may be
// case-sensitive. Removing a file that does not exist is no error. The table must not be open in
// the session at this point.
void eraseTable(test::LogbookFirm& firm, const std::string& alias) {
  const fs::path dbf = firm.file(alias);
  fs::remove(dbf);
  fs::path cdx = dbf;
  fs::remove(cdx.replace_extension(".CDX"));
  fs::remove(cdx.replace_extension(".cdx"));
}

// The lookup ignores case, so either spelling of the extension counts as present.
bool indexFileBeside(const fs::path& dbf) {
  return fs::exists(db::findNoCase(dbf.parent_path(), dbf.stem().string() + ".CDX"));
}

TEST(LogbookTables, AFolderWithoutThemGetsAllFiveEmptyWithTagsAndIndexFiles) {
  // The firm is made without opening the log book, so its files can be deleted before kjopen sees
  // the folder.
  test::LogbookFirm firm(false);
  for (const Tags& t : kTags) eraseTable(firm, t.alias);
  kjopen(firm.s);
  for (const Tags& t : kTags) {
    SCOPED_TRACE(t.alias);
    ASSERT_TRUE(fs::exists(firm.file(t.alias)));
    db::Table& table = firm.t(t.alias);
    EXPECT_EQ(table.recordCount(), 0u);
    for (const std::string& tag : t.tags) EXPECT_TRUE(table.hasTag(tag)) << tag;
    EXPECT_TRUE(table.buffered());
    EXPECT_FALSE(table.exclusive());
    EXPECT_TRUE(indexFileBeside(firm.file(t.alias)));
  }
  EXPECT_EQ(firm.dialogs.statuses.front(), kReindexNote);
}

TEST(LogbookTables, OnlyTheRatesMissingCreatesThemAndRebuildsAllFive) {
  test::LogbookFirm firm;
  // The record number is kept so that this trip can be deleted once a second one follows it. The
  // file then holds two rows, one of them deleted, and packing shows as a count of 1.
  const std::int64_t gone = firm.add("jizdy", {{"spz", "1AB2345"}, {"ujeto", 10}});
  firm.add("jizdy", {{"spz", "1AB2345"}, {"ujeto", 20}});
  firm.remove("jizdy", gone);
  // The table is closed before its file is erased; the others are closed next, so kjopen starts
  // with nothing open.
  firm.s.data().close("ceny");
  eraseTable(firm, "ceny");
  firm.s.data().closeAll();
  kjopen(firm.s);
  EXPECT_TRUE(fs::exists(firm.file("ceny")));
  EXPECT_TRUE(firm.t("ceny").hasTag("datum"));
  // The trips were packed: the reindex went over every table.
  EXPECT_EQ(firm.rowsInFile("jizdy"), 1u);
  EXPECT_EQ(firm.stored("jizdy", "ujeto"), (std::vector<std::string>{"20"}));
}

TEST(LogbookTables, AfterTheReindexTheyAreOpenUnorderedUnfilteredAndTheSelectionStays) {
  test::LogbookFirm firm;
  // A table outside the log book, selected below, shows that the reindex puts the caller's
  // selection back.
  firm.table("denik");
  const std::int64_t first = firm.add("auta", {{"spz", "1AB2345"}, {"uniklic", 1}});
  firm.add("auta", {{"spz", "2CD0001"}, {"uniklic", 2}});
  firm.remove("auta", first);
  firm.add("bnzdokl", {{"spz", "2CD0001"}});
  // The row is added and deleted at once, leaving something to pack in a second table as well.
  firm.remove("bnzdokl", firm.add("bnzdokl", {{"spz", "1AB2345"}}));
  firm.t("auta").setOrder("spz");
  // A filter that hides every row must neither survive the reindex nor make packing lose the live
  // row 2CD0001.
  firm.t("auta").setFilter([](const db::Row&) { return false; });
  firm.s.data().select("denik");
  kjrein(firm.s);
  ASSERT_NE(firm.s.data().selected(), nullptr);
  EXPECT_EQ(firm.s.data().selected()->alias(), "denik");
  for (const Tags& t : kTags) {
    SCOPED_TRACE(t.alias);
    db::Table& table = firm.t(t.alias);
    EXPECT_TRUE(table.order().empty());
    EXPECT_FALSE(table.filter());
    EXPECT_TRUE(table.buffered());
  }
  EXPECT_EQ(firm.rowsInFile("auta"), 1u);
  EXPECT_EQ(firm.rowsInFile("bnzdokl"), 1u);
  EXPECT_EQ(firm.stored("auta", "spz"), (std::vector<std::string>{"2CD0001"}));
  // The empty text clears the note at the end. The list is exact, so opening a complete set of
  // tables posted no status of its own.
  EXPECT_EQ(firm.dialogs.statuses, (std::vector<std::string>{kReindexNote, ""}));
}

TEST(LogbookTables, AnOlderLayoutGetsTheColumnsItLacksAndKeepsItsRows) {
  test::LogbookFirm firm(false);
  eraseTable(firm, "jizdy");
  {
    db::Workspace ws;
    // Just three columns, without the driver and the key, stand for the older layout. The inner
    // block closes the workspace before kjrein needs the file for itself.
    db::Table& old = ws.create(firm.file("jizdy"), {{"spz", db::FieldType::Character, 9},
                                                    {"datum", db::FieldType::Date},
                                                    {"tach_po", db::FieldType::Numeric, 10}});
    // Without buffering the values go to the file as they are set, so no commit is needed.
    old.setBuffered(false);
    old.appendBlank();
    old.set("spz", "1AB2345");
    old.set("tach_po", 1500);
  }
  kjrein(firm.s);
  db::Table& trips = firm.t("jizdy");
  EXPECT_TRUE(trips.structure().has("ridic"));
  EXPECT_TRUE(trips.structure().has("uniklic"));
  EXPECT_TRUE(trips.hasTag("spz"));
  EXPECT_TRUE(trips.hasTag("datkm"));
  // The old value must come through the change of structure, not just the row count.
  EXPECT_EQ(firm.stored("jizdy", "tach_po"), (std::vector<std::string>{"1500"}));
}

TEST(LogbookTables, ATableAnotherUserHoldsStopsTheReindexBeforeAnyChange) {
  test::LogbookFirm firm;
  // A deleted row in auta serves as evidence: if packing began before every table was secured, the
  // row would be gone.
  firm.remove("auta", firm.add("auta", {{"spz", "1AB2345"}}));
  db::Workspace other;
  other.open(firm.file("jizdy"), "jinde");
  try {
    // The call must throw; reaching the next line fails the test.
    kjrein(firm.s);
    FAIL() << "the reindex took a table another user holds";
  } catch (const db::DbError& e) {
    EXPECT_EQ(e.kind(), db::ErrorKind::InUse);
  }
  // The count includes deleted rows, so 1 means the row is still waiting to be packed.
  EXPECT_EQ(firm.rowsInFile("auta"), 1u) << "nothing packed";
  // A failed reindex must leave the session with all five tables open, or later work would find
  // them missing.
  for (const Tags& t : kTags) EXPECT_TRUE(firm.s.data().isOpen(t.alias)) << t.alias;
}

}  // namespace
