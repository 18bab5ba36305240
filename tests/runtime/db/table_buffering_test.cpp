// Optimistic buffering of one opening: what stays pending, what commit and
// revert do, and that a refused value changes nothing.
#include <gtest/gtest.h>

#include "runtime/db/dbf_format.h"
#include "runtime/db/workspace.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;

namespace {

class Buffering : public ::testing::Test {
 protected:
  void SetUp() override {
    Table& t = ws.create(dir / "bloky.dbf", {{"blok", FieldType::Character, 2},
                                             {"nazblok", FieldType::Character, 30},
                                             {"castka", FieldType::Numeric, 8, 2},
                                             {"poznamka", FieldType::Memo}});
    for (auto [b, n] : {std::pair{"01", "Faktury přijaté"}, {"02", "Faktury vydané"}}) {
      t.appendBlank();
      t.set("blok", b);
      t.set("nazblok", n);
    }
    ASSERT_TRUE(t.commit());
    table = &t;
  }

  // What another opening of the file sees on disk.
  std::vector<std::string> onDisk() {
    Workspace other;
    Table& t = other.open(dir / "bloky", "b2");
    std::vector<std::string> out;
    t.scan([&](Table& r) { out.push_back(std::string(text::trimRight(r.text("nazblok"))) + "|" + r.memo("poznamka")); });
    return out;
  }

