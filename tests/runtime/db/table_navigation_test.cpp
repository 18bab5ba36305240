// Orders, seek, key ranges, filters and relations working together the way
// list screens use them.
#include <gtest/gtest.h>

#include "runtime/db/workspace.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;

namespace {

struct JournalRow {
  const char* date;  // dd.mm.yyyy
  const char* kind;
  const char* account;
  long long cents;
  bool deleted;
};

const JournalRow kRows[] = {
    {"05.01.2024", "FD", "504.00", 10000, false},  // 1
    {"03.01.2024", "FO", "311.00", 25050, false},  // 2
    {"03.01.2024", "PD", "211.00", -500, false},   // 3
    {"10.02.2024", "FD", "501.10", 99, true},      // 4 deleted
    {"01.01.2024", "BV", "221.00", 700000, false}, // 5
    {"20.01.2024", "FD", "518.00", 1200, false},   // 6
};

class Navigation : public ::testing::Test {
 protected:
  void SetUp() override {
    Table& t = ws.cursor("denik", {{"datum", FieldType::Date},
                                   {"druhdok", FieldType::Character, 4},
                                   {"md", FieldType::Character, 10},
                                   {"castka", FieldType::Numeric, 12, 2}});
    for (const auto& r : kRows) {
      t.appendBlank();
      t.set("datum", *Date::parse(r.date));
      t.set("druhdok", r.kind);
      t.set("md", r.account);
      t.set("castka", Decimal::fromUnits(r.cents, 2));
      if (r.deleted) t.deleteRow();
    }
    const Structure& s = t.structure();
    t.addTag(TagDef::onField(s, "datum", "datum"));
    t.addTag(TagDef::onField(s, "castka", "castka", true));
    int kind = s.require("druhdok"), date = s.require("datum");
    TagDef byKind;
    byKind.name = "druhdok";  // kind, then date
    byKind.key = [kind, date](const Row& r) { return key::field(r, kind) + key::field(r, date); };
    t.addTag(byKind);
    table = &t;
  }

  std::vector<std::int64_t> visit() {
    std::vector<std::int64_t> out;
    table->scan([&](Table& t) { out.push_back(t.recno()); });
    return out;
  }

