/*
 * Reads the stored variant through get_if, so a wrong kind falls through to a default; only dates
 * and date-times convert into each other.
 */
#include "runtime/db/value.h"

namespace obr::db {

const std::string& Value::text() const {
  // Static, because the returned reference must outlive the call.
  static const std::string empty;
  auto* s = std::get_if<std::string>(&v_);
  return s ? *s : empty;
}

Decimal Value::number() const {
  auto* d = std::get_if<Decimal>(&v_);
  return d ? *d : Decimal();
}

Date Value::date() const {
  if (auto* d = std::get_if<Date>(&v_)) return *d;
  if (auto* t = std::get_if<DateTime>(&v_)) return t->date();
  return Date();
}

DateTime Value::dateTime() const {
  if (auto* t = std::get_if<DateTime>(&v_)) return *t;
  // An empty date gives an empty date-time, not a midnight.
  if (auto* d = std::get_if<Date>(&v_)) return d->isEmpty() ? DateTime() : DateTime(*d, 0, 0, 0);
  return DateTime();
}

bool Value::logical() const {
  auto* b = std::get_if<bool>(&v_);
  return b && *b;
}

}  // namespace obr::db
