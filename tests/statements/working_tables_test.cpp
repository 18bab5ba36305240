// The working line tables: opened for exclusive work, with their tags, and
// the period values the statements read.

#include "statements/working_tables.h"

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/tables.h"
#include "statement_firm.h"

using namespace obr;
using namespace obr::statements;
namespace fs = std::filesystem;

namespace {

// Exercises the opening and closing of the working tables against a real firm folder, then the
// period values on their own. The opening takes a handler that is called with the error and the
// alias when a table cannot be had: its answer true tries again, false gives up the whole set. The
// table tests share the session and folder of the fixture, while the period test needs only a set
// of shared values.
class WorkingTables : public ::testing::Test, public test::StatementFirm {};

TEST_F(WorkingTables, OpenExclusivelyUnbufferedWithTheirTagsAndHistoryOrders) {
  s.data().open(firm / "VROZ.dbf", kBalanceSheetAlias);  // an earlier opening of this session goes first
  ASSERT_TRUE(openWorkingTables(s, [](const db::DbError&, const std::string&) { return false; }));
  struct Case {
    const char* alias;
    std::vector<std::string> tags;
    const char* order;
    std::size_t lines;
  };
  // The two history tables start empty and have their single tag as the order; the two statement
  // tables come with their lines and no order set.
  const Case cases[] = {{kBalanceSheetAlias, {"cvypu", "cvyps"}, "", 143},
                        {kBalanceSheetHistoryAlias, {"irozvc"}, "irozvc", 0},
                        {kProfitAndLossAlias, {"zcvypu", "zcvyps"}, "", 56},
                        {kProfitAndLossHistoryAlias, {"iziskc"}, "iziskc", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alias);
    db::Table& t = s.data().get(c.alias);
    EXPECT_TRUE(t.exclusive());
    EXPECT_FALSE(t.buffered());
    for (const std::string& tag : c.tags) EXPECT_TRUE(t.hasTag(tag)) << tag;
    EXPECT_EQ(t.order(), text::upper(c.order));
    EXPECT_EQ(t.countVisible(), c.lines);
  }
  // A change is on disk at once.
  db::Table& sheet = s.data().get(kBalanceSheetAlias);
  // The change below needs a current row, so an empty table ends the test here.
  ASSERT_TRUE(sheet.goTop());
  sheet.set("cnetto", Decimal(12));
  closeWorkingTables(s);
  for (const Case& c : cases) EXPECT_FALSE(s.data().isOpen(c.alias));
  EXPECT_EQ(column(firm / "VROZ.dbf", "cnetto")[0], "12");
}

TEST_F(WorkingTables, ATableAnotherUserHoldsGoesToTheHandlerAndNothingStaysOpen) {
  // A workspace of its own stands for the other user; the pointer lets the second handler end it
  // in the middle of an opening.
  auto other = std::make_unique<db::Workspace>();
  other->open(firm / "VZZHIST.dbf", "vzzhist");
  std::vector<std::string> asked;
  // Given up: none of the four is open, also not those opened before.
  EXPECT_FALSE(openWorkingTables(s, [&](const db::DbError& e, const std::string& alias) {
    EXPECT_EQ(e.kind(), db::ErrorKind::InUse);
    asked.push_back(alias);
    return false;
  }));
  EXPECT_EQ(asked, std::vector<std::string>{kProfitAndLossHistoryAlias});
  for (const WorkingTable& w : workingTables()) EXPECT_FALSE(s.data().isOpen(w.alias)) << w.alias;

  // Tried again once the other user has let it go: all four.
  asked.clear();
  EXPECT_TRUE(openWorkingTables(s, [&](const db::DbError&, const std::string& alias) {
    asked.push_back(alias);
    // Destroying the workspace releases its hold on the table before true asks for another try.
    other.reset();
    return true;
  }));
  EXPECT_EQ(asked.size(), 1u);
  for (const WorkingTable& w : workingTables()) EXPECT_TRUE(s.data().isOpen(w.alias)) << w.alias;
}

TEST(StatementPeriod, TheYearsFollowTheFirstDayOfThePeriod) {
  struct Case {
    Date from, to;
    const char* year;
    const char* before;
  };
  // A period from 1 July 2024 to 30 June 2025 gives "2024" and "2023": the last day plays no part.
  // Empty dates give empty texts, not a year counted from zero.
  const Case cases[] = {{Date::ymd(2024, 7, 1), Date::ymd(2025, 6, 30), "2024", "2023"},
                        {Date::ymd(2025, 1, 1), Date::ymd(2025, 12, 31), "2025", "2024"},
                        {Date(), Date(), "", ""}};
  for (const Case& c : cases) {
    // Fresh values for each case, so that the empty period cannot pass or fail on years left by
    // the one before.
    SharedValues v;
    v.set("QUCOBDOD", c.from);
    v.set("QUCOBDDO", c.to);
    setStatementPeriod(v);
    EXPECT_EQ(v.date("datod"), c.from);
    EXPECT_EQ(v.date("datdo"), c.to);
    EXPECT_EQ(v.text("mrok"), c.year);
    EXPECT_EQ(v.text("mirok"), c.before);
  }
}

}  // namespace
