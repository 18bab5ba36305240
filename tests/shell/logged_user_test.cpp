// Automatic login from the name another task left in shared memory: taken
// only from this account's own object and only for a user tied to it.
#include "shell/logged_user.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include "installation_fixture.h"
#include "shell/login.h"

using namespace obr;
using namespace obr::shell;

namespace {

// Passes a user name through a shared memory object and checks when it leads to a login. The users
// table holds one user tied to the running account, one tied to another account and one tied to
// none, so a name alone is not enough. The object must also belong to this account and be closed
// to everybody else. The tests share the object's name through the fixture, which removes the
// object after each of them.
class LoggedUserTest : public test::InstallationTest {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart, and the counter keeps tests within one process
    // apart.
    static std::atomic<int> n{0};
    memory = "obratin-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++);
    me = osUserName();
    ASSERT_FALSE(me.empty());
    users = std::make_unique<UserTable>(s(), settings);
    ASSERT_EQ(users->add({"ucetni", "heslo-ucetni", parseRights("02000").value(), me}), "");
    ASSERT_EQ(users->add({"cizi", "heslo-cizi-1", parseRights("03000").value(), me + "-jiny"}), "");
    ASSERT_EQ(users->add({"bezuctu", "heslo-bez-1", parseRights("03000").value(), ""}), "");
  }
  // A shared memory object outlives the process that made it, so it has to be removed explicitly.
  void TearDown() override { removeLoggedUser(memory); }

  std::string memory;
  std::string me;
  std::unique_ptr<UserTable> users;
};

TEST_F(LoggedUserTest, ANameOfThisAccountsUserLogsIn) {
  ASSERT_TRUE(writeLoggedUser("UCETNI", memory));
  struct stat st {};
  int fd = ::shm_open(("/" + memory).c_str(), O_RDONLY, 0);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::fstat(fd, &st), 0);
  ::close(fd);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, ::geteuid());

  EXPECT_EQ(readLoggedUser(memory), "UCETNI");
  std::optional<UserRecord> u = autoLoginUser(*users, me, memory);
  ASSERT_TRUE(u);
  // The memory gives the name as written, UCETNI, while the login comes from the users table in
  // its stored spelling.
  EXPECT_EQ(u->login, "ucetni");
}

TEST_F(LoggedUserTest, WhatDoesNotLogIn) {
  struct Case {
    const char* what;
    const char* name;     // written into the memory; null: nothing written
    std::string osUser;   // the account this program runs under
    OwnerOf owner;        // replaces fstat when set
  };
  const uid_t self = ::geteuid();
  // Each case departs from the successful login in one respect. An empty owner function leaves the
  // real check in place; the others report a foreign owner, a mode of 0622, or nothing.
  const std::vector<Case> cases = {
      {"no object", nullptr, me, {}},
      {"a name not in the users table", "neznamy", me, {}},
      {"a user tied to another account", "cizi", me, {}},
      {"a user tied to no account", "bezuctu", me, {}},
      {"this program under another account", "ucetni", me + "-jiny", {}},
      {"an object of another account",
       "ucetni",
       me,
       [self](int) { return std::optional<ObjectOwner>(ObjectOwner{self + 1, S_IFREG | 0600}); }},
      {"an object others may write",
       "ucetni",
       me,
       [self](int) { return std::optional<ObjectOwner>(ObjectOwner{self, S_IFREG | 0622}); }},
      {"an object whose owner cannot be told", "ucetni", me, [](int) { return std::optional<ObjectOwner>(); }},
      {"an empty name", "", me, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the case before left, so that a case that writes nothing finds no object.
    removeLoggedUser(memory);
    if (c.name) {
      ASSERT_TRUE(writeLoggedUser(c.name, memory));
    }
    EXPECT_FALSE(autoLoginUser(*users, c.osUser, memory, c.owner));
  }
}

TEST_F(LoggedUserTest, AnObjectOpenedToOthersIsIgnored) {
  ASSERT_TRUE(writeLoggedUser("ucetni", memory));
  int fd = ::shm_open(("/" + memory).c_str(), O_RDWR, 0);
  ASSERT_GE(fd, 0);
  // Reading by others is enough for refusal, and here the real object is changed instead of a
  // made-up owner being reported.
  ASSERT_EQ(::fchmod(fd, 0644), 0);
  ::close(fd);
  EXPECT_FALSE(readLoggedUser(memory));
  EXPECT_FALSE(autoLoginUser(*users, me, memory));
}

// The rule takes the account as an argument, so fixed numbers work whoever runs the test. Account
// 0 gets no exception, and a single bit for group or others is refused, even execute alone as in
// 0610.
TEST(LoggedUserMemory, TheOwnerRule) {
  const uid_t self = 1000;
  EXPECT_EQ(ownerProblem({self, S_IFREG | 0600}, self), "");
  EXPECT_EQ(ownerProblem({self, S_IFREG | 0400}, self), "");
  EXPECT_NE(ownerProblem({self + 1, S_IFREG | 0600}, self), "");
  EXPECT_NE(ownerProblem({0, S_IFREG | 0600}, self), "");
  EXPECT_NE(ownerProblem({self, S_IFREG | 0640}, self), "");
  EXPECT_NE(ownerProblem({self, S_IFREG | 0606}, self), "");
  EXPECT_NE(ownerProblem({self, S_IFREG | 0610}, self), "");
}

TEST(LoggedUserMemory, ANameTooLongForTheBlockIsNotWritten) {
  const std::string memory = "obratin-test-long-" + std::to_string(::getpid());
  // The limit is 63 characters; a longer name is refused whole, not cut to a different name.
  EXPECT_FALSE(writeLoggedUser(std::string(64, 'x'), memory));
  EXPECT_TRUE(writeLoggedUser(std::string(63, 'x'), memory));
  EXPECT_EQ(readLoggedUser(memory), std::string(63, 'x'));
  EXPECT_TRUE(removeLoggedUser(memory));
}

}  // namespace
