/*
 * Writes content into a temporary file beside the target and gives it the target's name only when
 * it is complete. Two members carry the state: `fd_` while the file is open, and `temporary_` as
 * long as it is still to be placed or removed. The constructor sets both, write() and copyFrom()
 * append, place() or placeNew() ends the work, and discard(), also run by the destructor, clears
 * what is left. The first failure is kept and makes later steps fail, so a caller may check once
 * at the end.
 */
#include "runtime/aside_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace obr {

namespace fs = std::filesystem;

namespace {

// Of the target's name the temporary one keeps at most this many bytes, so
// that with the random part it stays well within a name's limit of 255.
constexpr std::size_t kKeptName = 100;
// Attempts at a fresh name; a second is already as likely as guessing the first.
constexpr int kAttempts = 8;

std::string randomHex() {
  unsigned char raw[16];
  std::size_t got = 0;
  while (got < sizeof raw) {
    const ssize_t n = ::getrandom(raw + got, sizeof raw - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    got += static_cast<std::size_t>(n);
  }
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : raw) {
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  }
  return out;
}

// The target's name cut to kKeptName bytes, never inside a character.
std::string keptName(const fs::path& target) {
  std::string name = target.filename().string();
  if (name.size() <= kKeptName) return name;
  // `cut` is the first byte dropped. With a two-byte UTF-8 character at 99 and 100, byte 100 is a
  // continuation byte, so the cut moves back to 99 and the whole character goes.
  std::size_t cut = kKeptName;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

fs::path folderOf(const fs::path& target) {
  return target.parent_path().empty() ? fs::path(".") : target.parent_path();
}

}  // namespace

fs::path asideName(const fs::path& target) {
  const std::string random = randomHex();
  if (random.empty()) return {};
  return folderOf(target) / ("." + keptName(target) + "." + random + ".tmp");
}

AsideFile::AsideFile(fs::path target, Access access) : target_(std::move(target)) {
  const mode_t mode = access == Access::OwnerOnly ? 0600 : 0666;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    fs::path name = asideName(target_);
    if (name.empty()) {
      fail(errno ? errno : EIO);
      return;
    }
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd_ >= 0) {
      temporary_ = std::move(name);
      break;
    }
    // Only a name already taken is worth another try; other errors are reported at once.
    if (errno != EEXIST) {
      fail(errno);
      return;
    }
  }
  if (fd_ < 0) {
    fail(EEXIST);
    return;
  }
  // The umask may only take rights away; a secret's file gets 0600 outright all the same.
  if (access == Access::OwnerOnly && ::fchmod(fd_, 0600) != 0) fail(errno);
}

AsideFile::~AsideFile() { discard(); }

AsideFile::AsideFile(AsideFile&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      existed_(other.existed_),
      error_(std::move(other.error_)),
      errno_(other.errno_) {
  // A moved-from path may keep its text, and the destructor of `other` would then remove the file
  // now owned here.
  other.temporary_.clear();
}

AsideFile& AsideFile::operator=(AsideFile&& other) noexcept {
  if (this != &other) {
    discard();
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    other.temporary_.clear();
    fd_ = std::exchange(other.fd_, -1);
    existed_ = other.existed_;
    error_ = std::move(other.error_);
    errno_ = other.errno_;
  }
  return *this;
}

bool AsideFile::fail(int err) {
  if (error_.empty()) {
    // Zero becomes EIO, so that a failure leaves text in `error_`, which ok() goes by.
    errno_ = err ? err : EIO;
    error_ = std::strerror(errno_);
  }
  return false;
}

std::string AsideFile::descriptorPath() const {
  return fd_ < 0 ? std::string() : "/proc/self/fd/" + std::to_string(fd_);
}

bool AsideFile::write(std::string_view bytes) {
  if (!ok()) return false;
  if (fd_ < 0) return fail(EBADF);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(errno);
    if (n == 0) return fail(EIO);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool AsideFile::copyFrom(const fs::path& source) {
  if (!ok()) return false;
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (in < 0) return fail(errno);
  char buffer[64 * 1024];
  bool good = true;
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      good = fail(errno);
      break;
    }
    if (n == 0) break;
    if (!write(std::string_view(buffer, static_cast<std::size_t>(n)))) {
      good = false;
      break;
    }
  }
  ::close(in);
  return good;
}

bool AsideFile::finish() {
  // Already closed: true while a sound file still waits to be placed, so a caller may run finish()
  // itself before place().
  if (fd_ < 0) return ok() && !temporary_.empty();
  bool good = ok();
  // The bytes reach the disk before the rename; otherwise a crash could leave the target's name on
  // incomplete content.
  if (good && ::fsync(fd_) != 0) good = fail(errno);
  if (::close(fd_) != 0 && good) good = fail(errno);
  // Given up even when close() fails, as Linux frees the descriptor all the same and a second
  // close could hit another file.
  fd_ = -1;
  return good;
}

bool AsideFile::place() {
  if (!finish()) {
    discard();
    return false;
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    fail(errno);
    discard();
    return false;
  }
  temporary_.clear();
  return true;
}

bool AsideFile::placeNew() {
  if (!finish()) {
    discard();
    return false;
  }
  const bool linked = ::link(temporary_.c_str(), target_.c_str()) == 0;
  if (!linked) {
    existed_ = errno == EEXIST;
    fail(errno);
  }
  // Needed after success too: the link is a second name of the same file, so removing the
  // temporary one leaves the target whole.
  discard();
  return linked;
}

void AsideFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

std::string writeAside(const fs::path& target, std::string_view bytes, AsideFile::Access access) {
  AsideFile out(target, access);
  if (out.write(bytes) && out.place()) return {};
  return out.error();
}

// The source is read to its end before the rename, so source and target may be the same file.
std::string copyAside(const fs::path& source, const fs::path& target, AsideFile::Access access) {
  AsideFile out(target, access);
  if (out.copyFrom(source) && out.place()) return {};
  return out.error();
}

}  // namespace obr
