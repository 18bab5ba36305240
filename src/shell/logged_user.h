#pragma once
// Automatic login: the other tasks of the product write the name of the
// user logged in to them into a shared-memory block of 64 bytes named
// "VORN-Obratin-LoggedUser", and this program starts logged in as that user
// instead of showing the login screen.
//
// The block is a POSIX shared-memory object ("/VORN-Obratin-LoggedUser")
// that only its owner may read and write (mode 0600). A name is taken from
// it only when
//   - the object belongs to the account of the operating system this
//     program runs under and neither its group nor others have any right
//     to it (an object another account made, or could have written, is
//     ignored whatever it says);
//   - the name is a user of TAG1 whose row carries its seal;
//   - that user's system account (`osjmeno`) is the account this program
//     runs under, so a name written by one person's programs never logs in
//     another person.
// Otherwise the login screen shows as usual. The name is Windows-1250 text
// up to the first NUL byte, blanks around it ignored.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/users.h"

namespace obr::shell {

inline constexpr std::string_view kLoggedUserMemory = "VORN-Obratin-LoggedUser";
inline constexpr std::size_t kLoggedUserBytes = 64;

// Owner and mode of an opened object, as fstat gives them.
struct ObjectOwner {
  uid_t uid = 0;
  mode_t mode = 0;
};
using OwnerOf = std::function<std::optional<ObjectOwner>(int fd)>;

// Why an object of that owner and mode may not be trusted by the account
// `self`, or empty when it may.
std::string ownerProblem(const ObjectOwner& owner, uid_t self);

// The name in the object (`name` without the leading '/'); nothing when
// there is no such object, it may not be trusted, or it holds no name.
// `ownerOf` replaces fstat, for tests.
std::optional<std::string> readLoggedUser(std::string_view name = kLoggedUserMemory, const OwnerOf& ownerOf = {});

// Writes the name into the object, making it with mode 0600 when missing;
// what the other tasks do after their login. False when the object
// belongs to somebody else or cannot be written, or the name does not fit.
bool writeLoggedUser(std::string_view user, std::string_view name = kLoggedUserMemory);
// Removes the object; true when it was there.
bool removeLoggedUser(std::string_view name = kLoggedUserMemory);

// The user to log in automatically, by the rules above; `osUser` is the
// account this program runs under (osUserName()).
std::optional<UserRecord> autoLoginUser(UserTable& users, std::string_view osUser,
                                        std::string_view name = kLoggedUserMemory, const OwnerOf& ownerOf = {});

}  // namespace obr::shell
