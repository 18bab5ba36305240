#pragma once
// Errors of the table engine. Every error names the file it concerns; the
// texts are Czech because they reach the user through the error handler.

#include <stdexcept>
#include <string>

namespace obr::db {

enum class ErrorKind {
  NotFound,        // the table or memo file does not exist
  Corrupt,         // the file is not a readable table (header, size, memo)
  BadValue,        // a stored value does not parse, or a value does not fit its field
  NoSuchField,     // a field or tag name the table does not have
  LockTimeout,     // a lock was not had within the retry time
  InUse,           // exclusive opening refused, or exclusive use needed
  UpdateConflict,  // the row changed on disk since it was read
  Io,              // the operating system refused a read, write or flush
  Usage,           // the call does not fit the table's state (no current row, read-only, ...)
};

class DbError : public std::runtime_error {
 public:
  DbError(ErrorKind kind, std::string file, std::string message, int sysErrno = 0)
      : std::runtime_error(file.empty() ? message : message + " (" + file + ")"),
        kind_(kind),
        file_(std::move(file)),
        errno_(sysErrno) {}

  ErrorKind kind() const { return kind_; }
  const std::string& file() const { return file_; }
  int sysErrno() const { return errno_; }

 private:
  ErrorKind kind_;
  std::string file_;
  int errno_;
};

}  // namespace obr::db
