/*
 * Creates the firm folder's tables in a temporary directory and checks them against the catalogue:
 * the first call makes them, a repeated call makes none, and each file then opens with as many
 * records and fields as its specification lists.
 */
#include "data/tables.h"

#include <gtest/gtest.h>

#include "runtime/db/workspace.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::data;

namespace {

TEST(CatalogueTables, EveryTableOfAFolderIsMadeOnceWithItsSeedRows) {
  test::TempDir dir;
  auto made = createMissingTables(Folder::Firm, dir.path());
  EXPECT_EQ(made.size(), Catalogue::instance().inFolder(Folder::Firm).size());
  EXPECT_TRUE(createMissingTables(Folder::Firm, dir.path()).empty());  // nothing twice
  for (const TableSpec* t : Catalogue::instance().inFolder(Folder::Firm)) {
    SCOPED_TRACE(t->name);
    db::Workspace ws;
    db::Table& table = ws.open(tableFile(*t, dir.path()), "t");
    EXPECT_EQ(table.recordCount(), t->seed.size());
    EXPECT_EQ(table.structure().fieldCount(), static_cast<int>(t->fields.size()));
  }
}

}  // namespace
