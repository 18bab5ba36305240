#include "runtime/db/os_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <vector>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <system_error>
#include <thread>

#include "runtime/db/error.h"

namespace obr::db {

static std::string sysText(int e) { return std::strerror(e); }

OsFile::~OsFile() {
  if (fd_ >= 0) ::close(fd_);
}

OsFile::OsFile(OsFile&& o) noexcept
    : fd_(o.fd_), readOnly_(o.readOnly_), path_(std::move(o.path_)), hook_(std::move(o.hook_)) {
  o.fd_ = -1;
}

OsFile& OsFile::operator=(OsFile&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    readOnly_ = o.readOnly_;
    path_ = std::move(o.path_);
    hook_ = std::move(o.hook_);
    o.fd_ = -1;
  }
  return *this;
}

OsFile OsFile::open(const std::filesystem::path& path, Mode mode, bool followLink) {
  OsFile f;
  f.path_ = path.string();
  int flags = O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
  switch (mode) {
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::ReadOnly: flags |= O_RDONLY; break;
    case Mode::CreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
  }
  f.fd_ = ::open(f.path_.c_str(), flags, 0666);
  if (f.fd_ < 0 && mode == Mode::ReadWrite && (errno == EACCES || errno == EROFS)) {
    f.fd_ = ::open(f.path_.c_str(), O_RDONLY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    f.readOnly_ = true;
  }
  if (f.fd_ < 0) {
    int e = errno;
    if (e == ENOENT) throw DbError(ErrorKind::NotFound, f.path_, "Soubor neexistuje", e);
    if (e == EEXIST) throw DbError(ErrorKind::Io, f.path_, "Soubor již existuje", e);
    if (e == ELOOP && !followLink) throw DbError(ErrorKind::Io, f.path_, "Soubor je odkazem jinam, neotevře se", e);
    throw DbError(ErrorKind::Io, f.path_, "Soubor nelze otevřít: " + sysText(e), e);
  }
  if (mode == Mode::ReadOnly) f.readOnly_ = true;
  return f;
}

OsFile OsFile::openUnnamed(const std::filesystem::path& path) {
  OsFile f;
  const std::filesystem::path dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  f.fd_ = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  f.path_ = path.string();
  return f;
}

bool OsFile::linkAs(const std::filesystem::path& path) {
  if (hook_) hook_(IoPoint::Write, path.string());
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    if (errno == EEXIST) return false;
    throw DbError(ErrorKind::Io, path.string(), "Soubor nelze vytvořit: " + sysText(errno), errno);
  }
  path_ = path.string();
  return true;
}

std::uint64_t OsFile::size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw DbError(ErrorKind::Io, path_, "Nelze zjistit velikost souboru", errno);
  return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t OsFile::fileId() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw DbError(ErrorKind::Io, path_, "Nelze zjistit údaje souboru", errno);
  return static_cast<std::uint64_t>(st.st_ino);
}

OsFile::Stamp OsFile::stamp() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) throw DbError(ErrorKind::Io, path_, "Nelze zjistit velikost souboru", errno);
  Stamp s;
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.changedNs = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

std::int64_t OsFile::timeTickNs() const {
  constexpr std::int64_t kUnknown = 2'000'000'000;
  struct statfs fs {};
  if (::fstatfs(fd_, &fs) != 0) return kUnknown;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 share it
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case 0x2fc12fc1:  // ZFS
      // Times in nanoseconds from the kernel's coarse clock, which moves
      // once a clock tick (at most 10 ms); twice that leaves room.
      return 20'000'000;
    default:
      return kUnknown;
  }
}

bool OsFile::inMemory() const {
  struct statfs fs {};
  return ::fstatfs(fd_, &fs) == 0 && static_cast<unsigned long>(fs.f_type) == TMPFS_MAGIC;
}

bool OsFile::setModifiedNs(std::int64_t ns) {
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(ns / 1000000000);
  times[1].tv_nsec = static_cast<long>(ns % 1000000000);
  return ::futimens(fd_, times) == 0;
}

std::int64_t fileClockNs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

void renameFile(const std::filesystem::path& from, const std::filesystem::path& to, const IoHook& hook) {
  if (hook) hook(IoPoint::Write, to.string());
  if (::rename(from.c_str(), to.c_str()) != 0)
    throw DbError(ErrorKind::Io, to.string(), "Soubor nelze přejmenovat: " + sysText(errno), errno);
}

std::size_t OsFile::readAt(std::uint64_t offset, char* out, std::size_t n) const {
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw DbError(ErrorKind::Io, path_, "Chyba čtení souboru: " + sysText(errno), errno);
    }
    if (r == 0) break;
    done += static_cast<std::size_t>(r);
  }
  return done;
}

