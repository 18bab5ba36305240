#pragma once
// Login tracing: every running program of the installation has one row in
// LOGGED (who, which task, on which computer and account, in which firm
// folder, since when) and one lock file in the folder "logged" of the
// installation root, which it keeps open and locked while it runs. The
// lock goes with the process, however it ends, so the row of a program
// that crashed or was killed is recognised as stale: its lock file is no
// longer locked (or is gone).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/os_file.h"
#include "runtime/session.h"

namespace obr::shell {

inline constexpr std::string_view kLoggedFolder = "logged";

struct TracedRun {
  std::string login;
  std::string task;
  std::string computer;
  std::string osUser;
  std::string firmFolder;
  std::string lockFile;  // name in the folder "logged"
  long long pid = 0;
  DateTime since;
  bool stale = false;
};

class LoginTrace {
 public:
  // Makes this run's lock file (locked) and its row. Nothing when tracing
  // is not set up: the installation root has no LOGGED table. Throws
  // db::DbError when the file or the row cannot be written.
  static std::unique_ptr<LoginTrace> start(Session& s);
  // Closes the lock file, releasing its lock; the row stays (and is then
  // stale) unless stop() removed it.
  ~LoginTrace() = default;
  LoginTrace(const LoginTrace&) = delete;
  LoginTrace& operator=(const LoginTrace&) = delete;

  // Writes the session's login and firm folder into the row.
  void update(Session& s);
  // Removes the row and the lock file; the end of a run.
  void stop(Session& s);

  const std::string& lockName() const { return name_; }

 private:
  LoginTrace(std::string name, db::OsFile lock) : name_(std::move(name)), lock_(std::move(lock)) {}
  std::string name_;
  db::OsFile lock_;
  bool stopped_ = false;
};

// The folder of the lock files in the session's root.
std::filesystem::path loggedFolder(const Session& s);

// Whether a running program holds the lock of that file.
bool lockFileHeld(const std::filesystem::path& file);

// Every row of LOGGED with its stale mark; empty without the table.
std::vector<TracedRun> tracedRuns(Session& s);

// Removes the stale rows and their lock files; returns how many.
std::size_t removeStaleRuns(Session& s);

}  // namespace obr::shell
