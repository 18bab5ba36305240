#pragma once
// The entries of a table's tags in memory, kept sorted as single rows
// change: for the table*.cpp files that define Table between them.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "runtime/db/index.h"

namespace obr::db {

// Removes a row's entry from a tag. The key it is looked for under is the
// row's key as the row reads now; when the tag holds it under another key
// (the row changed behind the tag's back), the row's entry is found by its
// number, so that the row never stays in the tag twice.
template <typename Entries>
void eraseEntry(Entries& entries, const std::string& key, std::int64_t recno) {
  IndexEntry e{key, recno};
  auto it = std::lower_bound(entries.begin(), entries.end(), e);
  if (it != entries.end() && it->recno == recno && it->key == e.key) {
    entries.erase(it);
    return;
  }
  auto other = std::find_if(entries.begin(), entries.end(), [recno](const IndexEntry& x) { return x.recno == recno; });
  if (other != entries.end()) entries.erase(other);
}

// Moves a row's entry of one tag from its old key to its new one; a row
// whose key stays keeps its place, so changing a field that no tag reads
// costs no shift of the tag's entries.
template <typename Entries>
void moveEntry(Entries& entries, const std::optional<std::string>& from, const std::optional<std::string>& to,
               std::int64_t recno) {
  if (from == to) return;
  if (from) eraseEntry(entries, *from, recno);
  if (to) {
    IndexEntry e{*to, recno};
    entries.insert(std::upper_bound(entries.begin(), entries.end(), e), std::move(e));
  }
}

}  // namespace obr::db
