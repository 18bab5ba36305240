#pragma once
// Making catalogued tables on disk.

#include <filesystem>
#include <vector>

#include "data/catalogue.h"
#include "runtime/clock.h"

namespace obr::data {

// The file of a catalogued table in a folder (found without regard to case;
// the catalogue's name with ".dbf" when it does not exist yet).
std::filesystem::path tableFile(const TableSpec& t, const std::filesystem::path& folder);

// Creates the table with its seed rows; false when it already exists.
// Throws db::DbError when it cannot be written.
bool createTable(const TableSpec& t, const std::filesystem::path& folder, const Clock* clock = nullptr);

// Creates every catalogued table of the folder kind that is missing there;
// returns the names of the tables made.
std::vector<std::string> createMissingTables(Folder kind, const std::filesystem::path& folder,
                                             const Clock* clock = nullptr);

}  // namespace obr::data
