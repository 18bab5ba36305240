#pragma once
// The users of the installation, one row of TAG1 each, shared by the five
// tasks of the product:
//   jmeno    the login (compared without regard to case and blanks around)
//   heslo    the password's salted slow hash (password.h), never the password
//   prava    the rights string through the installation's cipher: one digit
//            per task in the order MZ, U2, UC, SR, OP, each 3 full, 2 data
//            entry, 1 view only, 0 none
//   osjmeno  the account of the operating system the user works under; a
//            login handed over by another task of the product is taken only
//            from a program of that account (logged_user.h)
//   pecet    a seal over the four fields above, made with the installation's
//            key: a row whose fields were changed or copied from another row
//            outside the program no longer carries its seal and is not
//            accepted for a login
// Changes are made under the table's file lock.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/session.h"
#include "shell/installation_settings.h"

namespace obr::shell {

// The task codes in the order of the rights string.
inline constexpr std::array<std::string_view, 5> kTasks = {"MZ", "U2", "UC", "SR", "OP"};
inline constexpr std::size_t kLoginWidth = 15;
inline constexpr std::size_t kOsUserWidth = 32;

struct Rights {
  std::array<int, kTasks.size()> byTask{};  // 0..3

  // The right for a task code; 0 for a task that is not one of kTasks.
  int of(std::string_view task) const;
  void set(std::string_view task, int right);
  static Rights all(int right);
  friend bool operator==(const Rights&, const Rights&) = default;
};

// "33210" and back; nothing for a text that is not five digits 0 to 3.
std::string rightsText(const Rights& r);
std::optional<Rights> parseRights(std::string_view text);

// The shared value that holds a task's right: "qpr" + the task in lower
// case ("qpru2").
std::string rightValueName(std::string_view task);

struct UserRecord {
  std::string login;         // trimmed
  std::string passwordHash;  // trimmed
  Rights rights;
  std::string osUser;        // trimmed
  bool sealed = false;       // the row's seal is right and its rights readable
};

struct NewUser {
  std::string login;
  std::string password;
  Rights rights;
  std::string osUser;
};

// Why a login name cannot be used (Czech), or empty: it must not be blank,
// must fit 15 characters of the code page of the tables and must not hold
// a comma (the administrators' list separates logins by commas).
std::string loginProblem(std::string_view login);

// The key of the reversible transform with which the bank accounts keep the
// private part of the bank's key, derived from the installation's key.
std::string bankKeyCipherKey(const InstallationSettings& settings);

// The key with which the update downloader keeps its proxy password in
// `objsave`, derived from the installation's key.
std::string proxyCipherKey(const InstallationSettings& settings);

class UserTable {
 public:
  // Opens TAG1 in the session's workspace when it is not open.
  UserTable(Session& s, const InstallationSettings& settings);

  // The user of the login (read afresh from the file); nothing when there
  // is no such row.
  std::optional<UserRecord> find(std::string_view login);
  std::vector<UserRecord> all();
  bool empty();

  // Each returns empty on success, else the reason (Czech).
  std::string add(const NewUser& user);
  // Adds the user only while the table has no user at all.
  std::string addFirst(const NewUser& user);
  std::string setRights(std::string_view login, const Rights& rights);
  std::string setPassword(std::string_view login, std::string_view password);
  std::string setOsUser(std::string_view login, std::string_view osUser);
  std::string remove(std::string_view login);
  // Stores a new hash of a verified password (costs raised since).
  std::string rehash(std::string_view login, std::string_view password);

  db::Table& table() { return *t_; }

 private:
  std::string seal(const UserRecord& u) const;
  UserRecord read() const;
  void write(const UserRecord& u);
  bool locate(std::string_view login);
  std::string validNew(const NewUser& user);
  std::string changeRow(std::string_view login, const std::function<std::string(UserRecord&)>& change);

  Session& s_;
  db::Table* t_;
  std::string sealKey_;    // raw bytes
  std::string cipherKey_;  // text key of Q_ENCRYPT
};

}  // namespace obr::shell
