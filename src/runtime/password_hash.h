#pragma once
// One-way digests of passwords, for the users and for the cash registers:
// a password is never stored, only its salted slow hash (Argon2id, as
// libsodium's crypto_pwhash_str writes it: the algorithm, its costs and the
// salt are kept in the text, which begins with "$argon2id$"), and a
// password is checked against the hash in constant time.

#include <optional>
#include <string>
#include <string_view>

namespace obr {

// The longest hash text, the width of the fields that store it.
inline constexpr std::size_t kPasswordHashWidth = 128;
inline constexpr std::string_view kPasswordHashPrefix = "$argon2id$";

// The hash of the password with a fresh random salt; nothing when the
// hashing could not be done (the memory it needs was refused).
std::optional<std::string> hashPassword(std::string_view password);

// Whether the password is the one the hash was made of. A text that is no
// such hash never verifies.
bool verifyPassword(std::string_view hash, std::string_view password);

// Whether a stored text (trailing blanks ignored) is a hash of hashPassword,
// as opposed to a password kept in the clear by data of earlier editions.
bool isPasswordHash(std::string_view stored);

// Whether two texts are equal, in a time that does not depend on where they
// differ (only on the length of the longer one).
bool equalInConstantTime(std::string_view a, std::string_view b);

// Spends the time of one verification on nothing, so that a login with an
// unknown name takes as long as one with a wrong password.
void verifyNothing(std::string_view password);
// The hash verifyNothing checks against, made on first use; the users table
// makes it when it opens, so that not even the first refused login of a run
// takes longer than the others.
const std::string& dummyHash();

// Whether the hash was made with lower costs than those in force now, so
// that it is worth making again at the next successful login.
bool needsRehash(std::string_view hash);

}  // namespace obr
