#pragma once
// Error numbers of the table engine's failures, as the program reports them:
// the numbers its messages, audit lines and error handler have always shown
// (an update conflict is 1585, a record held by another user 109 ...), so a
// user or the maker's support reading "..., 1585, ..." knows what happened.

#include "runtime/db/error.h"
#include "runtime/db/table.h"

namespace obr {

inline constexpr int kErrFileNotFound = 1;       // the file does not exist
inline constexpr int kErrDataType = 9;           // a value of the wrong kind or too big for its field
inline constexpr int kErrInvalidArgument = 11;   // a call that does not fit the table's state
inline constexpr int kErrNoSuchField = 12;       // a field or tag the table does not have
inline constexpr int kErrFileInUse = 108;        // the file is in use by another user
inline constexpr int kErrRecordInUse = 109;      // the record is in use by another user
inline constexpr int kErrIoFailure = 1002;       // the operating system refused a read, write or flush
inline constexpr int kErrUpdateConflict = 1585;  // the row was changed by another user meanwhile
inline constexpr int kErrAccessDenied = 1705;    // file access is denied
inline constexpr int kErrTableCorrupt = 2091;    // the table has become corrupted

// The number of an engine failure. sysErrno refines Io: a refusal for want of
// rights (EACCES, EPERM, EROFS) is "file access is denied".
int errorNumber(db::ErrorKind kind, int sysErrno = 0);
inline int errorNumber(const db::DbError& e) { return errorNumber(e.kind(), e.sysErrno()); }
// Meaningful for a failed commit only.
inline int errorNumber(const db::CommitResult& r) { return errorNumber(r.error, r.sysErrno); }

}  // namespace obr
