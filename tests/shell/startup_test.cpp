// The start of the program on an installation, as the screens drive it.
#include "shell/startup.h"

#include "installation_fixture.h"
#include "shell/firms.h"
#include "shell/installation_tables.h"
#include "shell/login.h"

using namespace obr;
using namespace obr::shell;

namespace {

// Each test gets its own fixture object, and the tests follow the order a start needs: beginStart
// prepares the root and fills the StartState, a user is created or looked up, finishStart takes
// that same state with the user, and shutdown ends the run.
class StartupTest : public test::InstallationTest {
 protected:
  // A fresh root, as a new installation has it: no tables, no settings.
  StartupTest() {
    // The base fixture is constructed first, so whatever it left under root is gone before the
    // test body runs.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
};

TEST_F(StartupTest, AFreshInstallationAsksForItsFirstAdministratorThenNeedsAFirm) {
  StartState st = beginStart(s(), root);
  ASSERT_TRUE(st.ok) << st.message;
  EXPECT_TRUE(st.needsFirstAdministrator);
  EXPECT_EQ(st.proposedLogin, osUserName());
  EXPECT_FALSE(st.loggedUser);
  EXPECT_TRUE(std::filesystem::exists(settingsFile(root)));
  EXPECT_TRUE(rootTableExists(s(), "TAG1"));
  EXPECT_EQ(s().values().text("verze"), "24.0");
  EXPECT_EQ(s().values().text("qroot"), root.string() + "/");
  EXPECT_EQ(s().values().text("qmutace"), "C");
  EXPECT_TRUE(s().values().exists("qmain"));
  ASSERT_TRUE(st.trace);
  EXPECT_EQ(tracedRuns(s()).size(), 1u);

  UserTable users(s(), st.settings);
  // An empty string means success here; any other text is the reason for refusal.
  ASSERT_EQ(createFirstAdministrator(users, st.settings, root, "spravce", "tajneheslo1", st.proposedLogin), "");
  LoginResult login = checkLogin(users, "spravce", "tajneheslo1");
  ASSERT_EQ(login.status, LoginStatus::Accepted);

  // The login is already accepted, so only the lack of a firm stops this call. The same state is
  // passed again below, so a failed finish must leave it usable.
  FinishResult noFirm = finishStart(s(), st, login.user);
  EXPECT_FALSE(noFirm.ok);
  EXPECT_EQ(noFirm.message, kNoFirms);

  makeFirmFolder("P1");
  addRow("U2USER", {{"qdirfir", "P1"}, {"qfirma", "Alfa"}, {"qico", "12345678"}});
  FinishResult done = finishStart(s(), st, login.user);
  ASSERT_TRUE(done.ok) << done.message;
  EXPECT_EQ(s().values().text("qloginjm"), "spravce");
  EXPECT_EQ(s().right(), 3);
  EXPECT_EQ(text::trim(s().values().text("qdirfir")), "P1");
  EXPECT_TRUE(s().data().isOpen("ZAKAZ"));
  EXPECT_NE(s().values().findArray("yxm"), nullptr);
  std::vector<TracedRun> runs = tracedRuns(s());
  // Still one run, as after beginStart: finishing fills in the login and firm of the existing
  // trace instead of adding a second.
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].login, "spravce");
  EXPECT_EQ(runs[0].firmFolder, "P1");

  shutdown(s(), st);
  EXPECT_TRUE(s().data().aliases().empty());
  EXPECT_EQ(s().firmFolder(), s().root());
  // A second session looks for the trace, because the first has just been shut down.
  auto other = makeSession();
  EXPECT_TRUE(tracedRuns(*other).empty());
}

TEST_F(StartupTest, AUserWithoutTheRightForTheTaskIsNotLetIn) {
  StartState st = beginStart(s(), root);
  ASSERT_TRUE(st.ok) << st.message;
  UserTable users(s(), st.settings);
  ASSERT_EQ(createFirstAdministrator(users, st.settings, root, "spravce", "tajneheslo1", ""), "");
  ASSERT_EQ(users.add({"mzdova", "heslo-mzdove", parseRights("30000").value(), ""}), "");
  FinishResult r = finishStart(s(), st, *users.find("mzdova"));
  // No firm exists here either, so the message also shows that the missing right is reported ahead
  // of the missing firm.
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, kNoRightForTask);
  EXPECT_FALSE(s().values().exists("qloginjm"));
  shutdown(s(), st);
}

TEST_F(StartupTest, AFolderWhoseNameDoesNotEndInTheYearIsNoInstallation) {
  // The folder exists, so its name alone is the cause of the refusal.
  std::filesystem::create_directories(dir / "obratin");
  StartState st = beginStart(s(), dir / "obratin");
  EXPECT_FALSE(st.ok);
  EXPECT_NE(st.message, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "obratin" / "TAG1.dbf"));
}

}  // namespace
