#pragma once
// Which documents the program may hand to the desktop to be shown in their
// associated viewer (a scanned invoice, a PDF it wrote, an exported sheet).
//
// A path a user has just picked in a file dialog is the user's own choice;
// a path read from a table is data that anybody with write access to the
// firm's tables could have put there, so it may only name a document of an
// expected type inside the firm's own folders. In both cases the path must
// name an existing regular file, symbolic links followed: the file that is
// opened is the resolved one, so a link cannot lead a check astray.

#include <filesystem>
#include <string>
#include <vector>

namespace obr::shell {

enum class Origin {
  UserChoice,  // picked by the user a moment ago
  TableData,   // read from a table
};

struct OpenRules {
  // Folders that table paths must lie in (the firm folder, its PDFJPG
  // folder, the PDF output folder ...); folders that do not exist are left
  // out. Only for Origin::TableData.
  std::vector<std::filesystem::path> allowedRoots;
  // Extensions that table paths may have, with or without the dot, any
  // case: "pdf", ".JPG". Only for Origin::TableData.
  std::vector<std::string> allowedExtensions;
  // The folder a relative table path is taken from (the firm folder);
  // without one a relative table path is refused.
  std::filesystem::path base;
};

// The extensions of scanned documents and the program's own outputs.
std::vector<std::string> documentExtensions();  // pdf, jpg, jpeg, png, tif, tiff
std::vector<std::string> ownOutputExtensions();  // the above and xlsx

struct OpenDecision {
  bool allowed = false;
  std::filesystem::path resolved;  // the file to open when allowed
  std::string reason;              // Czech, when refused
  explicit operator bool() const { return allowed; }
};

// Table paths are taken as the books store them: "\" counts as a folder
// separator, and the file name is matched without regard to case when the
// exact name does not exist (data written on Windows). Trailing blanks of
// a table field are the caller's to remove.
OpenDecision checkOpen(const std::filesystem::path& path, Origin origin, const OpenRules& rules);

}  // namespace obr::shell
