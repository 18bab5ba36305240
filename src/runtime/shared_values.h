#pragma once
// The shared values of a running program: several hundred named values that
// screens and procedures pass to each other (the caller sets values, opens a
// screen, reads values back). Names are compared without regard to case; a
// value comes into being on its first assignment; a name may be declared
// without a value (it then exists and holds nothing). Arrays (such as the
// 6 by 3 job totals or the interface texts) are values of their own kind.

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/db/value.h"

namespace obr {

using db::Value;

// A one- or two-dimensional array of values, indexed from 1 as the program's
// code indexes it. Cells not yet set hold no value.
class ValueArray {
 public:
  ValueArray() = default;
  ValueArray(std::size_t rows, std::size_t cols = 1) { resize(rows, cols); }

  std::size_t rows() const { return rows_; }
  std::size_t cols() const { return cols_; }
  // Keeps the cells that stay inside the new size.
  void resize(std::size_t rows, std::size_t cols = 1);
  // Out-of-range indexes read as no value; writing out of range grows the array.
  const Value& at(std::size_t row, std::size_t col = 1) const;
  void set(std::size_t row, const Value& v) { set(row, 1, v); }
  void set(std::size_t row, std::size_t col, const Value& v);
  // Fills every cell with one value.
  void fill(const Value& v);

 private:
  std::size_t rows_ = 0, cols_ = 0;
  std::vector<Value> cells_;
};

class SharedValues {
 public:
  bool exists(std::string_view name) const;
  // No value (a null Value) when the name does not exist or holds an array.
  const Value& get(std::string_view name) const;
  void set(std::string_view name, Value v);
  // Exists from now on, without a value (a null Value), unless it already exists.
  void declare(std::string_view name);
  void remove(std::string_view name);

  // Typed reads: the kind's empty value when missing or of another kind.
  std::string text(std::string_view name) const { return get(name).text(); }
  Decimal number(std::string_view name) const { return get(name).number(); }
  Date date(std::string_view name) const { return get(name).date(); }
  bool logical(std::string_view name) const { return get(name).logical(); }

  bool isArray(std::string_view name) const;
  // The array of that name, made (empty) when it does not exist or holds a plain value.
  ValueArray& array(std::string_view name);
  const ValueArray* findArray(std::string_view name) const;

  // Names as first written, in case-insensitive order.
  std::vector<std::string> names() const;

 private:
  struct Entry {
    std::string name;
    std::variant<Value, ValueArray> content;
  };
  static std::string keyOf(std::string_view name);
  std::map<std::string, Entry> entries_;
};

}  // namespace obr
