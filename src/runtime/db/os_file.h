#pragma once
// A file of the operating system with whole reads and writes, flushing and
// byte-range locks. Locks are open-file-description locks: two openings of
// one file, in one process or two, exclude each other, and closing one
// opening never drops the locks of another.

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace obr::db {

// Points where a test may make the file layer fail, as a full disk or a
// failing device would.
enum class IoPoint { Write, Sync };
using IoHook = std::function<void(IoPoint, const std::string& path)>;

class OsFile {
 public:
  OsFile() = default;
  ~OsFile();
  OsFile(OsFile&& o) noexcept;
  OsFile& operator=(OsFile&& o) noexcept;
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;

  enum class Mode { ReadWrite, ReadOnly, CreateNew };
  // Throws DbError(NotFound) or DbError(Io). With `followLink` false a
  // symbolic link at the name is not opened (DbError(Io)), never followed.
  static OsFile open(const std::filesystem::path& path, Mode mode, bool followLink = true);

  // A file without a name in the folder of `path`, seen by nobody until
  // linkAs gives it one (messages name it `path` meanwhile); a process
  // killed before that leaves nothing behind. Nothing (an empty opening)
  // where the file system cannot make such files.
  static OsFile openUnnamed(const std::filesystem::path& path);
  // Gives an unnamed file its name; false when the name is taken. Throws DbError(Io).
  bool linkAs(const std::filesystem::path& path);

  bool isOpen() const { return fd_ >= 0; }
  bool readOnly() const { return readOnly_; }
  const std::string& path() const { return path_; }
  void setHook(IoHook hook) { hook_ = std::move(hook); }

  std::uint64_t size() const;
  // Which file this is on its device (another file renamed over the path has another).
  std::uint64_t fileId() const;
  // What another program's write to the file moves: its length and its
  // times of change (to the clock's tick of the file system).
  struct Stamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    friend bool operator==(const Stamp&, const Stamp&) = default;
  };
  Stamp stamp() const;
  // The tick in which the file system moves the file's times: the kernel's
  // clock tick (bounded above) on the local file systems that keep
  // nanoseconds, two seconds where it cannot be known (network shares,
  // FAT, user-space file systems).
  std::int64_t timeTickNs() const;
  // Whether the file lies in memory (tmpfs), where a flush costs no device time.
  bool inMemory() const;
  // Sets the time of last modification (the time of change moves with it);
  // false where the file system or the file's owner does not allow it.
  bool setModifiedNs(std::int64_t ns);
  // Reads up to n bytes at offset; returns how many were read (short at end of file).
  std::size_t readAt(std::uint64_t offset, char* out, std::size_t n) const;
  // Writes all n bytes or throws DbError(Io).
  void writeAt(std::uint64_t offset, const char* data, std::size_t n);
  void truncate(std::uint64_t size);
  // Flushes written data to the device (fdatasync); throws DbError(Io).
  void sync();

  // Byte-range locks. tryLock does not wait; lock retries until timeout.
  bool tryLock(std::uint64_t start, std::uint64_t len, bool exclusive);
  bool lock(std::uint64_t start, std::uint64_t len, bool exclusive, std::chrono::milliseconds timeout);
  void unlock(std::uint64_t start, std::uint64_t len);

  // Whether this opening's file is still the one at `path` (not removed or
  // replaced meanwhile); its length then in `size` when given.
  bool isAt(const std::filesystem::path& path, std::uint64_t* size = nullptr) const;
  // Whether this opening's file still has a name: removed, or replaced by a
  // rename over it, it has none. One look at the opening alone (isAt looks
  // at the name too); the length then in `size`.
  bool linked(std::uint64_t* size) const;

 private:
  int fd_ = -1;
  bool readOnly_ = false;
  std::string path_;
  IoHook hook_;
};

// The wall clock as the file system compares it with files' times (not the
// program's clock: that one may be set to another day).
std::int64_t fileClockNs();

// Renames `from` over `to` (a point of fault injection, as writes are);
// throws DbError(Io).
void renameFile(const std::filesystem::path& from, const std::filesystem::path& to, const IoHook& hook = {});

// Makes the entries of a folder (a file created or removed in it) durable;
// throws DbError(Io).
void syncFolder(const std::filesystem::path& dir, const IoHook& hook = {});

// Runs the tasks at once, the first here and each other in a thread of a
// standing crew of the process (one after the other here where no thread
// can be had), and returns when all are done. Each runs whatever the
// others throw; what each threw comes back at its place.
std::vector<std::exception_ptr> runTogether(const std::vector<std::function<void()>>& tasks);

// Runs two flushes: `together` at once (runTogether), so that the device
// writes both out together instead of one wait after the other; otherwise
// (in memory, or under a test's fault hook that watches the order of the
// writes) one after the other. Both run whatever the other throws; the
// first one's error is thrown first.
void flushBoth(const std::function<void()>& first, const std::function<void()>& second, bool together);

// The file in `dir` whose name equals `name` without regard to case, or the
// path as given when none exists (so a new file gets the name as written).
std::filesystem::path findNoCase(const std::filesystem::path& dir, const std::string& name);
// A path whose last component is matched without regard to case.
std::filesystem::path resolveNoCase(const std::filesystem::path& path);

}  // namespace obr::db
