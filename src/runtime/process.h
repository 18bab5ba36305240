#pragma once
// Running an outside program: found on the search path and given its
// arguments one by one, never through a command interpreter, so that no
// text of an argument (a file name the user chose) is taken as a command.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace obr {

// Runs `program` (looked up on PATH) with `arguments` in `folder` and waits
// for it; its input is empty and its output is dropped. The program's exit
// status, or nothing when it could not be started (missing from the search
// path) or did not end by itself.
std::optional<int> runProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::filesystem::path& folder);

}  // namespace obr
