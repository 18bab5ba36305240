#pragma once
// Rows appended to a table as whole record images, encoded field by field
// and stored a batch at a time (Table::appendImages): for filling a table
// with many new rows without a buffered row each, keeping in memory only the
// batch being made.

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/db/table.h"

namespace obr::db {

class ImageWriter {
 public:
  // The table must have no pending changes.
  explicit ImageWriter(Table& t, std::size_t batch = 8192);
  ImageWriter(const ImageWriter&) = delete;
  ImageWriter& operator=(const ImageWriter&) = delete;

  // Starts a blank row after the ones added before.
  void add();
  // A field of the row started last; throws DbError(BadValue) when the value
  // does not fit, as Table::set does.
  void set(int field, const Value& v);
  // A text cut to the field's width (in letters).
  void setText(int field, std::string_view utf8);
  // A text of a character field as set() stores it (bytes past the width
  // left out), plain ASCII copied without a conversion.
  void setString(int field, std::string_view utf8);
  // Stores the rows not stored yet.
  void finish();
  std::size_t rows() const { return rows_; }

 private:
  Table& t_;
  std::size_t batch_;
  std::string blank_, images_;
  std::size_t rows_ = 0;
};

}  // namespace obr::db