  Workspace ws;
  Table* table = nullptr;
};

TEST_F(Navigation, OrdersListVisibleRowsAndDeletedRowsCanBeShown) {
  struct Case {
    const char* order;
    bool showDeleted;
    std::vector<std::int64_t> expected;
  };
  const Case cases[] = {
      {"", false, {1, 2, 3, 5, 6}},
      {"", true, {1, 2, 3, 4, 5, 6}},
      {"datum", false, {5, 2, 3, 1, 6}},  // equal dates keep record order
      {"castka", false, {5, 2, 1, 6, 3}},  // descending tag
      {"druhdok", false, {5, 1, 6, 2, 3}},
      {"druhdok", true, {5, 1, 6, 4, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    table->setHideDeleted(!c.showDeleted);
    table->setOrder(c.order);
    EXPECT_EQ(visit(), c.expected);
  }
}

TEST_F(Navigation, SkipBackwardsAndBoundaries) {
  table->setOrder("datum");
  ASSERT_TRUE(table->goBottom());
  EXPECT_EQ(table->recno(), 6);
  ASSERT_TRUE(table->skip(-2));
  EXPECT_EQ(table->recno(), 3);
  EXPECT_FALSE(table->skip(-10));  // before the first row: bof, on the first row
  EXPECT_TRUE(table->bof());
  EXPECT_EQ(table->recno(), 5);
  EXPECT_FALSE(table->skip(10));
  EXPECT_TRUE(table->eof());
  EXPECT_EQ(table->recno(), 7);  // one past the last record
  ASSERT_TRUE(table->skip(-1));  // from the end back onto the last row
  EXPECT_EQ(table->recno(), 6);
}

TEST_F(Navigation, SeekMatchesLeadingPartExactAndNear) {
  table->setOrder("druhdok");
  struct Case {
    std::string key;
    bool exact, near;
    bool found;
    std::int64_t recno;  // 0: eof
  };
  const Case cases[] = {
      {"FD", false, false, true, 1},   // first FD in kind+date order is 05.01.
      {"F", false, false, true, 1},
      {"FD  20240120", false, false, true, 6},
      {"FO", true, false, false, 0},   // the key is kind+date, not the kind alone
      {"FX", false, false, false, 0},
      {"FX", false, true, false, 3},   // near: where FX would be, the next key PD
      {"ZZ", false, true, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    bool f = table->seek(c.key, c.exact, c.near);
    EXPECT_EQ(f, c.found);
    EXPECT_EQ(table->found(), c.found);
    if (c.recno)
      EXPECT_EQ(table->recno(), c.recno);
    else
      EXPECT_TRUE(table->eof());
  }
  table->setOrder("castka");  // descending: the first match in that order
  EXPECT_TRUE(table->seek(Value(Decimal::fromUnits(1200, 2))));
  EXPECT_EQ(table->recno(), 6);
  EXPECT_THROW(
      {
        table->setOrder("");
        table->seek("FD");
      },
      DbError);
}

TEST_F(Navigation, KeyRangeFilterAndSeekTogether) {
  table->setOrder("druhdok");
  table->setKeyRange({std::string("FD"), std::string("FO")});
  EXPECT_EQ(visit(), (std::vector<std::int64_t>{1, 6, 2}));
  int md = table->field("md");
  table->setFilter([md](const Row& r) { return text::matchesLeading(r.raw(md), "5"); });
  EXPECT_EQ(visit(), (std::vector<std::int64_t>{1, 6}));
  EXPECT_EQ(table->countVisible(), 2u);
  EXPECT_FALSE(table->seek("FO"));  // in range but filtered out
  EXPECT_FALSE(table->seek("BV"));  // out of the key range
  EXPECT_TRUE(table->seek("FD  20240105"));
  table->clearFilter();
  table->clearKeyRange();
  EXPECT_EQ(visit().size(), 5u);
}

TEST_F(Navigation, ChangedKeysMoveRowsInTheOrder) {
  table->setOrder("datum");
  ASSERT_TRUE(table->go(5));
  table->set("datum", Date::ymd(2024, 3, 1));  // buffered, but the order shows it at once
  EXPECT_EQ(visit(), (std::vector<std::int64_t>{2, 3, 1, 6, 5}));
  table->appendBlank();
  table->set("datum", Date::ymd(2024, 1, 4));
  EXPECT_EQ(visit(), (std::vector<std::int64_t>{2, 3, 7, 1, 6, 5}));
}

TEST_F(Navigation, LocateAndContinue) {
  int md = table->field("md");
  auto costs = [md](const Row& r) { return text::matchesLeading(r.raw(md), "5"); };
  ASSERT_TRUE(table->locate(costs));
  EXPECT_EQ(table->recno(), 1);
  ASSERT_TRUE(table->continueLocate(costs));
  EXPECT_EQ(table->recno(), 6);  // 4 is deleted
  EXPECT_FALSE(table->continueLocate(costs));
  EXPECT_TRUE(table->eof());
}

// The rows of the natural order as this opening reads them (its own change
// included), under the filter and the deletion setting, the current row
// and the order left as they were; and whether an order's keys are built.
TEST_F(Navigation, EachVisibleReadsTheNaturalOrderWithoutMoving) {
  table->setOrder("datum");
  EXPECT_FALSE(table->tagBuilt("datum"));
  ASSERT_TRUE(table->goTop());
  EXPECT_TRUE(table->tagBuilt("datum"));
  EXPECT_FALSE(table->tagBuilt("castka"));
  EXPECT_FALSE(table->tagBuilt("nothing"));
  ASSERT_TRUE(table->go(3));
  table->set("md", "311.50");
  const int md = table->field("md");
  const auto rows = [&] {
    std::vector<std::pair<std::int64_t, std::string>> out;
    table->eachVisible(
        [&](const Row& r, std::int64_t recno) { out.emplace_back(recno, std::string(text::trimRight(r.raw(md)))); });
    return out;
  };
  using Rows = std::vector<std::pair<std::int64_t, std::string>>;
  EXPECT_EQ(rows(), (Rows{{1, "504.00"}, {2, "311.00"}, {3, "311.50"}, {5, "221.00"}, {6, "518.00"}}));
  EXPECT_EQ(table->recno(), 3);
  EXPECT_EQ(table->order(), "DATUM");
  table->setFilter([md](const Row& r) { return text::matchesLeading(r.raw(md), "5"); });
  table->setHideDeleted(false);
  EXPECT_EQ(rows(), (Rows{{1, "504.00"}, {4, "501.10"}, {6, "518.00"}}));
  EXPECT_EQ(table->recno(), 3);
}

// Every stored row of a shared table, 1 to the count, as this opening
// sees it: its own pending change in place, deleted rows too, whatever the
// order and filter, the rows another opening stored before the pass
// included and the rows appended here and not yet stored left out; the
// current row stays.
TEST(EachStored, ReadsEveryStoredRowAsThisOpeningSeesItWithoutMoving) {
  test::TempDir dir;
  const std::vector<FieldDef> fields = {{"kod", FieldType::Character, 6}};
  const std::filesystem::path file = dir / "kody.dbf";
  Workspace ws, other;
  Table& t = ws.create(file, fields, "kody");
  for (const char* k : {"A", "B", "C"}) {
    t.appendBlank();
    t.set("kod", std::string(k));
  }
  ASSERT_TRUE(t.commit().ok);
  Table& o = other.open(file, "jine");
  o.appendBlank();
  o.set("kod", std::string("D"));
  ASSERT_TRUE(o.commit().ok);
  const int kod = t.field("kod");
  t.addTag(TagDef::onField(t.structure(), "kod", "kod", true));
  t.setOrder("kod");
  t.setFilter([kod](const Row& r) { return r.raw(kod)[0] != 'A'; });
  ASSERT_TRUE(t.go(2));
  t.deleteRow();
  ASSERT_TRUE(t.go(3));
  t.set("kod", std::string("C2"));
  t.appendBlank();
  t.set("kod", std::string("E"));
  ASSERT_TRUE(t.go(3));
  std::vector<std::string> seen;
  t.eachStored([&](const Row& r, std::int64_t recno) {
    seen.push_back(std::to_string(recno) + (r.deleted() ? "*" : " ") + std::string(text::trimRight(r.raw(kod))));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"1 A", "2*B", "3 C2", "4 D"}));
  EXPECT_EQ(t.recno(), 3);
  EXPECT_EQ(t.order(), "KOD");
}

TEST(Relations, ChildFollowsParentRow) {
  Workspace ws;
  Table& accounts = ws.cursor("rozvrh", {{"ucet", FieldType::Character, 10}, {"nazev", FieldType::Character, 20}});
  for (auto [u, n] : {std::pair{"311.00", "Odběratelé"}, {"504.00", "Prodané zboží"}}) {
    accounts.appendBlank();
    accounts.set("ucet", u);
    accounts.set("nazev", n);
  }
  accounts.addTag(TagDef::onField(accounts.structure(), "ucet", "ucet"));
  accounts.setOrder("ucet");
  Table& journal = ws.cursor("denik", {{"md", FieldType::Character, 10}});
  for (auto u : {"504.00", "311.00", "999.00"}) {
    journal.appendBlank();
    journal.set("md", u);
  }
  int md = journal.field("md");
  journal.addRelation(accounts, [md](const Row& r) { return key::field(r, md); });
  std::vector<std::string> names;
  journal.scan([&](Table&) { names.push_back(accounts.eof() ? "-" : std::string(text::trimRight(accounts.text("nazev")))); });
  EXPECT_EQ(names, (std::vector<std::string>{"Prodané zboží", "Odběratelé", "-"}));
  journal.setHideDeleted(true);
  journal.goBottom();
  journal.skip(1);  // parent at the end: child at the end too
  EXPECT_TRUE(accounts.eof());
}

}  // namespace
