#pragma once
// Holds a table's file lock for as long as it lives, e.g. while a document
// number is drawn and stored; released on every way out of the scope.

#include "runtime/db/table.h"

namespace obr {

class FileLock {
 public:
  explicit FileLock(db::Table& t) : t_(t), locked_(t.lockFile()) {}
  ~FileLock() {
    if (locked_) t_.unlockFile();
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool locked() const { return locked_; }

 private:
  db::Table& t_;
  bool locked_;
};

}  // namespace obr
