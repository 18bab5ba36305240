// The environment and the start values of the shared values.
#include "shell/environment.h"

#include <gtest/gtest.h>

#include "support/scripted_dialogs.h"

using namespace obr;
using namespace obr::shell;

namespace {

// Runs vornset on a session that knows just its qroot and checks what it sets: workspace options,
// rates with their captions, and the customer numbers. The results are read from the returned
// Environment, from the session's options and values, and from workspaceOptions().
TEST(Environment, VornsetSetsTheRatesTheirCaptionsAndTheCustomerNumbers) {
  test::ScriptedDialogs dialogs;
  db::WorkspaceOptions quick;
  // Starts from 100 ms, so the 25000 ms seen later can come from vornset alone.
  quick.lockTimeout = std::chrono::milliseconds(100);
  Session s({.dialogs = &dialogs, .data = quick});
  // Has to be set before vornset, which ends the caption with this path.
  s.values().set("qroot", std::string("/data/OBRATIN/U2_2024/"));
  Environment env = vornset(s);
  EXPECT_EQ(env.caption, "OBRATIN U2 24.0 - /data/OBRATIN/U2_2024/");
  EXPECT_EQ(env.screenWidth, 780);
  EXPECT_EQ(env.screenHeight, 540);
  EXPECT_EQ(s.data().options().lockTimeout, std::chrono::milliseconds(25000));
  EXPECT_TRUE(s.data().options().hideDeleted);
  EXPECT_EQ(workspaceOptions().lockTimeout, std::chrono::milliseconds(25000));
  EXPECT_TRUE(workspaceOptions().hideDeleted);
  EXPECT_EQ(s.values().text("verze"), "24.0");
  EXPECT_EQ(s.values().number("qsazba2"), Decimal(21));
  EXPECT_EQ(s.values().number("QSAZBA1"), Decimal(12));
  EXPECT_EQ(s.values().number("qsazban"), Decimal(99));
  EXPECT_EQ(s.values().number("qsazba0"), Decimal(0));
  // The label numbered 1 belongs to qsazba2 and the one numbered 2 to qsazba1.
  EXPECT_EQ(s.values().text("qprocdph1"), "21%");
  EXPECT_EQ(s.values().text("qprocdph2"), "12%");
  EXPECT_EQ(s.values().text("qnazsazbyz"), "Základní");
  EXPECT_EQ(s.values().text("qnazsazbys"), "Snížená");
  EXPECT_EQ(s.values().text("qnazsazbyn"), "2.snížená");
  EXPECT_EQ(s.values().text("qnazsazby0"), "Osvobozeno");
  EXPECT_EQ(s.values().text("formdph"), "99");

  const std::map<std::string, int> constants = {
      {"ivb", 14},    {"ipra", 45},     {"lomdar", 91}, {"vorn", 99},  {"zitar", 199}, {"telvac", 235},
      {"zuvek", 258}, {"kestap", 296},  {"dravoten", 316}, {"kruv", 368}, {"tarv", 620}, {"fesk", 98},
      {"hulmor", 16}, {"selmar", 660},  {"pirox", 102}, {"telvir", 337}, {"telvap", 235}, {"kuprevina", 436}};
  for (const auto& [name, n] : constants) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(s.values().get(name).isNumber());
    EXPECT_EQ(s.values().number(name), Decimal(n));
  }
  // The loop finds a missing or changed constant, the count one that was added.
  EXPECT_EQ(customerConstants().size(), constants.size());
}

}  // namespace
