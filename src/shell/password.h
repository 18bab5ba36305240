#pragma once
// Passwords of the users: the rules a new password must meet. The hashing
// and checking are the runtime's (runtime/password_hash.h), shared with the
// cash registers' passwords.

#include <string>
#include <string_view>

#include "runtime/password_hash.h"

namespace obr::shell {

inline constexpr std::size_t kMinPasswordLength = 8;
inline constexpr std::size_t kMaxPasswordLength = 128;
using obr::kPasswordHashWidth;

// Why the password may not be used (Czech), or empty when it may: it must
// have kMinPasswordLength to kMaxPasswordLength characters.
std::string passwordProblem(std::string_view password);

using obr::dummyHash;
using obr::hashPassword;
using obr::needsRehash;
using obr::verifyNothing;
using obr::verifyPassword;

}  // namespace obr::shell
