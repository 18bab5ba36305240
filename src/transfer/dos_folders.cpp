/*
 * Works out, from the order of the names in a folder's path, where an MS-DOS installation keeps
 * its files. Text passes through folderPath before its parents are climbed, since a final
 * separator would count as an empty last name. The firm key and namesFirm share one spelling,
 * upper case with backslashes, and must change together.
 */
#include "transfer/dos_folders.h"

#include <vector>

#include "runtime/db/os_file.h"
#include "runtime/paths.h"
#include "runtime/text.h"

namespace fs = std::filesystem;

namespace obr::transfer::dos {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Doubled, leading and final separators give no empty names.
std::vector<std::string> namesOf(std::string_view folder) {
  std::vector<std::string> out;
  std::string name;
  for (char c : folder) {
    if (isSeparator(c)) {
      if (!name.empty()) out.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  if (!name.empty()) out.push_back(name);
  return out;
}

}  // namespace

std::string proposedFolder(std::string_view current) {
  const std::string folder = paths::withoutDrive(current);
  const std::vector<std::string> names = namesOf(folder);
  if (names.size() < 3) return std::string();
  const bool backslashes = folder.find('/') == std::string::npos && folder.find('\\') != std::string::npos;
  const std::string sep = backslashes ? "\\" : "/";
  std::string out = sep;
  // Stops before the last three names, so the third from the end is dropped: of data, OBRATIN,
  // U2_2026, P1 only data is copied here.
  for (std::size_t i = 0; i + 3 < names.size(); ++i) out += names[i] + sep;
  out += names[names.size() - 2] + sep + "mn" + sep + "u2" + sep + names.back() + sep;
  return out;
}

fs::path folderPath(std::string_view folder) {
  std::string f(text::trimRight(folder));
  while (f.size() > 1 && isSeparator(f.back())) f.pop_back();
  return fs::path(f);
}

fs::path tableIn(const fs::path& folder, std::string_view file) { return db::findNoCase(folder, std::string(file)); }

std::optional<Installation> installationOf(const fs::path& folder, std::string_view task) {
  const fs::path firm = folderPath(folder.string());
  const fs::path taskFolder = firm.parent_path();
  const fs::path mn = taskFolder.parent_path();
  // A root is its own parent and a lone relative name has an empty one, so a climb that runs out
  // of levels ends here.
  if (firm.filename().empty() || taskFolder == firm || mn == taskFolder || mn.empty()) return std::nullopt;
  if (!text::equalNoCase(taskFolder.filename().string(), task)) return std::nullopt;
  Installation out;
  out.firmList = db::findNoCase(taskFolder, "user.dbf");
  out.addressBook = db::findNoCase(db::findNoCase(mn, "TS"), "adrete.dbf");
  out.firmKey = text::upper("\\" + mn.filename().string() + "\\" + taskFolder.filename().string() + "\\" +
                            firm.filename().string());
  return out;
}

bool namesFirm(std::string_view dirfir, std::string_view key) {
  std::string d = text::upper(text::trim(dirfir));
  for (char& c : d)
    if (c == '/') c = '\\';
  while (d.size() > 1 && d.back() == '\\') d.pop_back();
  // The key starts with a backslash, so "MN/U2/P1/" must gain one to equal "\MN\U2\P1".
  if (!d.empty() && d.front() != '\\') d.insert(d.begin(), '\\');
  return !d.empty() && d == key;
}

}  // namespace obr::transfer::dos
