#pragma once
// Reading every row of a table by its number, whatever its filter, order
// and key range, and leaving the table as it was.

#include <vector>

#include "runtime/db/table.h"

namespace obr::partners {

// Keeps the table's current row and relations while rows are read by number.
class RowKeeper {
 public:
  explicit RowKeeper(db::Table& t) : t_(t), recno_(t.recno()), relations_(t.relations()) { t_.clearRelations(); }
  ~RowKeeper() {
    t_.setRelations(std::move(relations_));
    t_.go(recno_);
  }
  RowKeeper(const RowKeeper&) = delete;
  RowKeeper& operator=(const RowKeeper&) = delete;

 private:
  db::Table& t_;
  std::int64_t recno_;
  std::vector<db::Relation> relations_;
};

// Calls fn with the table on each of its stored rows (deleted ones too,
// rows appended and not stored left out), then puts the table back.
template <typename Fn>
void eachStoredRow(db::Table& t, Fn&& fn) {
  RowKeeper keep(t);
  for (std::int64_t r = 1; t.go(r); ++r) fn(t);
}

// Calls fn with the table on each row its filter and key range show, in
// its order, rows marked deleted left out; then the table stands where it
// stood, at its end too.
template <typename Fn>
void eachListedRow(db::Table& t, Fn&& fn) {
  const std::int64_t at = t.recno();
  const bool atEnd = t.eof();
  for (bool ok = t.goTop(); ok; ok = t.skip(1))
    if (!t.isDeleted()) fn(t);
  if (atEnd) {
    t.goBottom();
    t.skip(1);
  } else {
    t.go(at);
  }
}

}  // namespace obr::partners
