/*
 * Drives the launcher u2vyodm1 through a scripted screen host: a test first scripts the screens it
 * expects, then opens the launcher, and the scripts click its buttons and check what follows.
 * Covered are the title and buttons, the way into the VAT check, the day table built from the
 * period, and the findings list u2txtch shared by two sessions in one firm folder. Scripts have to
 * be set before the call that opens their screen.
 */
#include "checks/screens/launcher.h"

#include <gtest/gtest.h>

#include <QDialog>

#include "check_screen_fixture.h"
#include "checks/screens/vat_check.h"
#include "data/tables.h"
#include "runtime/screens/buttons.h"

namespace obr::checks::ui {
namespace {

class Launcher : public test::CheckScreens {
 protected:
  Launcher() {
    // The period's end for the tests here; the one on the day table adds different starts to it.
    firm.s.values().set("Qucobddo", Date::ymd(2024, 12, 31));
    // Closed so that the launcher has to open the list itself.
    firm.s.data().close("u2txtch");
  }

  // The day screen, left at once: the day table is open exclusively, its
  // last row current.
  void leaveDayScreen() {
    host.script(screen::kReceivableDays, [this](obr::ui::formular& f) {
      db::Table& kosaldo = firm.s.data().get("kosaldo");
      EXPECT_TRUE(kosaldo.exclusive());
      days.push_back(kosaldo.recordCount());
      f.release();
    });
  }

  CheckLinks links;
  // Row counts of kosaldo, one for each visit to the day screen, in the order of the runs.
  std::vector<std::uint32_t> days;
};

TEST_F(Launcher, CaptionButtonsAndTheVatCheck) {
  firm.add("u2txtch", {{{"popis1", "nález minulé kontroly"}}});
  // Adding a row leaves the table open, so it is closed a second time.
  firm.s.data().close("u2txtch");
  host.script("u2vyodm1", [&](obr::ui::formular& f) {
    auto& launcher = dynamic_cast<u2vyodm1&>(f);
    EXPECT_EQ(launcher.windowTitle().toStdString(), "KONTROLY DAT 24");
    for (const char* name : {"cmd311", "cmd311Datum", "cmd321", "cmd321Datum", "cmdVynosy", "cmdNaklady"})
      EXPECT_TRUE(launcher.command(name)->isEnabled()) << name;
    // isVisibleTo() asks whether the button would show if the launcher did, so the answer does not
    // depend on the launcher being on screen.
    for (const char* name : {"cmdDos", "cmdSpec", "cmdVynosyZak", "cmdCash", "cmdPrevodZav", "cmdPrevodPoh"}) {
      EXPECT_FALSE(launcher.command(name)->isEnabled()) << name;
      EXPECT_FALSE(launcher.command(name)->isVisibleTo(&launcher)) << name;
    }
    click(launcher.command("cmdDph"));
    EXPECT_TRUE(launcher.released());
  });
  host.script("u2pordph", [&](obr::ui::formular& f) {
    db::Table& t = firm.s.data().get("u2txtch");
    EXPECT_EQ(firm.s.data().selected(), &t);
    // The finding of the earlier check is out of sight before the VAT check has run.
    EXPECT_EQ(t.countVisible(), 0u);
    dynamic_cast<u2pordph&>(f).endButton()->click();
  });
  EXPECT_EQ(open_u2vyodm1(firm.s, host, links), QDialog::Accepted);
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2vyodm1", "u2pordph"}));
  EXPECT_TRUE(host.leftOpen.empty());
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(Launcher, DayTableOfThePeriod) {
  const Date none;
  // From 1 January to 31 December 2024 the table gets 366 rows, both ends and the leap day
  // counted. A start within a month, or none, gives no rows.
  for (const Date& start : {Date::ymd(2024, 1, 1), Date::ymd(2024, 1, 15), none}) {
    firm.s.values().set("Qucobdod", start);
    host.script("u2vyodm1", [&](obr::ui::formular& f) { click(dynamic_cast<u2vyodm1&>(f).command("cmd311Datum")); });
    leaveDayScreen();
    open_u2vyodm1(firm.s, host, links);
    // Closed again once the day screen returned.
    EXPECT_FALSE(firm.s.data().isOpen("kosaldo"));
  }
  // The day screen opens over an empty table too.
  EXPECT_EQ(days, (std::vector<std::uint32_t>{366, 0, 0}));
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(Launcher, ASecondUsersCheckEmptiesTheFindingsOfTheFirst) {
  // The first user's findings, listed.
  firm.add("u2txtch", {{{"popis1", "Nesouhlasí saldo v odfa"}}, {{"popis1", "Nesouhlasí saldo v DOFA"}}});
  db::Table& listed = firm.s.data().get("u2txtch");
  // Without two visible rows here, the zero at the end would prove nothing.
  ASSERT_EQ(listed.countVisible(), 2u);
  // The second user's launcher in the same firm folder.
  test::ScriptedDialogs dialogs;
  // The session keeps a pointer to the dialogs, so they are declared first and destroyed after it.
  Session other({.clock = &firm.clock, .dialogs = &dialogs});
  other.values().set("qroot", firm.dir.path().string());
  other.values().set("qdirfir", std::string());
  obr::ui::ScriptedScreenHost otherHost;
  u2vyodm1 launcher(other, otherHost, links);
  launcher.emptyFindings();
  EXPECT_EQ(other.data().get("u2txtch").countVisible(), 0u);
  // The first session sees the other's change once it has reread the table.
  listed.refresh();
  EXPECT_EQ(listed.countVisible(), 0u);
}

TEST_F(Launcher, TheHiddenCopyForTheMsDosEditionOpensTheCopyAndClosesTheLauncher) {
  int copies = 0;
  links.add(screen::kDosCopy, [&](Session&, obr::ui::ScreenHost&) {
    ++copies;
    return int(QDialog::Accepted);
  });
  host.script("u2vyodm1", [&](obr::ui::formular& f) {
    // A disabled button ignores click(), so the signal is emitted directly to reach the action.
    QPushButton* dos = dynamic_cast<u2vyodm1&>(f).command("cmdDos");
    EXPECT_FALSE(dos->isEnabled());
    EXPECT_FALSE(dos->isVisibleTo(&f));
    // Nothing a user can reach starts it; its action is there all the same.
    emit dos->clicked();
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(f.released());
  });
  EXPECT_EQ(open_u2vyodm1(firm.s, host, links), QDialog::Accepted);
  EXPECT_TRUE(host.leftOpen.empty());
}

}  // namespace
}  // namespace obr::checks::ui
