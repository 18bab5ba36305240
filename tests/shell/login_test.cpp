// Logins against the users table: who gets in, the one message for a wrong
// name or password, the right for the task, the first administrator, and
// what the table keeps on disk.
#include "shell/login.h"

#include "installation_fixture.h"
#include "shell/installation_tables.h"
#include "shell/password.h"
#include "support/dbf_exercise.h"

using namespace obr;
using namespace obr::shell;

namespace {

Rights rightsOf(const char* digits) { return parseRights(digits).value(); }

class LoginTest : public test::InstallationTest {
 protected:
  void SetUp() override {
    users = std::make_unique<UserTable>(s(), settings);
    ASSERT_EQ(createFirstAdministrator(*users, settings, root, "spravce", "tajneheslo1", "karel"), "");
    ASSERT_EQ(users->add({"ucetni", "heslo-ucetni", rightsOf("02000"), "jana"}), "");
    ASSERT_EQ(users->add({"mzdova", "heslo-mzdove", rightsOf("30000"), "eva"}), "");
  }
  // A field of a user's row as stored, written by another opening.
  void overwrite(const std::string& login, const std::string& field, const std::string& value) {
    db::Workspace ws;
    db::Table& t = ws.open(rootTableFile(s(), "TAG1"), "t");
    ASSERT_TRUE(t.locate([&](const db::Row& r) { return std::string(text::trim(r.get("jmeno").text())) == login; }));
    t.set(field, value);
    ASSERT_TRUE(t.commit());
  }
  std::string stored(const std::string& login, const std::string& field) {
    db::Workspace ws;
    db::Table& t = ws.open(rootTableFile(s(), "TAG1"), "t");
    EXPECT_TRUE(t.locate([&](const db::Row& r) { return std::string(text::trim(r.get("jmeno").text())) == login; }));
    return std::string(text::trimRight(t.text(field)));
  }
  std::unique_ptr<UserTable> users;
};

TEST_F(LoginTest, WhoGetsIn) {
  struct Case {
    const char* login;
    const char* password;
    LoginStatus status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"spravce", "tajneheslo1", LoginStatus::Accepted, ""},
      {" SPRAVCE ", "tajneheslo1", LoginStatus::Accepted, ""},  // letter case and blanks of the name do not count
      {"ucetni", "heslo-ucetni", LoginStatus::Accepted, ""},
      {"spravce", "tajneheslo2", LoginStatus::Refused, kLoginRefused},
      {"spravce", "TAJNEHESLO1", LoginStatus::Refused, kLoginRefused},  // the password's case does
      {"spravce", "", LoginStatus::Refused, kLoginRefused},
      {"neznamy", "tajneheslo1", LoginStatus::Refused, kLoginRefused},  // same message as a wrong password
      {"", "", LoginStatus::Refused, kLoginRefused},
      {"ucetni", "tajneheslo1", LoginStatus::Refused, kLoginRefused},  // another user's password
      {"mzdova", "heslo-mzdove", LoginStatus::NoRight, kNoRightForTask},  // right 0 for U2
      {"mzdova", "spatne", LoginStatus::Refused, kLoginRefused},       // no hint that the name exists
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.login) + " / " + c.password);
    LoginResult r = checkLogin(*users, c.login, c.password);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.message, c.message);
  }
  // The payroll user does get into payroll.
  EXPECT_EQ(checkLogin(*users, "mzdova", "heslo-mzdove", "MZ").status, LoginStatus::Accepted);
}

TEST_F(LoginTest, AnAcceptedLoginSetsTheLoginAndTheRightsPerTask) {
  LoginResult r = checkLogin(*users, "ucetni", "heslo-ucetni");
  ASSERT_EQ(r.status, LoginStatus::Accepted);
  applyLogin(s(), r.user);
  EXPECT_EQ(s().values().get("qloginjm"), db::Value("ucetni"));
  EXPECT_EQ(s().values().get("qprmz"), db::Value(0));
  EXPECT_EQ(s().values().get("qpru2"), db::Value(2));
  EXPECT_EQ(s().values().get("qpruc"), db::Value(0));
  EXPECT_EQ(s().values().get("qprsr"), db::Value(0));
  EXPECT_EQ(s().values().get("qprop"), db::Value(0));
  EXPECT_EQ(s().right(), 2);
}

