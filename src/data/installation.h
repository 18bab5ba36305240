#pragma once
// An installation root on disk: one folder per accounting year holding the
// shared tables, a template folder per firm letter ("P0") holding every firm
// table, and the firm folders ("P1", "P2", ...) made as copies of the
// template.

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/clock.h"

namespace obr::data {

// The template folder of a firm letter inside the root ("P" -> root/P0; an
// existing folder of that name in another case is the one meant).
std::filesystem::path templateFolderOf(const std::filesystem::path& root, char letter);

// Makes the root (when missing) with every catalogued root table that is
// not there, and the letter's template folder with every catalogued firm
// table that is not there. Tables already present are left as they are.
// Returns the file names made, root tables first. Throws db::DbError when a
// table cannot be written.
std::vector<std::string> createInstallation(const std::filesystem::path& root, char letter = 'P',
                                            const Clock* clock = nullptr);

// The first firm folder name of the letter, from 1 up, that the root does
// not hold yet ("P1", then "P2" ...), whatever the case of existing folders.
std::string freeFirmFolder(const std::filesystem::path& root, char letter);

// Makes the firm folder root/name as a copy of every file of the template
// folder of its letter. False, changing nothing, when a folder of that name
// exists already or the template folder is missing. Throws
// std::filesystem::filesystem_error when a copy fails.
bool createFirmFolder(const std::filesystem::path& root, const std::string& name);

}  // namespace obr::data
