#pragma once
// One value of a table field, as the program sees it: texts in UTF-8 (with
// the field's trailing blanks kept), every kind of number as an exact
// Decimal, dates, date-times and logicals. An absent value (monostate) is the
// null of a nullable field or "no value given".

#include <string>
#include <variant>

#include "runtime/date.h"
#include "runtime/decimal.h"

namespace obr::db {

class Value {
 public:
  Value() = default;
  Value(std::string s) : v_(std::move(s)) {}  // NOLINT: implicit on purpose
  Value(const char* s) : v_(std::string(s)) {}  // NOLINT
  Value(Decimal d) : v_(d) {}                 // NOLINT
  Value(int i) : v_(Decimal(i)) {}            // NOLINT
  Value(long long i) : v_(Decimal(i)) {}      // NOLINT
  Value(Date d) : v_(d) {}                    // NOLINT
  Value(DateTime t) : v_(t) {}                // NOLINT
  Value(bool b) : v_(b) {}                    // NOLINT

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool isText() const { return std::holds_alternative<std::string>(v_); }
  bool isNumber() const { return std::holds_alternative<Decimal>(v_); }
  bool isDate() const { return std::holds_alternative<Date>(v_); }
  bool isDateTime() const { return std::holds_alternative<DateTime>(v_); }
  bool isLogical() const { return std::holds_alternative<bool>(v_); }

  // Typed access; the wrong kind gives the kind's empty value (blank text,
  // zero, empty date, false), as the tables' blank fields do.
  const std::string& text() const;
  Decimal number() const;
  Date date() const;
  DateTime dateTime() const;
  bool logical() const;

  friend bool operator==(const Value&, const Value&) = default;

 private:
  std::variant<std::monostate, std::string, Decimal, Date, DateTime, bool> v_;
};

}  // namespace obr::db
