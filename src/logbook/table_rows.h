#pragma once
// Walking the stored rows of a log-book table: the rows themselves in
// storage order, whatever order, filter or key range a screen has set, and
// the current row put back afterwards.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/text.h"

namespace obr::logbook {

// A stored text against a wanted one, trailing blanks ignored: a plate as
// it is, a route or a driver without regard to case too.
inline bool samePlate(std::string_view stored, std::string_view plate) {
  return text::trimRight(stored) == text::trimRight(plate);
}
inline bool sameNoCase(std::string_view a, std::string_view b) {
  return text::equalNoCase(text::trimRight(a), text::trimRight(b));
}

// The current row of a table, put back when the step ends (when it still
// exists; the first row otherwise).
class KeepRow {
 public:
  explicit KeepRow(db::Table& t) : t_(t), recno_(t.eof() ? 0 : t.recno()) {}
  ~KeepRow() {
    if (recno_ == 0 || !t_.go(recno_)) t_.goTop();
  }
  KeepRow(const KeepRow&) = delete;
  KeepRow& operator=(const KeepRow&) = delete;

 private:
  db::Table& t_;
  std::int64_t recno_;
};

// The stored, not deleted rows of the table for which `keep` holds, in
// storage order. The table is left on the last row looked at.
template <typename Pred>
std::vector<std::int64_t> storedRows(db::Table& t, Pred keep) {
  std::vector<std::int64_t> rows;
  for (std::int64_t r = 1; t.go(r); ++r)
    if (!t.isDeleted() && keep(t)) rows.push_back(r);
  return rows;
}

// The highest `uniklic` of the table's rows, deleted ones counting; 0 for
// none. The table is left on its last row.
inline long long highestKey(db::Table& t) {
  const int f = t.field("uniklic");
  long long highest = 0;
  for (std::int64_t r = 1; t.go(r); ++r) highest = std::max(highest, t.get(f).number().toInt64().value_or(0));
  return highest;
}

}  // namespace obr::logbook
