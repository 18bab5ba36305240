#pragma once
// The keyed reversible transform of the texts the users and security tables
// keep unreadable to a casual look into the file. It is no protection of
// passwords, which are never stored this way.
//
// The transform works on the Windows-1250 bytes of the text, one byte for one
// byte, so the result fits the same text field. It only produces printable
// characters of the code page (never NUL or a byte below 0x20). It is
// deterministic: one text and one key always give one result, so stored
// values can be compared and looked up encrypted.
//
// Trailing blanks stay blanks and the last character before them is never
// turned into a blank, so a result stored in a wider field (padded with
// blanks) or read back trimmed still decrypts to the text with the same
// padding or trimming.
//
// Characters that Windows-1250 lacks become '?' on the way in, as they do in
// the tables. Control characters are passed through unchanged.

#include <string>
#include <string_view>

namespace obr {

// `key` is the installation's setting; it must not be empty
// (std::invalid_argument).
std::string Q_ENCRYPT(std::string_view text, std::string_view key);
// The inverse: Q_DECRYPT(Q_ENCRYPT(t, k), k) == t for every text t the code
// page can hold.
std::string Q_DECRYPT(std::string_view text, std::string_view key);

}  // namespace obr
