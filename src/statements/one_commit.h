#pragma once
// The line tables are kept unbuffered while the statements run, so that a
// typed amount is on disk at once; a step that rewrites many lines buffers
// its pass and stores it in one commit, whole or not at all.

#include <functional>

#include "runtime/db/table.h"

namespace obr::statements {

// Runs `pass` (which sets fields of the table's rows) buffered and commits
// it; a failed commit, or a pass that throws, takes the pass back and throws
// (db::DbError for the commit). The table's buffering is as it was after.
void writeInOneCommit(db::Table& t, const std::function<void()>& pass);

}  // namespace obr::statements
