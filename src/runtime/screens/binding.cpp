/*
 * Ties controls to their data through pairs of closures: read fetches the current value for a
 * refresh, write stores an edited one. displayText turns a value into text and valueFromText turns
 * typed text back, led by the kind of a sample value. The closures keep references to the table or
 * the shared values, so these must outlive each Binding and its copies.
 */
#include "runtime/screens/binding.h"

#include "runtime/text.h"

namespace obr::ui {

Binding bindField(db::Table& table, std::string field) {
  // The name is resolved once; both closures then work with the index.
  const int f = table.field(field);
  Binding b;
  b.read = [&table, f] { return table.get(f); };
  b.write = [&table, f](const db::Value& v) { table.set(f, v); };
  const db::Field& fd = table.structure().field(f);
  // Other field types keep decimals at -1, which displayText takes as the places the number itself
  // has.
  if (fd.type == db::FieldType::Numeric || fd.type == db::FieldType::Float || fd.type == db::FieldType::Currency ||
      fd.type == db::FieldType::Integer)
    b.decimals = fd.decimals;
  return b;
}

Binding bindValue(SharedValues& values, std::string name) {
  Binding b;
  b.read = [&values, name] { return values.get(name); };
  b.write = [&values, name](const db::Value& v) { values.set(name, v); };
  return b;
}

Binding bindNumberFlag(SharedValues& values, std::string name) {
  Binding b;
  b.read = [&values, name] { return values.get(name); };
  b.write = [&values, name](const db::Value& v) {
    // A logical true and a number such as 5 are both stored as 1, a logical false as 0.
    values.set(name, v.logical() || (v.isNumber() && !v.number().isZero()) ? 1 : 0);
  };
  return b;
}

std::string displayText(const db::Value& v, int decimals) {
  if (v.isText()) return std::string(obr::text::trimRight(v.text()));
  if (v.isNumber()) {
    Decimal d = v.number();
    return d.format(decimals >= 0 ? decimals : d.significantPlaces(), false);
  }
  if (v.isDate()) return v.date().isEmpty() ? std::string() : v.date().format();
  if (v.isDateTime()) return v.dateTime().isEmpty() ? std::string() : v.dateTime().format();
  if (v.isLogical()) return v.logical() ? ".T." : ".F.";
  return {};
}

std::optional<db::Value> valueFromText(const db::Value& like, std::string_view text) {
  std::string_view t = obr::text::trim(text);
  if (like.isNumber()) {
    // A cleared number field means zero and is not refused.
    if (t.empty()) return db::Value(Decimal(0));
    if (auto d = Decimal::parse(t)) return db::Value(*d);
    return std::nullopt;
  }
  if (like.isDate()) {
    if (auto d = Date::parse(text)) return db::Value(*d);
    return std::nullopt;
  }
  if (like.isDateTime()) {
    if (t.empty()) return db::Value(DateTime());
    if (auto d = DateTime::parse(t)) return db::Value(*d);
    return std::nullopt;
  }
  if (like.isLogical()) {
    std::string u = obr::text::upper(t);
    if (u == ".T." || u == "T" || u == "A" || u == "Y") return db::Value(true);
    if (u == ".F." || u == "F" || u == "N" || u.empty()) return db::Value(false);
    return std::nullopt;
  }
  // Text is kept as typed, outer blanks included; only the other kinds use the trimmed form.
  return db::Value(std::string(text));
}

}  // namespace obr::ui
