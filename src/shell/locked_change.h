#pragma once
// A change of a shared table of the installation (users, element security)
// made under the table's file lock, so that two administrators never
// change it at the same time and each sees the other's committed rows.

#include <functional>
#include <string>

#include "runtime/db/table.h"

namespace obr::shell {

// Takes the file lock (reading the table anew), runs `change` and commits
// what it changed. `change` returns empty when the change is to be kept,
// or why it was refused; a refusal, a failed commit and an exception all
// revert the table's pending changes. The lock is released in every case.
// Returns empty on success, otherwise the reason (Czech). An exception of
// `change` passes on after the revert.
std::string lockedChange(db::Table& t, const std::function<std::string()>& change);

}  // namespace obr::shell