TEST_F(LoginTest, TheTableHoldsNoPasswordAndNoRightsInTheClear) {
  const std::string bytes = test::readFile(rootTableFile(s(), "TAG1"));
  ASSERT_FALSE(bytes.empty());
  for (const char* secret : {"tajneheslo1", "heslo-ucetni", "heslo-mzdove"})
    EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
  EXPECT_EQ(stored("spravce", "heslo").rfind("$argon2id$", 0), 0u);
  // Salted: two users with one password get different hashes.
  ASSERT_EQ(users->add({"druhy", "tajneheslo1", rightsOf("01000"), ""}), "");
  EXPECT_NE(stored("druhy", "heslo"), stored("spravce", "heslo"));
  EXPECT_NE(stored("spravce", "prava"), "33333");
}

TEST_F(LoginTest, ARowChangedOutsideTheProgramLetsNobodyIn) {
  // The payroll user's hash copied into the administrator's row: the
  // payroll password must not open the administrator's login.
  overwrite("spravce", "heslo", stored("mzdova", "heslo"));
  EXPECT_EQ(checkLogin(*users, "spravce", "heslo-mzdove").status, LoginStatus::Refused);
  EXPECT_EQ(checkLogin(*users, "spravce", "tajneheslo1").status, LoginStatus::Refused);
  // The administrator's rights copied into the accountant's row.
  overwrite("ucetni", "prava", stored("spravce", "prava"));
  LoginResult r = checkLogin(*users, "ucetni", "heslo-ucetni");
  EXPECT_EQ(r.status, LoginStatus::Refused);
  EXPECT_EQ(r.message, kLoginRefused);
}

TEST_F(LoginTest, TheFirstAdministratorIsMadeOnlyOnceAndListed) {
  EXPECT_TRUE(listed(settings.administrators, "spravce"));
  SettingsResult onDisk = loadSettings(root);
  ASSERT_TRUE(onDisk.ok);
  EXPECT_TRUE(listed(onDisk.settings.administrators, "SPRAVCE"));
  std::optional<UserRecord> admin = users->find("spravce");
  ASSERT_TRUE(admin);
  EXPECT_EQ(admin->rights, Rights::all(3));
  EXPECT_EQ(admin->osUser, "karel");
  EXPECT_NE(createFirstAdministrator(*users, settings, root, "vetrelec", "jineheslo12", ""), "");
  EXPECT_FALSE(users->find("vetrelec"));
  EXPECT_FALSE(listed(settings.administrators, "vetrelec"));
}

TEST_F(LoginTest, NewUsersAreChecked) {
  const std::vector<std::pair<NewUser, bool>> cases = {
      {{"kratke", "1234567", rightsOf("01000"), ""}, false},  // password too short
      {{"", "dost-dlouhe", rightsOf("01000"), ""}, false},
      {{"a,b", "dost-dlouhe", rightsOf("01000"), ""}, false},
      {{"prilis-dlouhe-jmeno", "dost-dlouhe", rightsOf("01000"), ""}, false},
      {{"UCETNI", "dost-dlouhe", rightsOf("01000"), ""}, false},  // exists, whatever the case
      {{"novak", "dost-dlouhe", rightsOf("01230"), "novak"}, true},
  };
  for (const auto& [user, ok] : cases) {
    SCOPED_TRACE(user.login + " / " + user.password);
    EXPECT_EQ(users->add(user).empty(), ok);
  }
  EXPECT_EQ(users->find("novak")->rights, rightsOf("01230"));
}

TEST(Rights, TextAndTasks) {
  EXPECT_EQ(rightsText(Rights::all(2)), "22222");
  Rights r = parseRights("30120").value();
  EXPECT_EQ(r.of("MZ"), 3);
  EXPECT_EQ(r.of("u2"), 0);
  EXPECT_EQ(r.of("UC"), 1);
  EXPECT_EQ(r.of("SR"), 2);
  EXPECT_EQ(r.of("OP"), 0);
  EXPECT_EQ(r.of("XX"), 0);
  for (const char* bad : {"", "3333", "333333", "33343", "3a333"}) EXPECT_FALSE(parseRights(bad)) << bad;
  EXPECT_EQ(rightValueName("U2"), "qpru2");
}

TEST(Password, HashesVerifyOnlyTheirOwnPassword) {
  std::optional<std::string> h = hashPassword("Příliš žluťoučký");
  ASSERT_TRUE(h);
  EXPECT_TRUE(verifyPassword(*h, "Příliš žluťoučký"));
  EXPECT_FALSE(verifyPassword(*h, "Příliš žluťoučky"));
  EXPECT_FALSE(verifyPassword("", ""));
  EXPECT_FALSE(verifyPassword("tajneheslo1", "tajneheslo1"));  // a stored plain password never verifies
  EXPECT_FALSE(needsRehash(*h));
}

}  // namespace
