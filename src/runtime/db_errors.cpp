/*
 * Maps each table-engine failure kind to the number the program reports, through one switch where
 * only Io also consults the system errno.
 */
#include "runtime/db_errors.h"

#include <cerrno>

namespace obr {

int errorNumber(db::ErrorKind kind, int sysErrno) {
  using db::ErrorKind;
  switch (kind) {
    case ErrorKind::NotFound: return kErrFileNotFound;
    case ErrorKind::Corrupt: return kErrTableCorrupt;
    case ErrorKind::BadValue: return kErrDataType;
    case ErrorKind::NoSuchField: return kErrNoSuchField;
    case ErrorKind::LockTimeout: return kErrRecordInUse;
    case ErrorKind::InUse: return kErrFileInUse;
    case ErrorKind::UpdateConflict: return kErrUpdateConflict;
    // The default sysErrno of 0 matches none of the three, so an Io failure without a cause gives
    // 1002, not 1705.
    case ErrorKind::Io:
      return sysErrno == EACCES || sysErrno == EPERM || sysErrno == EROFS ? kErrAccessDenied : kErrIoFailure;
    case ErrorKind::Usage: return kErrInvalidArgument;
  }
  // Reached only by a kind that matches no case above.
  return kErrIoFailure;
}

}  // namespace obr