  test::TempDir dir;
  Workspace ws;
  Table* table = nullptr;
};

TEST_F(Buffering, ChangesStayPendingUntilCommit) {
  ASSERT_TRUE(table->go(2));
  table->set("nazblok", "Vydané");
  table->set("poznamka", "řada 2024");
  table->appendBlank();
  EXPECT_LT(table->recno(), 0);  // appended, not yet stored
  table->set("nazblok", "Pokladna");
  EXPECT_TRUE(table->hasChanges());
  EXPECT_EQ(onDisk(), (std::vector<std::string>{"Faktury přijaté|", "Faktury vydané|"}));

  ASSERT_TRUE(table->commit());
  EXPECT_FALSE(table->hasChanges());
  EXPECT_EQ(table->recno(), 3);  // the appended row got its number
  EXPECT_EQ(onDisk(), (std::vector<std::string>{"Faktury přijaté|", "Vydané|řada 2024", "Pokladna|"}));
}

TEST_F(Buffering, RevertOfOneRowOrAll) {
  ASSERT_TRUE(table->go(1));
  table->set("nazblok", "X");
  ASSERT_TRUE(table->go(2));
  table->set("nazblok", "Y");
  EXPECT_EQ(table->oldValue("nazblok").text(), text::padRight("Faktury vydané", 30));
  EXPECT_EQ(table->changedFields(), (std::vector<int>{1}));
  table->revert(Scope::Row);
  EXPECT_FALSE(table->rowChanged());
  EXPECT_EQ(table->text("nazblok"), text::padRight("Faktury vydané", 30));
  ASSERT_TRUE(table->commit(Scope::Row));  // nothing pending on this row: nothing written
  EXPECT_TRUE(table->hasChanges());        // row 1 still pending

  table->appendBlank();
  table->set("blok", "03");
  table->revert();
  EXPECT_FALSE(table->hasChanges());
  EXPECT_EQ(table->recordCount(), 2u);
  EXPECT_EQ(table->recno(), 2);  // the reverted new row is gone; the last row is current
  EXPECT_EQ(onDisk(), (std::vector<std::string>{"Faktury přijaté|", "Faktury vydané|"}));
}

// Several pending rows edited by turns, each keeping its own image: a row
// whose change goes (set back, reverted, stored) reads as it is on disk or
// is gone, and the one edited next is not confused with it.
TEST_F(Buffering, PendingRowsEditedByTurnsKeepTheirOwnImages) {
  std::vector<std::int64_t> added;
  for (const char* b : {"03", "04", "05"}) {
    table->appendBlank();
    table->set("blok", b);
    added.push_back(table->recno());
  }
  ASSERT_TRUE(table->go(1));
  table->set("nazblok", "Jedna");
  ASSERT_TRUE(table->go(added[1]));
  table->set("nazblok", "Čtyři");
  ASSERT_TRUE(table->go(2));
  table->set("nazblok", "Dvě");
  table->set("nazblok", "Faktury vydané");  // back as stored: row 2 leaves the buffer
  EXPECT_FALSE(table->rowChanged());
  EXPECT_EQ(table->text("nazblok"), text::padRight("Faktury vydané", 30));
  ASSERT_TRUE(table->go(added[2]));
  table->set("nazblok", "Pět");
  table->revert(Scope::Row);  // the row just edited goes whole
  EXPECT_FALSE(table->go(added[2]));
  ASSERT_TRUE(table->go(added[0]));
  EXPECT_EQ(table->text("nazblok"), text::padRight("", 30));
  table->set("nazblok", "Tři");
  ASSERT_TRUE(table->go(added[1]));
  EXPECT_EQ(std::string(text::trimRight(table->text("nazblok"))), "Čtyři");
  EXPECT_EQ(table->pendingRows(), (std::vector<std::int64_t>{1, added[0], added[1]}));
  ASSERT_TRUE(table->commit());
  EXPECT_EQ(table->recno(), 4);
  table->set("nazblok", "Čtyři znovu");  // the stored row, pending again
  EXPECT_EQ(std::string(text::trimRight(table->oldValue("nazblok").text())), "Čtyři");
  ASSERT_TRUE(table->commit());
  EXPECT_EQ(onDisk(), (std::vector<std::string>{"Jedna|", "Faktury vydané|", "Tři|", "Čtyři znovu|"}));
}

TEST_F(Buffering, SettingTheStoredValueAgainLeavesNothingPending) {
  ASSERT_TRUE(table->go(1));
  table->set("nazblok", "Jiný");
  table->set("nazblok", "Faktury přijaté");
  EXPECT_FALSE(table->hasChanges());
}

TEST_F(Buffering, RefusedValueChangesNothing) {
  ASSERT_TRUE(table->go(1));
  EXPECT_THROW(table->set("castka", Decimal(1000000)), DbError);  // N(8,2) holds at most 99999.99
  EXPECT_THROW(table->set("castka", "12"), DbError);               // text into a number
  EXPECT_THROW(table->set("neni", 1), DbError);
  EXPECT_FALSE(table->hasChanges());
  table->set("castka", Decimal::fromUnits(9999999, 2));
  EXPECT_EQ(table->number("castka"), Decimal::fromUnits(9999999, 2));
}

TEST_F(Buffering, UnbufferedWritesAtOnce) {
  table->setBuffered(false);
  ASSERT_TRUE(table->go(1));
  table->set("nazblok", "Hned");
  table->deleteRow();
  EXPECT_FALSE(table->hasChanges());
  EXPECT_EQ(onDisk(), (std::vector<std::string>{"Faktury vydané|"}));  // the deleted row is hidden
  table->recall();
  EXPECT_EQ(onDisk(), (std::vector<std::string>{"Hned|", "Faktury vydané|"}));
}

TEST_F(Buffering, ModeCannotChangeWithPendingRows) {
  ASSERT_TRUE(table->go(1));
  table->set("nazblok", "X");
  EXPECT_THROW(table->setBuffered(false), DbError);
}

// Prepared images go to the file at once and into the built tag in key
// order, also when they come in the tag's order (put after its entries); a
// table with pending rows or images of another length refuses them.
TEST_F(Buffering, AppendedImagesAreStoredAndIndexedAtOnce) {
  table->addTag(TagDef::onField(table->structure(), "nazblok", "nazblok"));
  table->setOrder("nazblok");
  ASSERT_TRUE(table->goTop());  // builds the tag
  const Structure& s = table->structure();
  auto images = [&s](std::initializer_list<const char*> names) {
    std::string out;
    for (const char* name : names) {
      std::string image = blankRecord(s);
      encodeField(s.field(s.require("nazblok")), Value(name), image.data(), text::CodePage::Windows1250, "bloky");
      out += image;
    }
    return out;
  };
  auto ordered = [this] {
    std::vector<std::string> out;
    table->scan([&](Table& r) { out.push_back(std::string(text::trimRight(r.text("nazblok")))); });
    return out;
  };
  table->appendImages(images({"Banka", "Pokladna", "Faktury ostatní"}));
  EXPECT_FALSE(table->hasChanges());
  EXPECT_EQ(onDisk(), (std::vector<std::string>{"Faktury přijaté|", "Faktury vydané|", "Banka|", "Pokladna|",
                                                "Faktury ostatní|"}));
  EXPECT_EQ(ordered(), (std::vector<std::string>{"Banka", "Faktury ostatní", "Faktury přijaté", "Faktury vydané",
                                                 "Pokladna"}));
  table->appendImages(images({"Pokladna 2", "Účty"}));
  EXPECT_EQ(ordered(), (std::vector<std::string>{"Banka", "Faktury ostatní", "Faktury přijaté", "Faktury vydané",
                                                 "Pokladna", "Pokladna 2", "Účty"}));
  EXPECT_EQ(table->recordCount(), 7u);

  EXPECT_THROW(table->appendImages(images({"Mzdy"}) + "  "), DbError);
  ASSERT_TRUE(table->go(1));
  table->set("nazblok", "X");
  EXPECT_THROW(table->appendImages(images({"Mzdy"})), DbError);
  EXPECT_EQ(table->recordCount(), 7u);
}

TEST_F(Buffering, ARowLockedElsewhereIsToldWithoutWaitingAndOwnLocksDoNotCount) {
  Workspace other;
  Table& o = other.open(dir / "bloky", "b2");
  table->setLockTimeout(std::chrono::seconds(60));
  ASSERT_TRUE(table->go(1));
  EXPECT_FALSE(table->lockedElsewhere());
  ASSERT_TRUE(table->lockRecord());
  EXPECT_FALSE(table->lockedElsewhere()) << "its own lock";
  ASSERT_TRUE(o.go(1));
  EXPECT_TRUE(o.lockedElsewhere());
  ASSERT_TRUE(o.go(2));
  EXPECT_FALSE(o.lockedElsewhere());
  ASSERT_TRUE(table->go(2));
  EXPECT_FALSE(table->lockedElsewhere());
  ASSERT_TRUE(o.go(1));
  EXPECT_TRUE(o.lockedElsewhere()) << "the probe of row 2 left the lock of row 1 alone";
  table->unlockRecord();
  ASSERT_TRUE(o.go(1));
  EXPECT_FALSE(o.lockedElsewhere());
  ASSERT_TRUE(o.lockFile());
  ASSERT_TRUE(table->go(2));
  EXPECT_TRUE(table->lockedElsewhere()) << "the other opening's file lock";
  o.unlockFile();
  EXPECT_FALSE(table->lockedElsewhere());
  table->appendBlank();
  EXPECT_FALSE(table->lockedElsewhere()) << "a row not stored yet";
  table->revert();
}

}  // namespace
