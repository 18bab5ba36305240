/*
 * Commits one row in a bounded number of attempts and, once they are used up, shows the last error
 * and writes it to the audit file without reverting the row.
 */
#include "codelists/row_store.h"

#include <string>

#include "runtime/audit.h"
#include "runtime/db/error.h"
#include "runtime/db_errors.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::codelists {

bool storeCurrentRow(Session& s, db::Table& t) {
  const std::int64_t recno = t.recno();
  db::CommitResult last;
  for (int attempt = 0; attempt < kTupdateAttempts; ++attempt) {
    try {
      last = t.commit(db::Scope::Row, true);
    } catch (const db::DbError& e) {
      // A thrown error is turned into a failed result, so that it is retried and reported like a
      // refused commit. Each attempt overwrites `last`, so the message carries the final attempt's
      // error.
      last.ok = false;
      last.error = e.kind();
      last.message = e.what();
      last.sysErrno = e.sysErrno();
    }
    if (last.ok) return true;
  }
  const std::string message = "Není možné uložit větu " + std::to_string(recno) + ", " + text::upper(t.alias()) +
                              ", " + std::to_string(errorNumber(last)) + ", " + last.message;
  zprava(s, message, true);
  PROTOKOL(s, message);
  return false;
}

}  // namespace obr::codelists
