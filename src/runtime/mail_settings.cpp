/*
 * Finds, reads and writes the user's SMTP settings as lines of key=value. Loading opens the file
 * once, checks that open file's type, owner, mode and size, reads it to the end and only then
 * parses the text. Saving validates the values, makes the folder if needed and places a whole new
 * file. Both directions share the path lookup and the key names, so a key changed in the writer
 * must be changed in the parser too.
 */
#include "runtime/mail_settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "runtime/aside_file.h"
#include "runtime/text.h"

namespace obr::mail {

namespace {

// In bytes (65536); tested against the reported size and again while the content grows.
constexpr std::size_t kMaxFileSize = 64 * 1024;
constexpr const char* kFileName = "posta.conf";

// Masks off the file type bits and pads to four octal digits, so a regular file with st_mode
// 0100640 is shown as "0640".
std::string modeText(mode_t mode) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04o", static_cast<unsigned>(mode & 07777));
  return buf;
}

// A non-empty HOME wins; otherwise the entry of the effective user is used, the same id that
// loadSettings demands as the file's owner. The found folder name points into buf, so it is
// returned as a string copy.
std::string homeFolder() {
  if (const char* h = std::getenv("HOME"); h && *h) return h;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir) return found->pw_dir;
  return {};
}

const char* securityName(Security s) {
  switch (s) {
    case Security::StartTls:
      return "starttls";
    case Security::Tls:
      return "tls";
    case Security::None:
      break;
  }
  return "none";
}

// Fills out line by line, so after a failure it may hold the values read so far, and the caller
// must discard them. When a key is repeated, the last line wins. Unknown keys fall through every
// branch without an error, but a line without "=" stops the parsing.
Result parse(std::string_view content, const std::string& where, ServerSettings& out) {
  std::size_t start = 0, lineNo = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    // Without a final line break this goes one past the end of the content, which ends the loop.
    start = end + 1;
    ++lineNo;
    // Needed for files with CRLF line ends: user and password are not trimmed, so the CR would
    // become part of them.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (text::trim(line).empty() || text::trimLeft(line).front() == '#') continue;
    // The first "=" splits the line, so a password may contain more of them: "password=a=b" gives
    // "a=b".
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos)
      return Result::failure("Chybný řádek " + std::to_string(lineNo) + " v nastavení pošty " + where);
    std::string key(text::trim(line.substr(0, eq)));
    std::string_view value = line.substr(eq + 1);  // taken as written: a password may begin or end with a blank
    if (key == "server") {
      out.host = std::string(text::trim(value));
    } else if (key == "port") {
      std::string_view v = text::trim(value);
      int port = 0;
      auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
      // from_chars stops at the first character that is not a digit, so the end pointer is
      // compared too: "587x" is refused. An empty "port=" is refused as well, while 0 passes and
      // means the usual port.
      if (ec != std::errc() || p != v.data() + v.size() || port < 0 || port > 65535)
        return Result::failure("Chybné číslo portu v nastavení pošty " + where);
      out.port = port;
    } else if (key == "security") {
      std::string v(text::trim(value));
      if (v == "none")
        out.security = Security::None;
      else if (v == "starttls")
        out.security = Security::StartTls;
      else if (v == "tls")
        out.security = Security::Tls;
      else
        return Result::failure("Neznámé zabezpečení \"" + v + "\" v nastavení pošty " + where);
    } else if (key == "user") {
      out.user = std::string(value);
    } else if (key == "password") {
      out.password = std::string(value);
    }
  }
  return Result::success();
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

std::filesystem::path settingsFolder() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') return std::filesystem::path(x) / "obratin";
  std::string home = homeFolder();
  if (home.empty()) return {};
  return std::filesystem::path(home) / ".config" / "obratin";
}

std::filesystem::path settingsFile() {
  auto folder = settingsFolder();
  // An empty folder is passed on as empty; joining the name to it would give a relative path in
  // the current directory.
  return folder.empty() ? folder : folder / kFileName;
}

