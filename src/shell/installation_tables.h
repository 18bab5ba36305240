#pragma once
// The installation root's tables that the shell works on (the firm list,
// the parameters, users, element security, login tracing), opened from the
// table catalogue under their catalogue aliases in the session's workspace.
// A table another subsystem has already opened under that alias
// is used as it is.

#include <filesystem>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::shell {

// The file of a catalogued root table in the session's installation root.
std::filesystem::path rootTableFile(const Session& s, std::string_view name);
bool rootTableExists(const Session& s, std::string_view name);

// The table open under its catalogue alias, opened shared (and buffered)
// when it is not open yet. Throws db::DbError when the file cannot be opened
// and std::invalid_argument for a name the catalogue does not know.
db::Table& rootTable(Session& s, std::string_view name);

}  // namespace obr::shell
