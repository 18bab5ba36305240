#pragma once
// What the administrators of the installation may do: add users, set their
// rights per task, give them a new password, tie them to a system account,
// remove them, make them administrators or not, and keep the element
// denials (element_denials.h). An administrator is a login listed among the
// administrators (`QSPRAVCI`) of the installation settings file of the
// session's root. The list is read from that file at every action, never
// from a shared value, which any screen may set, so a login taken off the
// list loses its rights at once in every running program.
//
// Every function asks for the session's logged-in user (`qloginjm`) and
// refuses with kNotAdministrator when that login is not listed.

#include <string>
#include <string_view>

#include "runtime/session.h"
#include "shell/users.h"

namespace obr::shell {

inline const std::string kNotAdministrator = "Tuto akci smí provést jen správce";

// Whether the session's logged-in user is an administrator now.
bool isAdministrator(const Session& s);

// Each returns empty on success, else the reason (Czech).
std::string addUser(Session& s, UserTable& users, const NewUser& user);
std::string setUserRights(Session& s, UserTable& users, std::string_view login, const Rights& rights);
std::string resetPassword(Session& s, UserTable& users, std::string_view login, std::string_view password);
std::string setUserAccount(Session& s, UserTable& users, std::string_view login, std::string_view osUser);
// Removes the user and takes the login off the administrators' list; the
// last administrator and one's own login cannot be removed.
std::string removeUser(Session& s, UserTable& users, std::string_view login);
// Lists the user among the administrators or takes them off, saving the
// settings file; the list never becomes empty. The user must exist.
// Republishes `QSPRAVCI`.
std::string setAdministrator(Session& s, UserTable& users, std::string_view login, bool administrator);

}  // namespace obr::shell
