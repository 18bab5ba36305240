// What administrators may do to users, and that nobody else may.
#include "shell/administration.h"

#include "installation_fixture.h"
#include "shell/login.h"
#include "shell/personal_data.h"
#include "support/child_process.h"
#include "support/files_holding.h"

using namespace obr;
using namespace obr::shell;

namespace {

// Checks who may manage users and what such changes leave behind in the installation's files. The
// fixture creates spravce as first administrator and ucetni as an ordinary user. A test then names
// the acting login through as(), because the functions take a session and judge the caller by it.
// They answer with an empty text on success and a message on refusal. Outcomes are read back
// through the user table, checkLogin, other sessions and a search of the files for a password
// hash.
class AdministrationTest : public test::InstallationTest {
 protected:
  void SetUp() override {
    users = std::make_unique<UserTable>(s(), settings);
    // A failed ASSERT in SetUp keeps the test body from running, so the tests may count on both
    // users being there.
    ASSERT_EQ(createFirstAdministrator(*users, settings, root, "spravce", "tajneheslo1", ""), "");
    // The second digit of the rights text is the level for U2: "02000" is read back below as
    // rights.of("U2") == 2.
    ASSERT_EQ(users->add({"ucetni", "heslo-ucetni", parseRights("02000").value(), ""}), "");
  }
  // Sets the login name without a password check. The name is matched regardless of case: tests
  // below act as SPRAVCE while spravce is what was stored.
  void as(const char* login) { s().values().set("qloginjm", login); }
  std::unique_ptr<UserTable> users;
};

TEST_F(AdministrationTest, OnlyAListedLoginMayManageUsers) {
  as("ucetni");
  EXPECT_FALSE(isAdministrator(s()));
  // Level 3 differs from the 2 that ucetni holds for U2, so a change wrongly let through would
  // show when the rights are read back.
  const Rights full = Rights::all(3);
  EXPECT_EQ(addUser(s(), *users, {"novy", "heslo-noveho", full, ""}), kNotAdministrator);
  EXPECT_EQ(setUserRights(s(), *users, "ucetni", full), kNotAdministrator);
  EXPECT_EQ(resetPassword(s(), *users, "spravce", "prevzate-heslo"), kNotAdministrator);
  EXPECT_EQ(setAdministrator(s(), *users, "ucetni", true), kNotAdministrator);
  EXPECT_EQ(removeUser(s(), *users, "spravce"), kNotAdministrator);
  // A shared value claiming otherwise changes nothing.
  s().values().set("QSPRAVCI", "ucetni");
  EXPECT_EQ(setUserRights(s(), *users, "ucetni", full), kNotAdministrator);
  // The refusal text alone would not prove that nothing was written, so the table and the old
  // password of spravce are checked as well.
  EXPECT_FALSE(users->find("novy"));
  EXPECT_EQ(users->find("ucetni")->rights.of("U2"), 2);
  EXPECT_EQ(checkLogin(*users, "spravce", "tajneheslo1").status, LoginStatus::Accepted);
}

TEST_F(AdministrationTest, AnAdministratorAddsUsersSetsRightsAndResetsPasswords) {
  as("SPRAVCE");
  ASSERT_TRUE(isAdministrator(s()));
  ASSERT_EQ(addUser(s(), *users, {"novy", "heslo-noveho", parseRights("01000").value(), ""}), "");
  EXPECT_EQ(checkLogin(*users, "novy", "heslo-noveho").status, LoginStatus::Accepted);

  ASSERT_EQ(setUserRights(s(), *users, "novy", parseRights("00000").value()), "");
  // NoRight, not Refused: the password still matches, but all five rights are zero. A wrong
  // password gives Refused, as the replaced one does below.
  EXPECT_EQ(checkLogin(*users, "novy", "heslo-noveho").status, LoginStatus::NoRight);

  ASSERT_EQ(setUserRights(s(), *users, "ucetni", parseRights("03000").value()), "");
  ASSERT_EQ(resetPassword(s(), *users, "ucetni", "nove-heslo-1"), "");
  EXPECT_EQ(checkLogin(*users, "ucetni", "heslo-ucetni").status, LoginStatus::Refused);
  LoginResult r = checkLogin(*users, "ucetni", "nove-heslo-1");
  ASSERT_EQ(r.status, LoginStatus::Accepted);
  EXPECT_EQ(r.user.rights.of("U2"), 3);

  // An unknown login and a password of six characters are turned down with a message of their own.
  EXPECT_NE(setUserRights(s(), *users, "nikdo", Rights::all(1)), "");
  EXPECT_NE(resetPassword(s(), *users, "ucetni", "kratke"), "");
}

TEST_F(AdministrationTest, AReplacedPasswordsHashStaysInNoFileOfTheInstallation) {
  as("SPRAVCE");
  // The user's row changed in place since it was made, as other openings learn of it.
  ASSERT_EQ(setUserRights(s(), *users, "ucetni", parseRights("03000").value()), "");
  // Copied before the reset, since afterwards the table no longer gives the old hash to search
  // for.
  const std::string former = users->find("ucetni")->passwordHash;
  // The hash has to be found before the reset. Otherwise the empty result afterwards would also
  // come from a search that looks in the wrong place.
  ASSERT_FALSE(test::filesHolding(root, former).empty());
  ASSERT_EQ(resetPassword(s(), *users, "ucetni", "nove-heslo-1"), "");
  EXPECT_EQ(test::filesHolding(root, former), std::vector<std::string>{});
  EXPECT_EQ(checkLogin(*users, "ucetni", "nove-heslo-1").status, LoginStatus::Accepted);
}

// A user whose row lies across a 4 KiB page boundary (rewritten under the
// rollback journal) or inside a page: the former password's hash is in no
// file once the reset is stored, the program going on or killed right after.
TEST_F(AdministrationTest, AReplacedHashStaysInNoFileWhereverTheRowLiesAndHoweverTheProgramEnds) {
  as("SPRAVCE");
  const std::filesystem::path file = data::tableFile(*data::Catalogue::instance().find("tag1"), root);
  // Opens the file in a workspace of its own on each call, so the count is taken from the file as
  // it stands after the latest rows were added.
  auto count = [&] {
    db::Workspace ws;
    return static_cast<std::int64_t>(ws.open(file, "t").recordCount());
  };
  // Numbers the filler rows and the tested users alike, so no name comes up twice in the four
  // rounds, which share one growing table.
  int n = 0;
  // Four rounds: the row inside a page or across two, and the reset made by this process or by a
  // child.
  for (const bool across : {false, true})
    for (const bool killed : {false, true}) {
      SCOPED_TRACE(std::string(across ? "across pages" : "inside a page") + (killed ? ", killed after the commit" : ""));
      // Rows of other users before it, until its row lies as wanted.
      while (test::recordAcrossPages(file, count() + 1) != across)
        addRow("tag1", {{"jmeno", db::Value("vypln" + std::to_string(++n))}});
      // The loop above stopped because record count() + 1 lies as wanted. The user has to be added
      // next, with no row in between, to get that place.
      const std::string login = "uzivatel" + std::to_string(++n);
      ASSERT_EQ(users->add({login, "heslo-" + login, parseRights("01000").value(), ""}), "");
      // The row changed in place since, as other openings learn of it.
      ASSERT_EQ(setUserRights(s(), *users, login, parseRights("02000").value()), "");
      const std::string former = users->find(login)->passwordHash;
      ASSERT_FALSE(test::filesHolding(dir.path(), former).empty());
      // One step for both ways of ending, true when resetPassword returned no message.
      auto step = [&] { return resetPassword(s(), *users, login, "nove-heslo-" + login).empty(); };
      if (killed) {
        // The reset runs in another process, whose exit code 0 tells that it was stored. Nothing
        // the child holds in memory reaches this process, so the checks below rest on the files.
        // The wait is limited to 60 seconds.
        test::ChildProcess child([&] { return step() ? 0 : 1; });
        const std::optional<int> status = child.wait(std::chrono::seconds(60));
        ASSERT_TRUE(test::ChildProcess::exitedWith(status, 0)) << test::ChildProcess::describe(status);
      } else {
        ASSERT_TRUE(step());
      }
      EXPECT_EQ(test::filesHolding(dir.path(), former), std::vector<std::string>{});
      // A new session and user table read the password as a program started later would, which
      // shows that the erased hash did not take the new password with it.
      const std::unique_ptr<Session> program = makeSession();
      UserTable again(*program, settings);
      EXPECT_EQ(checkLogin(again, login, "nove-heslo-" + login).status, LoginStatus::Accepted);
    }
}

TEST_F(AdministrationTest, TheAdministratorsListNeverEmptiesAndFollowsTheFile) {
  as("spravce");
  EXPECT_NE(removeUser(s(), *users, "spravce"), "");          // oneself
  EXPECT_NE(setAdministrator(s(), *users, "spravce", false), "");  // the last one
  ASSERT_EQ(setAdministrator(s(), *users, "ucetni", true), "");
  // The new administrator is put at the end of the comma-separated list, and the shared value of
  // the acting session follows at once.
  EXPECT_EQ(s().values().text("QSPRAVCI"), "spravce,ucetni");

  // The accountant, now an administrator in another program, takes the
  // first administrator off the list; this program's rights go at once.
  auto other = makeSession();
  // The second session acts as ucetni, who can take spravce off because the list still holds one
  // name afterwards.
  other->values().set("qloginjm", "ucetni");
  UserTable otherUsers(*other, settings);
  ASSERT_EQ(setAdministrator(*other, otherUsers, "spravce", false), "");
  // Nothing was set in this session since, so the answer has to come from the stored list and not
  // from what the session knew before.
  EXPECT_FALSE(isAdministrator(s()));
  EXPECT_EQ(addUser(s(), *users, {"novy", "heslo-noveho", Rights::all(1), ""}), kNotAdministrator);

  // Works here although removing spravce failed above: the acting user is now somebody else and
  // spravce is no longer on the list.
  ASSERT_EQ(removeUser(*other, otherUsers, "spravce"), "");
  EXPECT_FALSE(users->find("spravce"));
}

// A user may save a record under the own login, an administrator under another's as well. The
// second save for ucetni replaces the first, which the changed position shows, and the record is
// found by a login in capitals. For spravce nothing is found, as the refused save left no record.
TEST_F(AdministrationTest, PersonalDataAreTheUsersOwnOrAnAdministratorsToChange) {
  as("ucetni");
  EXPECT_EQ(savePersonalData(s(), {"ucetni", "Jana Nováková", "účetní", "777 123 456", "jana@firma.cz"}), "");
  EXPECT_EQ(savePersonalData(s(), {"spravce", "Podvodník", "", "", ""}), kNotAdministrator);
  as("spravce");
  EXPECT_EQ(savePersonalData(s(), {"ucetni", "Jana Nováková", "hlavní účetní", "777 123 456", "jana@firma.cz"}), "");
  std::optional<PersonalData> p = personalData(s(), "UCETNI");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->fullName, "Jana Nováková");
  EXPECT_EQ(p->position, "hlavní účetní");
  EXPECT_EQ(p->mail, "jana@firma.cz");
  EXPECT_FALSE(personalData(s(), "spravce"));
}

}  // namespace
