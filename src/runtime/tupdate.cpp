#include "runtime/tupdate.h"

#include <string>

#include "runtime/audit.h"
#include "runtime/db/commit_group.h"
#include "runtime/db_errors.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr {

namespace {

// A commit whose failures all come back as a result: the engine reports
// most through CommitResult, but a read-only table or a failing refresh
// throws.
db::CommitResult tryCommit(db::Table& t, db::Scope scope) {
  try {
    return t.commit(scope, true);
  } catch (const db::DbError& e) {
    db::CommitResult r;
    r.ok = false;
    r.error = e.kind();
    r.message = e.what();
    r.sysErrno = e.sysErrno();
    return r;
  }
}

}  // namespace

bool TUPDATE(Session& s, const Value& mode) {
  db::Table* t = s.data().selected();
  if (!t || !t->buffered()) return true;
  const bool currentRow = mode.isNumber() && mode.number() == Decimal(1);
  const db::Scope scope = currentRow ? db::Scope::Row : db::Scope::All;
  const std::int64_t recno = t->recno();

  db::CommitResult last;
  for (int attempt = 0; attempt < kTupdateAttempts; ++attempt) {
    last = tryCommit(*t, scope);
    if (last.ok) return true;
  }

  const std::string what = text::upper(t->alias()) + ", " + std::to_string(errorNumber(last)) + ", " + last.message;
  const std::string message = currentRow ? "Není možné uložit větu " + std::to_string(recno) + ", " + what
                                         : "Není možné uložit soubor " + what;
  // An update conflict is the error handler's business (it asks whether to
  // overwrite); here it is only noted.
  if (last.error != db::ErrorKind::UpdateConflict) zprava(s, message, true);
  PROTOKOL(s, (currentRow ? "TUPDATE(1) - " : "TUPDATE() - ") + message);
  try {
    t->revert(db::Scope::Row);
  } catch (const db::DbError&) {
    // The failure is shown and noted already; the result says it.
  }
  tryCommit(*t, scope);
  return false;
}

bool saveTogether(Session& s, const std::vector<std::string>& aliases) {
  db::CommitGroup group;
  db::CommitResult last;
  for (const std::string& alias : aliases) {
    if (db::Table* t = s.data().find(alias)) {
      group.add(*t);
    } else if (last.ok) {
      last.ok = false;
      last.error = db::ErrorKind::Usage;
      last.alias = alias;
      last.message = "Tabulka není otevřena";
    }
  }
  for (int attempt = 0; last.ok && attempt < kTupdateAttempts; ++attempt) {
    db::CommitResult r = group.commit(true);
    if (r.ok) return true;
    if (attempt + 1 == kTupdateAttempts) last = r;
  }
  const std::string message = "Není možné uložit soubor " + text::upper(last.alias) + ", " +
                              std::to_string(errorNumber(last)) + ", " + last.message;
  zprava(s, message, true);
  PROTOKOL(s, "Uložení dokladu - " + message);
  return false;
}

}  // namespace obr
