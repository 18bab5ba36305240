#pragma once
// Folders of an installation of the MS-DOS edition. Its data lie under a
// folder MN: the firm list of a task and every firm's folder under the
// task's folder (MN/U2/user.dbf, MN/U2/P1/ for the double-entry task,
// MN/UC/... for the single-entry one), the address book of all its tasks in
// MN/TS/adrete.dbf. An MS-DOS folder is the folder of one firm, as the path
// form chooses it; names are found without regard to case.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace obr::transfer::dos {

// The MS-DOS folder the path form proposes for the current folder: the
// current folder's firm folder under "mn/u2" of its year folder, that year
// folder standing where the installation's own folder stands
// ("\VORN\2026\P1\" -> "\2026\mn\u2\P1\", "/data/OBRATIN/U2_2026/P1/" ->
// "/data/U2_2026/mn/u2/P1/"). The drive is left out. Empty for a folder of
// fewer than three names.
std::string proposedFolder(std::string_view current);

// Where the shared files of an MS-DOS installation lie for one firm's folder.
struct Installation {
  std::filesystem::path firmList;     // MN/<task>/user.dbf
  std::filesystem::path addressBook;  // MN/TS/adrete.dbf
  std::string firmKey;                // "\MN\U2\P1": the folder as the firm list's `dirfir` names it
};
// Nothing when the folder does not lie in the task's folder of an MN folder
// (its parent is not named as `task`, or it has no grandparent).
std::optional<Installation> installationOf(const std::filesystem::path& folder, std::string_view task);

// Whether a firm list's `dirfir` names the firm of `key` (upper case, either
// separator, surrounding blanks ignored).
bool namesFirm(std::string_view dirfir, std::string_view key);

// A table of an MS-DOS folder by its file name, found without regard to case.
std::filesystem::path tableIn(const std::filesystem::path& folder, std::string_view file);

// The folder as a path without its final separator ("/x/MN/U2/P1/" -> "/x/MN/U2/P1").
std::filesystem::path folderPath(std::string_view folder);

}  // namespace obr::transfer::dos
