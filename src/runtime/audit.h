#pragma once
// The audit file PROTOKOL.TXT in the installation root: one line per event,
// "dd.mm.yyyy hh:mm:ss  text", in Windows-1250 with CR LF line ends, because
// the installation's Windows tools read it too. Several programs of one
// installation append to it at once: each line goes to the end of the file
// in one write, so lines never interleave.

#include <filesystem>
#include <string>
#include <string_view>

#include "runtime/session.h"

namespace obr {

inline constexpr std::string_view kAuditFileName = "PROTOKOL.TXT";

// The audit file of the session's installation root (an existing file of
// that name in another case is the one used).
std::filesystem::path auditFile(const Session& s);
// The line as written, code page and line end included.
std::string auditLine(DateTime when, std::string_view text);

// Appends one line with the session clock's time; creates the file when
// missing. False when the file could not be written; it never throws, since
// it is called while a failure is being handled.
bool PROTOKOL(Session& s, std::string_view text);
inline bool protokol(Session& s, std::string_view text) { return PROTOKOL(s, text); }

}  // namespace obr
