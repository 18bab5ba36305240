#pragma once
// The table dialog of the service screens: the user picks a table file to
// open or names a new one to be made ("Browse or Create").

#include <filesystem>

#include "runtime/session.h"

namespace obr {

inline const std::string kTableDialogTitle = "Browse or Create";
inline const std::string kTableDialogPrompt = "Browse nebo Create a .DBF:";
inline const std::string kTableDialogAccept = "Browse";
// The name the dialog proposes for a new table.
inline const std::string kTableDialogProposal = "Untitled.dbf";

struct TableChoice {
  enum class Kind { None, Existing, New };
  Kind kind = Kind::None;
  std::filesystem::path path;  // an existing table, or where the new one goes (".dbf" added)
};

// Shows the dialog over `startDir`: nothing chosen, an existing table
// (found without regard to case), or the name of a new one.
TableChoice chooseTable(Session& s, const std::filesystem::path& startDir);

}  // namespace obr
