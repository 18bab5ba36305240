// Emptying tables and putting back their fixed rows.

#include "data/emptying.h"

#include <gtest/gtest.h>

#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::data;

namespace {

// Checks on real table files in a temporary folder that emptying removes rows physically or, when
// the table is shared, only marks them deleted, and that fixed rows are put back only where they
// are lacking. Each test first has the fixture write a table with chosen rows, then runs the
// function under test through the fixture's session and looks at the table afterwards. Names
// passed to the lookup must be in the catalogue, as its result is dereferenced unchecked.
const TableSpec& catalogued(const char* name) { return *Catalogue::instance().find(name); }

struct Emptying : ::testing::Test {
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  // Declared last, so it is destroyed before the dialogs it points to and the folder its tables
  // lie in.
  Session s{{.dialogs = &dialogs}};

  // The table with these rows only (not the rows it is created with).
  std::filesystem::path make(const char* table, const std::vector<SeedRow>& rows) {
    std::filesystem::path file = tableFile(catalogued(table), dir.path());
    std::filesystem::remove(file);
    // replace_extension changes the path object itself, so the table's path is worked out afresh
    // from here on.
    std::filesystem::remove(file.replace_extension(".fpt"));
    createTable(catalogued(table), dir.path());
    db::Workspace ws;
    // Takes out the rows createTable put in; this exclusive opening is closed before the table is
    // opened again for filling.
    ws.open(tableFile(catalogued(table), dir.path()), "x", {.exclusive = true}).zap();
    ws.close("x");
    db::Table& t = ws.open(tableFile(catalogued(table), dir.path()), "t");
    for (const SeedRow& r : rows) {
      t.appendBlank();
      for (const auto& [f, v] : r) t.set(f, v);
    }
    EXPECT_TRUE(t.commit());
    return tableFile(catalogued(table), dir.path());
  }

  std::vector<std::string> keys(db::Table& t, const char* field) {
    std::vector<std::string> out;
    // Trimmed, so a blank fixed-width field comes out as an empty string.
    t.scan([&](db::Table& r) { out.emplace_back(text::trim(r.text(field))); });
    return out;
  }
};

TEST_F(Emptying, ATableIsEmptiedForGoodWhenNobodyElseHasIt) {
  make("U2TXTCH", {{{"popis1", "a"}}, {{"popis1", "b"}}});
  EXPECT_TRUE(emptyTableFile(s, catalogued("U2TXTCH"), dir.path()));
  EXPECT_TRUE(s.data().aliases().empty());  // left closed
  db::Workspace ws;
  // recordCount includes rows marked deleted, so zero means they are physically gone.
  EXPECT_EQ(ws.open(tableFile(catalogued("U2TXTCH"), dir.path()), "t").recordCount(), 0u);
  EXPECT_FALSE(emptyTableFile(s, catalogued("U2TXTCH"), dir.path()));  // nothing left to remove
  EXPECT_FALSE(emptyTableFile(s, catalogued("KOSALDO"), dir.path()));   // no such file
}

TEST_F(Emptying, WhileAnotherUserHasTheTableItsRowsAreDeletedShared) {
  make("U2TXTCH", {{{"popis1", "a"}}, {{"popis1", "b"}}});
  // Stays open during the call, which keeps the session from having the table to itself.
  db::Workspace other;
  db::Table& theirs = other.open(tableFile(catalogued("U2TXTCH"), dir.path()), "u2txtch");
  EXPECT_TRUE(emptyTableFile(s, catalogued("U2TXTCH"), dir.path()));
  theirs.refresh();
  EXPECT_EQ(theirs.countVisible(), 0u);
  EXPECT_EQ(theirs.recordCount(), 2u);  // marked deleted, not removed under their feet
}

TEST_F(Emptying, ReverseChargeCodesComeBackWhenTheFirstRowHasNoCode) {
  struct Case {
    const char* name;
    std::vector<SeedRow> rows;
    bool restored;
    std::size_t after;
  };
  // In the second case 2 rows less the blank one, plus 20 fixed rows, give 21.
  const Case cases[] = {
      {"no rows", {}, true, 20},
      {"a blank first row", {{{"kod", ""}, {"popis", "prázdný"}}, {{"kod", "1"}, {"popis", "Zlato"}}}, true, 21},
      {"codes in place", {{{"kod", "1"}, {"popis", "Zlato"}}}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make("DPHPDPK", c.rows);
    db::Table& t = s.data().open(tableFile(catalogued("DPHPDPK"), dir.path()), "dphpdpk", {.buffered = true});
    EXPECT_EQ(restoreSeedWhenFirstBlank(s, t, catalogued("DPHPDPK"), "kod"), c.restored);
    // The table is buffered, so this shows the call left nothing uncommitted.
    EXPECT_FALSE(t.hasChanges());
    EXPECT_EQ(t.countVisible(), c.after);
    std::vector<std::string> k = keys(t, "kod");
    EXPECT_EQ(std::count(k.begin(), k.end(), std::string()), 0);
    // The next case deletes and recreates the same file and reuses this alias.
    s.data().close("dphpdpk");
  }
}

TEST_F(Emptying, TheReverseChargeInvoiceTextIsAddedWhenNoNameBeginsWithIt) {
  struct Case {
    std::vector<SeedRow> rows;
    int appended;
  };
  const Case cases[] = {
      {{}, 1},
      {{{{"nazev", "Dodací podmínky"}}}, 1},
      {{{{"nazev", "PDP stavební práce"}}}, 0},
      {{{{"nazev", "pdp"}}}, 1},  // the name as written
  };
  for (const Case& c : cases) {
    make("zkmem", c.rows);
    db::Table& t = s.data().open(tableFile(catalogued("zkmem"), dir.path()), "zkmem", {.buffered = true});
    EXPECT_EQ(appendMissingSeed(s, t, catalogued("zkmem"), "nazev"), c.appended);
    EXPECT_FALSE(t.hasChanges());
    if (c.appended) {
      // Leaves the table on the found row, whose memo is read next.
      ASSERT_TRUE(t.locate([](const db::Row& r) { return text::trim(r.text(0)) == "PDP"; }));
      EXPECT_NE(t.memo("mmemo").find("§92a zákona 235/2004Sb."), std::string::npos);
    }
    s.data().close("zkmem");
  }
}

}  // namespace
