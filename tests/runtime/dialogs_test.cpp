/*
 * Scripts the answers a user would give, then checks what the dialog helpers return, what they
 * leave in the session value odp, and which status and busy texts reach the dialog service.
 */
#include "runtime/dialogs.h"

#include <gtest/gtest.h>

#include "support/scripted_dialogs.h"

using namespace obr;

namespace {

TEST(Dialogs, AnswersGoIntoOdp) {
  test::ScriptedDialogs d;
  Session s({.dialogs = &d});
  const std::vector<std::string> ync{"Ano", "Ne", "Storno"};
  d.expect("Uložit?", Icon::Question, ync, "Ano", " ")
      .expect("Uložit?", Icon::Question, ync, "Ne")
      .expectClosed("Uložit?", Icon::Question, ync)
      .expect("Tisk nebo PDF?", Icon::Question, {"Tisk", "PDF", "Storno"}, "PDF")
      .expect("Tisk nebo PDF?", Icon::Question, {"Tisk", "PDF", "Storno"}, "Storno");
  EXPECT_EQ(anone(s, "Uložit?"), "A");
  EXPECT_EQ(anone1(s, "Uložit?"), "N");
  EXPECT_EQ(d.asked.back().defaultButton, 1);  // anone1 preselects No
  // The closed dialog, scripted third, comes back as a single space rather than an empty string.
  EXPECT_EQ(anone(s, "Uložit?"), " ");
  EXPECT_EQ(s.values().text("odp"), " ");
  EXPECT_EQ(DOTAZ(s, "Tisk nebo PDF?", "Tisk", "PDF"), "P");
  EXPECT_EQ(s.values().text("ODP"), "P");
  // Storno gives the same single space.
  EXPECT_EQ(DOTAZ(s, "Tisk nebo PDF?", "Tisk", "PDF"), " ");
}

TEST(Dialogs, ZpravaWaitsOnlyWhenAsked) {
  test::ScriptedDialogs d;
  Session s({.dialogs = &d});
  d.expect("Hotovo", Icon::Information, {"OK"}, "OK", "Informace, stiskněte OK ...");
  // An empty message must show nothing: statuses below holds just the last text.
  zprava(s, "");
  zprava(s, "Hotovo", true);
  zprava(s, "Ukládám");
  EXPECT_EQ(d.statuses, (std::vector<std::string>{"Ukládám"}));
  cekej(s, true);
  cekej(s, false);
  // Ending the wait sends an empty text.
  EXPECT_EQ(d.busyTexts, (std::vector<std::string>{"Čekej prosím .... ", ""}));
}

}  // namespace
