#pragma once
// The login: a user of TAG1 with the right password and a seal that holds.
// A refused login says only kLoginRefused, whether the name is unknown, the
// password wrong or the row damaged, and takes the same time in each case.
// A user with right 0 for the task is not let in (kNoRightForTask) and the
// program ends.
//
// An installation without users gets its first administrator from the
// login and password the person starting it gives; there is no built-in
// user or password.

#include <string>
#include <string_view>

#include "runtime/session.h"
#include "shell/installation_settings.h"
#include "shell/users.h"

namespace obr::shell {

inline const std::string kLoginRefused = "Chybné přihlašovací jméno nebo heslo";
inline const std::string kNoRightForTask = "Nemáte oprávnění pro tuto úlohu";

enum class LoginStatus { Accepted, Refused, NoRight };

struct LoginResult {
  LoginStatus status = LoginStatus::Refused;
  std::string message;  // empty when accepted
  UserRecord user;      // when accepted or NoRight
};

// The account of the operating system the program runs under, which the
// login screen offers as the login; empty when the system cannot tell.
std::string osUserName();

// Checks a login for the task ("U2"). A password hashed with lower costs
// than those in force is hashed again on success.
LoginResult checkLogin(UserTable& users, std::string_view login, std::string_view password,
                       std::string_view task = "U2");

// The rights decision on a user found by other means (the login handed over
// by another task): NoRight with kNoRightForTask for right 0.
LoginResult admitUser(const UserRecord& user, std::string_view task = "U2");

// Puts an accepted login into the shared values: `qloginjm` and the rights
// `qprmz`, `qpru2`, `qpruc`, `qprsr`, `qprop`.
void applyLogin(Session& s, const UserRecord& user);

// Makes the first administrator of an installation that has no user yet:
// full rights in every task, tied to the system account `osUser`, and
// listed in the administrators of the installation settings (saved to the
// file of the root). Empty on success, else the reason; nothing is made
// when the installation has a user already.
std::string createFirstAdministrator(UserTable& users, InstallationSettings& settings,
                                     const std::filesystem::path& root, std::string_view login,
                                     std::string_view password, std::string_view osUser);

}  // namespace obr::shell
