/*
 * Keeps an installation's files and open tables in order through the session's data object and the
 * file system. Most functions check their arguments first, and several report a bad one to the
 * user through zprava before they touch anything. Name lists arrive as comma-separated text and go
 * through commaList, so blank items never reach the closing or deleting loops. File system
 * failures mostly become a false or empty result by way of error codes; creating a folder is the
 * exception and throws. The digest and code page functions need no session and work on the file's
 * bytes directly.
 */
#include "runtime/files.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <memory>
#include <set>

#include "runtime/db/dbf_format.h"
#include "runtime/db/os_file.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr {

namespace fs = std::filesystem;

namespace {

// Items are trimmed and empty ones dropped: "a, ,b" gives a and b. After the last item start
// becomes size + 1, which ends the loop, and an empty list passes through once and yields nothing.
std::vector<std::string> commaList(std::string_view list) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view item = text::trim(list.substr(start, end - start));
    if (!item.empty()) out.emplace_back(item);
    start = end + 1;
  }
  return out;
}

// The error code overload turns a failed lookup into false instead of an exception.
bool isFolder(const std::string& folder) {
  std::error_code ec;
  return !folder.empty() && fs::is_directory(folder, ec);
}

}  // namespace

const std::vector<std::string>& installationTables() {
  static const std::vector<std::string> kTables = {"U2USER", "USERPAR", "TISKY",   "TAG1",
                                                   "SECUR",  "DENY",    "ADRESYS", "MAXID"};
  return kTables;
}

void CLOSEALL(Session& s) {
  std::set<std::string> keep;
  // Both sides of the comparison are upper-cased, so the letter case of an open alias does not
  // matter.
  for (const auto& a : installationTables()) keep.insert(text::upper(a));
  for (const std::string& alias : s.data().aliases())
    if (!keep.count(text::upper(alias))) s.data().close(alias);
  // An index file of no length is what a program killed while creating it
  // leaves: it goes, and the user is told to reindex.
  std::error_code ec;
  // Paths are gathered first and removed afterwards, so the folder does not change while it is
  // being iterated. Sorting makes the messages come in name order.
  std::vector<fs::path> empty;
  for (const fs::directory_entry& e : fs::directory_iterator(s.firmFolder(), ec)) {
    const std::string ext = text::upper(e.path().extension().string());
    if ((ext == ".CDX" || ext == ".IDX") && e.is_regular_file(ec) && e.file_size(ec) == 0) empty.push_back(e.path());
  }
  std::sort(empty.begin(), empty.end());
  for (const fs::path& f : empty) {
    // A file that could not be removed gives no message.
    if (!fs::remove(f, ec)) continue;
    zprava(s, "Nalezen poškozený index " + f.filename().string() + ", proveďte setřídění.", true);
  }
}

std::optional<std::string> CreateDir(Session& s, const std::string& folder, std::string_view name) {
  if (!isFolder(folder)) {
    zprava(s, "CreateDir - Zadaná cesta neexistuje");
    return std::nullopt;
  }
  const std::string_view n = text::trim(name);
  if (n.empty()) {
    zprava(s, "CreateDir - Špatný parametr");
    return std::nullopt;
  }
  if (n.find_first_of("\\/:*?\"<>|") != std::string_view::npos) {
    zprava(s, "CreateDir - Cesta obsahuje nepovolené znaky");
    return std::nullopt;
  }
  std::string path = folder;
  // back() needs a non-empty string, which isFolder has already ensured.
  if (path.back() != fs::path::preferred_separator) path += fs::path::preferred_separator;
  path += n;
  std::error_code ec;
  if (!fs::is_directory(path, ec)) fs::create_directory(path);
  return path + fs::path::preferred_separator;
}

bool opendbf(Session& s, const fs::path& file, std::string_view alias, std::optional<int> bufferMode) {
  fs::path p = file;
  if (!p.has_extension()) p += ".dbf";
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return false;
  p = db::findNoCase(dir, p.filename().string());
  if (!fs::is_regular_file(p, ec)) return false;
  std::string a(text::trim(alias));
  if (a.empty()) a = text::lower(p.stem().string());
  // The old table is closed only after the file was found, so a missing file leaves it open. If
  // the opening below fails, the alias stays closed.
  s.data().close(a);
  db::OpenMode mode;
  mode.buffered = bufferMode && *bufferMode >= 2 && *bufferMode <= 5;
  try {
    s.data().open(p, a, mode);
  } catch (const db::DbError&) {
    return false;
  }
  return true;
}

