#include "data/installation.h"

#include <cctype>

#include "data/tables.h"
#include "runtime/db/os_file.h"

namespace obr::data {

namespace fs = std::filesystem;

fs::path templateFolderOf(const fs::path& root, char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  return db::findNoCase(root, std::string(1, upper) + "0");
}

std::vector<std::string> createInstallation(const fs::path& root, char letter, const Clock* clock) {
  std::vector<std::string> made = createMissingTables(Folder::Root, root, clock);
  for (std::string& t : createMissingTables(Folder::Firm, templateFolderOf(root, letter), clock))
    made.push_back(std::move(t));
  return made;
}

std::string freeFirmFolder(const fs::path& root, char letter) {
  const std::string prefix(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
  for (int n = 1;; ++n) {
    std::string name = prefix + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(db::findNoCase(root, name), ec)) return name;
  }
}

bool createFirmFolder(const fs::path& root, const std::string& name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name.front()))) return false;
  std::error_code ec;
  const fs::path target = db::findNoCase(root, name);
  const fs::path source = templateFolderOf(root, name.front());
  if (fs::exists(target, ec) || !fs::is_directory(source, ec)) return false;
  fs::create_directory(target);
  for (const fs::directory_entry& e : fs::directory_iterator(source))
    if (e.is_regular_file()) fs::copy_file(e.path(), target / e.path().filename());
  return true;
}

}  // namespace obr::data
