/*
 * Buffers the table around the pass and commits once; any exception reverts the pending changes
 * before the former buffering returns, then goes on to the caller.
 */
#include "statements/one_commit.h"

#include "runtime/db/error.h"

namespace obr::statements {

void writeInOneCommit(db::Table& t, const std::function<void()>& pass) {
  const bool unbuffered = !t.buffered();
  if (unbuffered) t.setBuffered(true);
  try {
    pass();
    const db::CommitResult r = t.commit();
    if (!r.ok) throw db::DbError(r.error, t.fileName(), r.message, r.sysErrno);
  } catch (...) {
    t.revert();
    if (unbuffered) t.setBuffered(false);
    throw;
  }
  if (unbuffered) t.setBuffered(false);
}

}  // namespace obr::statements