void OsFile::writeAt(std::uint64_t offset, const char* data, std::size_t n) {
  if (readOnly_) throw DbError(ErrorKind::Usage, path_, "Soubor je otevřen jen pro čtení");
  if (hook_) hook_(IoPoint::Write, path_);
  std::size_t done = 0;
  while (done < n) {
    ssize_t r = ::pwrite(fd_, data + done, n - done, static_cast<off_t>(offset + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw DbError(ErrorKind::Io, path_, "Chyba zápisu do souboru: " + sysText(errno), errno);
    }
    done += static_cast<std::size_t>(r);
  }
}

void OsFile::truncate(std::uint64_t size) {
  if (hook_) hook_(IoPoint::Write, path_);
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0)
    throw DbError(ErrorKind::Io, path_, "Soubor nelze zkrátit: " + sysText(errno), errno);
}

void OsFile::sync() {
  if (hook_) hook_(IoPoint::Sync, path_);
  if (::fdatasync(fd_) != 0) throw DbError(ErrorKind::Io, path_, "Chyba zápisu na disk: " + sysText(errno), errno);
}

bool OsFile::tryLock(std::uint64_t start, std::uint64_t len, bool exclusive) {
  struct flock fl {};
  fl.l_type = static_cast<short>((exclusive && !readOnly_) ? F_WRLCK : F_RDLCK);
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(start);
  fl.l_len = static_cast<off_t>(len);
  if (::fcntl(fd_, F_OFD_SETLK, &fl) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  throw DbError(ErrorKind::Io, path_, "Zámek souboru selhal: " + sysText(errno), errno);
}

namespace {

// The signal that ends a wait for a lock at its deadline: a real-time one
// no other part of the program uses, caught by a handler that does nothing
// and restarts nothing, so that the waiting call returns.
int lockWaitSignal() {
  static const int sig = [] {
    const int s = SIGRTMIN + 6;
    struct sigaction sa {};
    sa.sa_handler = [](int) {};
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    return ::sigaction(s, &sa, nullptr) == 0 ? s : 0;
  }();
  return sig;
}

// A timer of this thread that raises the signal once after `after`.
struct WaitTimer {
  timer_t id{};
  bool armed = false;
  explicit WaitTimer(std::chrono::nanoseconds after) {
    const int sig = lockWaitSignal();
    if (sig == 0) return;
    sigset_t blocked;
    if (::pthread_sigmask(SIG_BLOCK, nullptr, &blocked) != 0 || sigismember(&blocked, sig)) return;
    sigevent ev{};
    ev.sigev_notify = SIGEV_THREAD_ID;
    ev.sigev_signo = sig;
    ev._sigev_un._tid = ::gettid();
    if (::timer_create(CLOCK_MONOTONIC, &ev, &id) != 0) return;
    itimerspec when{};
    const auto ns = std::max<std::int64_t>(1, after.count());
    when.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
    when.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
    if (::timer_settime(id, 0, &when, nullptr) != 0) {
      ::timer_delete(id);
      return;
    }
    armed = true;
  }
  // Once deleted the timer raises nothing more: a signal it raised was
  // taken by the handler on the way back from the kernel.
  ~WaitTimer() {
    if (armed) ::timer_delete(id);
  }
  WaitTimer(const WaitTimer&) = delete;
  WaitTimer& operator=(const WaitTimer&) = delete;
};

}  // namespace

bool OsFile::lock(std::uint64_t start, std::uint64_t len, bool exclusive, std::chrono::milliseconds timeout) {
  if (tryLock(start, len, exclusive)) return true;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The kernel wakes a waiter as the lock is let go, so a lock passes from
  // one user's commit to the next without a pause; a timer ends the wait
  // at the deadline.
  for (;;) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds::zero()) return tryLock(start, len, exclusive);
    WaitTimer timer(left);
    if (!timer.armed) break;
    struct flock fl {};
    fl.l_type = static_cast<short>((exclusive && !readOnly_) ? F_WRLCK : F_RDLCK);
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(len);
    if (::fcntl(fd_, F_OFD_SETLKW, &fl) == 0) return true;
    if (errno == EINTR) continue;  // the deadline (looked at again above) or another signal
    if (errno == EDEADLK) break;
    throw DbError(ErrorKind::Io, path_, "Zámek souboru selhal: " + sysText(errno), errno);
  }
  // Where no timer can be had: the lock is tried again and again.
  auto pause = std::chrono::microseconds(200);
  for (;;) {
    if (tryLock(start, len, exclusive)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20000));
  }
}

void OsFile::unlock(std::uint64_t start, std::uint64_t len) {
  struct flock fl {};
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(start);
  fl.l_len = static_cast<off_t>(len);
  ::fcntl(fd_, F_OFD_SETLK, &fl);
}

bool OsFile::isAt(const std::filesystem::path& path, std::uint64_t* size) const {
  struct stat mine {}, there {};
  if (::fstat(fd_, &mine) != 0 || mine.st_nlink == 0) return false;
  if (::stat(path.c_str(), &there) != 0) return false;
  if (size) *size = static_cast<std::uint64_t>(mine.st_size);
  return mine.st_dev == there.st_dev && mine.st_ino == there.st_ino;
}

