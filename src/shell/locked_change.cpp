/*
 * Runs a change of a table under its file lock and either commits it or reverts it, reporting a
 * refusal as text.
 */
#include "shell/locked_change.h"

#include "runtime/db_errors.h"
#include "runtime/text.h"

namespace obr::shell {

namespace {

// Releases only a lock it took itself. If the caller already held the file lock, it stays held
// afterwards.
class FileLock {
 public:
  explicit FileLock(db::Table& t) : t_(t), held_(t.fileLocked()) {}
  bool take() {
    if (held_) return true;
    return taken_ = t_.lockFile();
  }
  ~FileLock() {
    if (taken_) t_.unlockFile();
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  db::Table& t_;
  bool held_;
  bool taken_ = false;
};

}  // namespace

std::string lockedChange(db::Table& t, const std::function<std::string()>& change) {
  FileLock lock(t);
  if (!lock.take()) return "Tabulku " + text::upper(t.alias()) + " právě mění jiný uživatel, zkuste to později";
  std::string refused;
  try {
    refused = change();
  } catch (...) {
    // The revert runs while the lock is still held, since the lock object is destroyed only on
    // leaving the function.
    if (t.buffered()) t.revert();
    throw;
  }
  if (!refused.empty()) {
    if (t.buffered()) t.revert();
    return refused;
  }
  if (t.buffered()) {
    db::CommitResult r = t.commit();
    if (!r) {
      t.revert();
      return "Změnu tabulky " + text::upper(t.alias()) + " nelze uložit (" + std::to_string(errorNumber(r)) + "): " +
             r.message;
    }
  }
  return {};
}

}  // namespace obr::shell