LoadedSettings loadSettings(const std::filesystem::path& file) {
  LoadedSettings out;
  const std::string where = file.string();
  // No following of a link: the file must be the user's own, not whatever a link points at.
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // A missing file is a success with found left false, so callers must look at both fields.
    if (errno == ENOENT) {
      out.result = Result::success();
      return out;
    }
    // The error that O_NOFOLLOW produces when the last part of the path is a link.
    if (errno == ELOOP) {
      out.result = Result::failure("Nastavení pošty " + where + " je symbolický odkaz, nebude načteno");
      return out;
    }
    out.result = Result::failure("Nastavení pošty " + where + " nelze otevřít: " + std::strerror(errno));
    return out;
  }
  // Set before the checks, so a refused file still counts as present.
  out.found = true;
  struct stat st {};
  // The checks are made on the opened file itself, so it cannot be swapped in between.
  if (::fstat(fd, &st) != 0) {
    out.result = Result::failure("Nastavení pošty " + where + " nelze číst: " + std::strerror(errno));
  } else if (!S_ISREG(st.st_mode)) {
    out.result = Result::failure("Nastavení pošty " + where + " není obyčejný soubor");
  } else if (st.st_uid != ::geteuid()) {
    out.result = Result::failure("Nastavení pošty " + where + " patří jinému uživateli, nebude načteno");
  } else if ((st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    out.result = Result::failure("Nastavení pošty " + where + " mohou číst nebo měnit i jiní uživatelé (práva " +
                                 modeText(st.st_mode) + "), nebude načteno; nastavte práva 0600");
  } else if (static_cast<std::uint64_t>(st.st_size) > kMaxFileSize) {
    out.result = Result::failure("Nastavení pošty " + where + " je příliš velké");
  } else {
    std::string content;
    char buf[4096];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      // A signal interrupted the read before any data came; the same read is simply tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.result = Result::failure("Nastavení pošty " + where + " nelze číst: " + std::strerror(errno));
        break;
      }
      if (n == 0) {
        // Parsing waits for the end of the file, since a single read may stop in the middle of a
        // line.
        out.result = parse(content, where, out.settings);
        break;
      }
      content.append(buf, static_cast<std::size_t>(n));
      // The file may have grown since its size was checked, so the limit is applied to what was
      // really read.
      if (content.size() > kMaxFileSize) {
        out.result = Result::failure("Nastavení pošty " + where + " je příliš velké");
        break;
      }
    }
  }
  ::close(fd);
  // Drops what parse stored before it failed: with a good server line followed by "port=abc", the
  // host must not reach the caller.
  if (!out.result) out.settings = {};
  return out;
}

LoadedSettings loadSettings() {
  auto file = settingsFile();
  if (file.empty()) {
    LoadedSettings out;
    out.result = Result::failure("Nelze zjistit složku s nastavením uživatele");
    return out;
  }
  return loadSettings(file);
}

Result saveSettings(const std::filesystem::path& file, const ServerSettings& s) {
  // Values are written without escaping, so a line break inside one would be read back as a
  // further key line.
  for (const std::string* v : {&s.host, &s.user, &s.password})
    if (hasLineBreak(*v)) return Result::failure("Nastavení pošty nesmí obsahovat konec řádku");
  if (s.port < 0 || s.port > 65535) return Result::failure("Chybné číslo portu v nastavení pošty");

  const std::string where = file.string();
  std::filesystem::path folder = file.parent_path();
  // A bare file name has no parent path; it stands for the current directory.
  if (folder.empty()) folder = ".";
  std::error_code ec;
  // Only a folder made here gets the mode 0700; one that already exists keeps its rights.
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return Result::failure("Složku " + folder.string() + " nelze vytvořit: " + ec.message());
    ::chmod(folder.c_str(), 0700);
  }

  std::string content = "# Obratin: server pro odesílání pošty (jen pro vlastníka souboru)\n";
  content += "server=" + s.host + "\n";
  content += "port=" + std::to_string(s.port) + "\n";
  content += std::string("security=") + securityName(s.security) + "\n";
  content += "user=" + s.user + "\n";
  // User and password come back from parse exactly as written, blanks at either end included,
  // while the host is trimmed on reading.
  content += "password=" + s.password + "\n";

  AsideFile out(file, AsideFile::Access::OwnerOnly);
  // The new file is placed only after the whole content was written without an error.
  if (!out.write(content) || !out.place())
    return Result::failure("Nastavení pošty " + where + " nelze uložit: " + out.error());
  return Result::success();
}

Result saveSettings(const ServerSettings& s) {
  auto file = settingsFile();
  if (file.empty()) return Result::failure("Nelze zjistit složku s nastavením uživatele");
  return saveSettings(file, s);
}

}  // namespace obr::mail
