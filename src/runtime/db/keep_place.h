#pragma once
// Keeps a table's narrowing and current row while a step reads all of it:
// the filter, key range and order are put back and the table returns to its
// row (past the end when it was there) when this goes.

#include <string>

#include "runtime/db/table.h"

namespace obr::db {

class KeepPlace {
 public:
  explicit KeepPlace(Table& t)
      : t_(t),
        filter_(t.filter()),
        range_(t.keyRange()),
        order_(t.order()),
        descending_(t.orderDescending()),
        recno_(t.recno()),
        atEnd_(t.eof()) {}
  // The row is gone back to only as far as the table can be read: when the
  // step ends because another user's commit holds the table past the lock
  // timeout, the narrowing is back and the error is the step's own.
  ~KeepPlace() {
    try {
      t_.setOrder(order_, descending_);
      t_.setKeyRange(range_);
      t_.setFilter(filter_);
      if (atEnd_ || !t_.go(recno_)) {
        t_.goBottom();
        if (!t_.eof()) t_.skip(1);
      }
    } catch (const DbError&) {
    }
  }
  KeepPlace(const KeepPlace&) = delete;
  KeepPlace& operator=(const KeepPlace&) = delete;

  // Every row of the table, in record order.
  void whole() {
    t_.clearFilter();
    t_.clearKeyRange();
    t_.setOrder("");
  }

 private:
  Table& t_;
  Predicate filter_;
  KeyRange range_;
  std::string order_;
  bool descending_;
  std::int64_t recno_;
  bool atEnd_;
};

}  // namespace obr::db
