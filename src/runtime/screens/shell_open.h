#pragma once
// Shows a document in the viewer the desktop associates with its type.
//
// The path is checked first (shell_policy.h) and the resolved file is
// handed to the desktop as a file URL: no command line is ever built from
// a path, so no name can smuggle in a command.

#include <filesystem>
#include <string>

#include "runtime/shell_policy.h"

namespace obr::screens {

struct ShellOpenResult {
  bool opened = false;
  std::string error;  // Czech: why the file was refused or could not be opened
  explicit operator bool() const { return opened; }
};

ShellOpenResult shellOpen(const std::filesystem::path& path, shell::Origin origin, const shell::OpenRules& rules);

}  // namespace obr::screens
