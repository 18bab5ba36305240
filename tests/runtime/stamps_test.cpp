// The change stamp: which fields a table gets, which table, and a table
// that is not open.

#include "runtime/stamps.h"

#include <gtest/gtest.h>

#include "support/scripted_dialogs.h"

using namespace obr;
using namespace obr::db;

namespace {

// Runs chgreclog on small cursors and reads back the login and time fields of the row it worked
// on. The fixture supplies what a stamp is made from: the shared value qloginjm and a fixed clock.
// The target is the table of the alias passed in, or the selected table when there is none. The
// dialog script shows which calls put up a message and which stay silent.
const std::string kInfo = "Informace, stiskněte OK ...";

struct StampsTest : ::testing::Test {
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 2, 29), 13, 14, 15)};
  // Declared after the clock and the dialogs because it is given their addresses; it is also
  // destroyed before them.
  Session s{{.clock = &clock, .dialogs = &dialogs}};
  StampsTest() { s.values().set("qloginjm", std::string("novak")); }
};

TEST_F(StampsTest, StampsTheFieldsTheTableHas) {
  struct Case {
    const char* name;
    std::vector<FieldDef> stampFields;
    Value login, time;  // what chglogin and chgtime hold afterwards (null: no such field)
  };
  const DateTime now = clock.now();
  const std::vector<Case> cases = {
      {"both", {{"chglogin", FieldType::Character, 10}, {"chgtime", FieldType::DateTime}}, Value("novak     "),
       Value(now)},
      {"login only", {{"chglogin", FieldType::Character, 10}}, Value("novak     "), Value()},
      {"date only", {{"chgtime", FieldType::Date}}, Value(), Value(now.date())},
      {"time as text", {{"chgtime", FieldType::Character, 19}}, Value(), Value("29.02.2024 13:14:15")},
      {"neither (as the invoice books)", {}, Value(), Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the alias odfa, so each one starts with no table open and builds the cursor
    // with its own fields.
    s.data().closeAll();
    std::vector<FieldDef> fields = {{"popis", FieldType::Character, 10}};
    fields.insert(fields.end(), c.stampFields.begin(), c.stampFields.end());
    Table& t = s.data().cursor("odfa", fields);
    t.appendBlank();
    t.set("popis", "první");
    t.appendBlank();
    t.set("popis", "druhá");
    s.data().cursor("jina", {{"x", FieldType::Numeric, 1}});  // selected, not stamped
    // Appending left row 2 current, so this makes row 1 the one to be stamped.
    t.goTop();

    // The alias matches in upper case too, and the result is true even when the table has neither
    // field.
    EXPECT_TRUE(chgreclog(s, "ODFA"));
    const Structure& st = t.structure();
    EXPECT_EQ(st.has("chglogin") ? t.get("chglogin") : Value(), c.login);
    EXPECT_EQ(st.has("chgtime") ? t.get("chgtime") : Value(), c.time);
    // Only the current row.
    ASSERT_TRUE(t.skip(1));
    if (st.has("chglogin")) {
      EXPECT_NE(t.get("chglogin"), c.login);
    }
    if (st.has("chgtime")) {
      EXPECT_NE(t.get("chgtime"), c.time);
    }
  }
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(StampsTest, WithoutAliasTheSelectedTable) {
  Table& t = s.data().cursor("denik", {{"chglogin", FieldType::Character, 8}});
  Table& other = s.data().cursor("bloky", {{"chglogin", FieldType::Character, 8}});
  t.appendBlank();
  other.appendBlank();
  // Creating bloky last had left it selected; with both tables open, only the selection decides
  // which one is stamped.
  s.data().select("denik");
  EXPECT_TRUE(chgreclog(s));
  EXPECT_EQ(t.text("chglogin"), "novak   ");
  EXPECT_EQ(other.text("chglogin"), "        ");
}

TEST_F(StampsTest, NothingToStamp) {
  Table& t = s.data().cursor("denik", {{"chglogin", FieldType::Character, 8}});
  // An open table without rows gives false and no message; nothing has been scripted yet at this
  // point.
  EXPECT_FALSE(chgreclog(s, "denik"));  // no row
  EXPECT_FALSE(t.hasChanges());

  // The second text has two blanks in a row because the empty alias stands between them.
  dialogs.expect("Mnproc - Chgreclog - Tabulka dofa není otevřená!", Icon::Information, {"OK"}, "OK", kInfo)
      .expect("Mnproc - Chgreclog - Tabulka  není otevřená!", Icon::Information, {"OK"}, "OK", kInfo);
  EXPECT_FALSE(chgreclog(s, "dofa"));
  s.data().select("");
  EXPECT_FALSE(chgreclog(s));
}

}  // namespace