bool cleanupfiles(Session& s, const std::string& folder, std::string_view names, std::string_view extensions) {
  if (!isFolder(folder)) {
    zprava(s, "CleanUpFiles - Zadaná cesta neexistuje");
    return false;
  }
  const auto nameList = commaList(names), extList = commaList(extensions);
  if (nameList.empty() || extList.empty()) {
    zprava(s, "CleanUpFiles - Špatné parametry");
    return false;
  }
  // One file that stays does not stop the loop; the remaining combinations are still tried.
  bool allGone = true;
  for (const auto& name : nameList) {
    // The extension is a copy because a point may be put before it. front() is valid since
    // commaList drops empty items.
    for (std::string ext : extList) {
      if (ext.front() != '.') ext.insert(ext.begin(), '.');
      const fs::path p = db::findNoCase(folder, name + ext);
      std::error_code ec;
      if (!fs::exists(p, ec)) continue;
      // A file that cannot be opened for writing (read-only, or not a plain
      // file) is left where it is.
      int fd = ::open(p.c_str(), O_RDWR | O_CLOEXEC);
      if (fd < 0 || !fs::is_regular_file(p, ec)) {
        if (fd >= 0) ::close(fd);
        allGone = false;
        continue;
      }
      ::close(fd);
      if (!fs::remove(p, ec)) allGone = false;
    }
  }
  return allGone;
}

bool closefiles(Session& s, std::string_view aliases) {
  const auto list = commaList(aliases);
  if (list.empty()) return false;
  for (const auto& a : list) s.data().close(a);
  return true;
}

std::optional<std::string> FileMD5Sum(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) return std::nullopt;
  std::array<char, 64 * 1024> buf;
  // The last read usually comes up short and sets the fail state, yet gcount still tells how many
  // bytes arrived, so they are digested before the loop ends.
  while (in) {
    in.read(buf.data(), buf.size());
    const std::streamsize n = in.gcount();
    if (n > 0 && EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<std::size_t>(n)) != 1) return std::nullopt;
  }
  // Reaching the end of the file is normal; only a real read error voids the digest.
  if (in.bad()) return std::nullopt;
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), md, &len) != 1) return std::nullopt;
  static const char digits[] = "0123456789abcdef";
  std::string hex;
  // High half first: the byte 0x3F becomes "3f".
  for (unsigned int i = 0; i < len; ++i) {
    hex += digits[md[i] >> 4];
    hex += digits[md[i] & 0x0F];
  }
  return hex;
}

bool Q_CPDBF(const fs::path& file, int codePage) {
  std::uint8_t mark;
  if (codePage == 1250)
    mark = db::kCodePageMark1250;
  else if (codePage == 895)
    mark = db::kCodePageMark895;
  else
    return false;
  int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = false;
  char header[32];
  // A file shorter than 32 bytes is refused here. parseHeaderStart then throws for a header it
  // does not accept, so the single byte is written only after both checks.
  if (::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header)) {
    try {
      db::parseHeaderStart(std::string_view(header, sizeof header), file.string());
      const char byte = static_cast<char>(mark);
      ok = ::pwrite(fd, &byte, 1, 29) == 1;
    } catch (const db::DbError&) {
      // Not a table: left alone.
    }
  }
  // A failed close counts as a failed write.
  if (::close(fd) != 0) ok = false;
  return ok;
}

bool Q_ATTRIB(const fs::path& file, std::string_view attributes) {
  bool readOnly = false;
  // All letters are examined before the file is touched. An empty or blank text is valid and gives
  // the owner write permission.
  for (char c : attributes) {
    switch (c) {
      case 'R': case 'r': readOnly = true; break;
      case 'A': case 'a': case 'H': case 'h': case 'S': case 's': case ' ': break;
      default: return false;
    }
  }
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  if (readOnly)
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ec);
  else
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
  return !ec;
}

}  // namespace obr