bool OsFile::linked(std::uint64_t* size) const {
  struct stat mine {};
  if (::fstat(fd_, &mine) != 0 || mine.st_nlink == 0) return false;
  *size = static_cast<std::uint64_t>(mine.st_size);
  return true;
}

void syncFolder(const std::filesystem::path& dir, const IoHook& hook) {
  const std::string name = (dir.empty() ? std::filesystem::path(".") : dir).string();
  if (hook) hook(IoPoint::Sync, name);
  int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw DbError(ErrorKind::Io, name, "Složku nelze otevřít: " + sysText(errno), errno);
  int r = ::fsync(fd);
  int e = errno;
  ::close(fd);
  // Some file systems (network shares among them) cannot flush a folder; their entries are as durable as they get.
  if (r != 0 && e != EINVAL && e != ENOTSUP) throw DbError(ErrorKind::Io, name, "Chyba zápisu na disk: " + sysText(e), e);
}

namespace {

// The threads that flushes waited for at once run in, kept from one commit
// to the next: a commit that started threads of its own paid for their
// making and ending inside its locks. A task goes to an idle member or to
// one made for it, so that it starts at once and no task waits behind
// another (a flush running in the crew may hand on flushes of its own).
class FlushCrew {
 public:
  // The crew of this process (a child made by fork gets one of its own:
  // the parent's threads are not in it).
  static FlushCrew& here() {
    static std::mutex m;
    static FlushCrew* crew = nullptr;
    std::lock_guard lock(m);
    if (!crew || crew->pid_ != ::getpid()) crew = new FlushCrew();  // left to the end of the process, as its threads are
    return *crew;
  }

  // False when no thread could be had.
  bool hand(std::function<void()> task) {
    Member* w = nullptr;
    {
      std::lock_guard lock(m_);
      if (!idle_.empty()) {
        w = idle_.back();
        idle_.pop_back();
      }
    }
    if (!w) {
      w = new Member();
      try {
        std::thread([this, w] { serve(*w); }).detach();
      } catch (const std::system_error&) {
        delete w;
        return false;
      }
    }
    {
      std::lock_guard lock(w->m);
      w->task = std::move(task);
    }
    w->cv.notify_one();
    return true;
  }

 private:
  struct Member {
    std::mutex m;
    std::condition_variable cv;
    std::function<void()> task;
  };

  void serve(Member& w) {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(w.m);
        w.cv.wait(lock, [&] { return static_cast<bool>(w.task); });
        task = std::move(w.task);
        w.task = nullptr;
      }
      task();  // never throws: runTogether catches
      std::lock_guard lock(m_);
      idle_.push_back(&w);
    }
  }

  const pid_t pid_ = ::getpid();
  std::mutex m_;
  std::vector<Member*> idle_;
};

}  // namespace

std::vector<std::exception_ptr> runTogether(const std::vector<std::function<void()>>& tasks) {
  std::vector<std::exception_ptr> errors(tasks.size());
  auto run = [&](std::size_t i) {
    try {
      tasks[i]();
    } catch (...) {
      errors[i] = std::current_exception();
    }
  };
  std::mutex m;
  std::condition_variable cv;
  std::size_t out = 0;  // handed to the crew and not yet done
  std::vector<std::size_t> here;
  if (!tasks.empty()) here.push_back(0);
  for (std::size_t i = 1; i < tasks.size(); ++i) {
    {
      std::lock_guard lock(m);
      ++out;
    }
    const bool handed = FlushCrew::here().hand([&, i] {
      run(i);
      std::lock_guard lock(m);
      if (--out == 0) cv.notify_one();
    });
    if (!handed) {
      std::lock_guard lock(m);
      --out;
      here.push_back(i);
    }
  }
  for (std::size_t i : here) run(i);
  std::unique_lock lock(m);
  cv.wait(lock, [&] { return out == 0; });
  return errors;
}

void flushBoth(const std::function<void()>& first, const std::function<void()>& second, bool together) {
  std::vector<std::exception_ptr> errors;
  if (together) {
    errors = runTogether({first, second});
  } else {
    errors.resize(2);
    try {
      first();
    } catch (...) {
      errors[0] = std::current_exception();
    }
    try {
      second();
    } catch (...) {
      errors[1] = std::current_exception();
    }
  }
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}

static bool sameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x < 0x80 && y < 0x80) {
      if (std::tolower(x) != std::tolower(y)) return false;
    } else if (x != y) {
      return false;
    }
  }
  return true;
}

std::filesystem::path findNoCase(const std::filesystem::path& dir, const std::string& name) {
  std::filesystem::path exact = dir / name;
  std::error_code ec;
  if (std::filesystem::exists(exact, ec)) return exact;
  for (const auto& entry : std::filesystem::directory_iterator(dir.empty() ? "." : dir, ec)) {
    std::string candidate = entry.path().filename().string();
    if (sameNoCase(candidate, name)) return dir / candidate;
  }
  return exact;
}

std::filesystem::path resolveNoCase(const std::filesystem::path& path) {
  return findNoCase(path.parent_path(), path.filename().string());
}

}  // namespace obr::db
