/*
 * Keeps the login of the current user in a named shared memory object and uses it to log the same
 * person in without asking. The writer stores the trimmed name in a zero-filled block of fixed
 * size; the reader checks the owner and mode before it maps the block. Automatic login then needs
 * a matching user record as well.
 */
#include "shell/logged_user.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "runtime/text.h"

namespace obr::shell {

namespace {

std::string objectPath(std::string_view name) { return "/" + std::string(name); }

std::optional<ObjectOwner> fstatOwner(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return ObjectOwner{st.st_uid, st.st_mode};
}

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

// The owner is tested first, and an empty text means there is no objection. Mode 0600 passes,
// while 0644 leaves 0044 under the mask and does not.
std::string ownerProblem(const ObjectOwner& owner, uid_t self) {
  if (owner.uid != self) return "patří jinému uživateli systému";
  if ((owner.mode & (S_IRWXG | S_IRWXO)) != 0) return "mohou číst nebo měnit i jiní uživatelé systému";
  return {};
}

std::optional<std::string> readLoggedUser(std::string_view name, const OwnerOf& ownerOf) {
  Fd fd(::shm_open(objectPath(name).c_str(), O_RDONLY | O_CLOEXEC, 0));
  if (fd.get() < 0) return std::nullopt;
  // The checks are made on the opened object itself, so it cannot be
  // swapped for another in between.
  std::optional<ObjectOwner> owner = ownerOf ? ownerOf(fd.get()) : fstatOwner(fd.get());
  // Every failure gives the same empty result, so a caller cannot tell a missing object from a
  // refused one.
  if (!owner || !ownerProblem(*owner, ::geteuid()).empty()) return std::nullopt;
  struct stat st {};
  // An object without content is turned away here, because mmap fails for a length of zero.
  if (::fstat(fd.get(), &st) != 0 || st.st_size <= 0) return std::nullopt;
  char buf[kLoggedUserBytes] = {};
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kLoggedUserBytes);
  void* map = ::mmap(nullptr, n, PROT_READ, MAP_SHARED, fd.get(), 0);
  if (map == MAP_FAILED) return std::nullopt;
  std::memcpy(buf, map, n);
  ::munmap(map, n);
  // The search for the terminating zero is bounded by n, so a block without one is still read
  // within its limits.
  const std::size_t len = ::strnlen(buf, n);
  std::string user(text::trim(text::toUtf8(std::string_view(buf, len))));
  if (user.empty()) return std::nullopt;
  return user;
}

bool writeLoggedUser(std::string_view user, std::string_view name) {
  const std::string bytes = text::fromUtf8(text::trim(user));
  // The size must stay below the block size to leave room for the terminating zero. A zero inside
  // the name would cut it short when read back.
  if (bytes.size() >= kLoggedUserBytes || bytes.find('\0') != std::string::npos) return false;
  Fd fd(::shm_open(objectPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (fd.get() < 0) return false;
  std::optional<ObjectOwner> owner = fstatOwner(fd.get());
  if (!owner || owner->uid != ::geteuid()) return false;
  // The mode given to shm_open applies only when the object is created, so one that already exists
  // is set to 0600 here.
  if (::fchmod(fd.get(), 0600) != 0 || ::ftruncate(fd.get(), kLoggedUserBytes) != 0) return false;
  void* map = ::mmap(nullptr, kLoggedUserBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
  if (map == MAP_FAILED) return false;
  // Clears what a longer earlier name left behind.
  std::memset(map, 0, kLoggedUserBytes);
  std::memcpy(map, bytes.data(), bytes.size());
  ::munmap(map, kLoggedUserBytes);
  return true;
}

bool removeLoggedUser(std::string_view name) { return ::shm_unlink(objectPath(name).c_str()) == 0; }

std::optional<UserRecord> autoLoginUser(UserTable& users, std::string_view osUser, std::string_view name,
                                        const OwnerOf& ownerOf) {
  if (text::trim(osUser).empty()) return std::nullopt;
  std::optional<std::string> login = readLoggedUser(name, ownerOf);
  if (!login) return std::nullopt;
  std::optional<UserRecord> user = users.find(*login);
  if (!user || !user->sealed) return std::nullopt;
  // The stored name alone is not enough: the sealed record must name the same system user,
  // compared exactly, and a record without one does not log in automatically.
  if (user->osUser.empty() || user->osUser != text::trim(osUser)) return std::nullopt;
  return user;
}

}  // namespace obr::shell
