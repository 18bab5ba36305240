#include "data/catalogue.h"

#include <gtest/gtest.h>

#include "runtime/db/workspace.h"

using namespace obr;
using namespace obr::data;

namespace {

TEST(Catalogue, EveryTableAndTagBuildsOnItsOwnStructure) {
  const Catalogue& c = Catalogue::instance();
  ASSERT_FALSE(c.tables().empty());
  for (const auto& t : c.tables()) {
    SCOPED_TRACE(t.name);
    db::Structure s = db::Structure::fromDefs(t.fields);
    db::Workspace ws;
    db::Table& cur = ws.cursor("t", t.fields);
    cur.appendBlank();
    for (const auto& tag : t.tags) {
      SCOPED_TRACE(tag.name);
      cur.addTag(tag.build(s));
      cur.setOrder(tag.name);
      EXPECT_TRUE(cur.goTop());
    }
    for (const auto& row : t.seed)
      for (const auto& [field, value] : row) EXPECT_TRUE(s.has(field)) << field;
  }
}

TEST(Catalogue, JournalKindTagOrdersNumbersByValue) {
  const TableSpec* denik = Catalogue::instance().find("denik");
  ASSERT_NE(denik, nullptr);
  db::Workspace ws;
  db::Table& t = ws.cursor("denik", denik->fields);
  for (const char* n : {"7", "12/2024", "A3", "100"}) {
    t.appendBlank();
    t.set("druhdok", "FD");
    t.set("cisdokl", n);
  }
  t.addTag(denik->tag("druhdok")->build(t.structure()));
  t.setOrder("druhdok");
  std::vector<std::string> order;
  t.scan([&](db::Table& r) { order.push_back(std::string(text::trimRight(r.text("cisdokl")))); });
  EXPECT_EQ(order, (std::vector<std::string>{"A3", "7", "12/2024", "100"}));
  EXPECT_TRUE(t.seek("FD  9000012"));
  EXPECT_EQ(std::string(text::trimRight(t.text("cisdokl"))), "12/2024");
}

}  // namespace
