#pragma once
// The personal data of the users (AUSER, one row per login): full name,
// position, telephone and e-mail, which prints and mails of the logged-in
// user take. A user keeps their own row; an administrator any row.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/session.h"

namespace obr::shell {

struct PersonalData {
  std::string login;
  std::string fullName;  // celejm
  std::string position;  // funkce
  std::string phone;     // telefon
  std::string mail;
};

// The row of the login (trimmed texts); nothing when it has none.
std::optional<PersonalData> personalData(Session& s, std::string_view login);

// Adds or replaces the row of data.login, under the table's file lock.
// Allowed for the logged-in user's own row and for administrators. Empty
// on success, else the reason.
std::string savePersonalData(Session& s, const PersonalData& data);

}  // namespace obr::shell
