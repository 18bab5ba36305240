#include "runtime/audit.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/db/os_file.h"
#include "runtime/text.h"

namespace obr {

std::filesystem::path auditFile(const Session& s) {
  return db::findNoCase(s.root(), std::string(kAuditFileName));
}

std::string auditLine(DateTime when, std::string_view text) {
  std::string line = when.format() + "  " + std::string(text);
  std::string out = text::fromUtf8(line);
  out += "\r\n";
  return out;
}

bool PROTOKOL(Session& s, std::string_view text) {
  try {
    const std::string line = auditLine(s.now(), text);
    const std::filesystem::path file = auditFile(s);
    // A symbolic link planted at the name in the shared root is refused,
    // never appended through.
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // O_APPEND puts the whole write at the end of the file at once; a regular
    // file takes a write of this size whole, so the loop only finishes a write
    // cut short by a full disk or a signal.
    std::size_t done = 0;
    bool ok = true;
    while (done < line.size()) {
      ssize_t n = ::write(fd, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = false;
        break;
      }
      done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) ok = false;
    return ok;
  } catch (...) {
    return false;
  }
}

}  // namespace obr
