/*
 * Keeps named values and arrays in one map keyed by the trimmed, upper-cased name, so " qroot" and
 * "QROOT" reach the same entry. Lookups by get() and findArray() create nothing, while set(),
 * declare() and array() add a missing entry.
 */
#include "runtime/shared_values.h"

#include "runtime/text.h"

namespace obr {

namespace {
// at() and get() return a reference to this when there is nothing to give, so it has to be a
// lasting object.
const Value kNone;
}

void ValueArray::resize(std::size_t rows, std::size_t cols) {
  // Cells lie row by row, so a new column count shifts them: going from 2 by 2 to 2 by 3, cell
  // (2,1) moves from index 2 to 3.
  std::vector<Value> next(rows * cols);
  for (std::size_t r = 0; r < std::min(rows, rows_); ++r)
    for (std::size_t c = 0; c < std::min(cols, cols_); ++c) next[r * cols + c] = cells_[r * cols_ + c];
  cells_ = std::move(next);
  rows_ = rows;
  cols_ = cols;
}

const Value& ValueArray::at(std::size_t row, std::size_t col) const {
  if (row < 1 || col < 1 || row > rows_ || col > cols_) return kNone;
  return cells_[(row - 1) * cols_ + (col - 1)];
}

void ValueArray::set(std::size_t row, std::size_t col, const Value& v) {
  if (row < 1 || col < 1) return;
  // Taking the maximum keeps the other dimension: setting (4,1) in a 2 by 3 array makes it 4 by 3.
  if (row > rows_ || col > cols_) resize(std::max(row, rows_), std::max(col, cols_));
  cells_[(row - 1) * cols_ + (col - 1)] = v;
}

void ValueArray::fill(const Value& v) {
  for (auto& c : cells_) c = v;
}

std::string SharedValues::keyOf(std::string_view name) { return text::upper(text::trim(name)); }

bool SharedValues::exists(std::string_view name) const { return entries_.count(keyOf(name)) > 0; }

const Value& SharedValues::get(std::string_view name) const {
  auto it = entries_.find(keyOf(name));
  if (it == entries_.end()) return kNone;
  if (auto* v = std::get_if<Value>(&it->second.content)) return *v;
  return kNone;
}

void SharedValues::set(std::string_view name, Value v) {
  std::string k = keyOf(name);
  auto it = entries_.find(k);
  if (it == entries_.end())
    entries_.emplace(k, Entry{std::string(text::trim(name)), std::move(v)});
  else
    it->second.content = std::move(v);
}

void SharedValues::declare(std::string_view name) {
  std::string k = keyOf(name);
  if (!entries_.count(k)) entries_.emplace(k, Entry{std::string(text::trim(name)), Value()});
}

void SharedValues::remove(std::string_view name) { entries_.erase(keyOf(name)); }

bool SharedValues::isArray(std::string_view name) const {
  auto it = entries_.find(keyOf(name));
  return it != entries_.end() && std::holds_alternative<ValueArray>(it->second.content);
}

ValueArray& SharedValues::array(std::string_view name) {
  std::string k = keyOf(name);
  auto it = entries_.find(k);
  if (it == entries_.end()) it = entries_.emplace(k, Entry{std::string(text::trim(name)), ValueArray()}).first;
  // A plain value under this name is dropped here, just as set() replaces a whole array.
  if (!std::holds_alternative<ValueArray>(it->second.content)) it->second.content = ValueArray();
  return std::get<ValueArray>(it->second.content);
}

const ValueArray* SharedValues::findArray(std::string_view name) const {
  auto it = entries_.find(keyOf(name));
  if (it == entries_.end()) return nullptr;
  return std::get_if<ValueArray>(&it->second.content);
}

std::vector<std::string> SharedValues::names() const {
  std::vector<std::string> out;
  for (const auto& [k, e] : entries_) out.push_back(e.name);
  return out;
}

}  // namespace obr
