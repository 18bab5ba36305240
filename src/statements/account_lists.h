#pragma once
// Account lists of the statement lines ("011;015;016;019;"): each entry is
// ended by ";" and stands for every chart account whose number begins with
// it, as written; text after the last ";" is no entry.

#include <string>
#include <string_view>
#include <vector>

namespace obr::statements {

// The entries of the list in the order written, the list trimmed of blanks
// around it first. An empty entry (";;") is kept: it stands for every account.
std::vector<std::string> listEntries(std::string_view list);

// Whether an entry of the list stands for the account (its number as stored).
bool listCovers(std::string_view list, std::string_view account);

}  // namespace obr::statements
