#pragma once
// Link keys: the key `vazkli` that ties a document to all its journal rows,
// its lines and the statement rows that pay it.

#include <string>

#include "runtime/session.h"

namespace obr {

// A new link key: nine characters (digits and upper-case letters) that no
// other call gives, followed by the suffix when it is a text (callers pass
// the block followed by the document number, without blanks).
//
// The nine characters are the moment of the call in milliseconds since
// 1.1.2000 (the session's clock), written in base 36, so keys sort by time.
// Calls of all programs of one installation are kept apart by the counter
// file "vazklic.lck" in the installation root: under its lock each call takes
// the later of its moment and the last key given plus one, and writes it
// back. So a key is unique among all processes and users of the installation
// even within one millisecond, and when the clock goes back.
//
// When that file cannot be used (a read-only or missing root, a lock not had
// within the lock retry time), the key is made from a time in sixteenths of
// a second that never repeats within the process, mixed with the process id;
// such keys begin with one of the letters U to Z, which the counter file
// never reaches, so they never meet a key of the file.
std::string VAZKLIC(Session& s);
std::string VAZKLIC(Session& s, const Value& suffix);

// The name of the counter file in the installation root.
inline const std::string kLinkKeyFile = "vazklic.lck";

}  // namespace obr
