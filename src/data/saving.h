#pragma once
// Committing the changes that the firm opening and the upgrade make to a
// shared table: through TUPDATE like every other save, with the table the
// caller had selected selected again afterwards.

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::data {

// Commits every pending row of `t`, which must be open in the session's
// workspace. True when there was nothing to commit or the commit succeeded.
bool saveAll(Session& s, db::Table& t);

}  // namespace obr::data
