/*
 * Restores saved properties of an object from the rows of the objsave table. Rows are picked by
 * class name and identtyp, and a row's text is converted only when its type letter matches the
 * property's present value. Rows that match the object but give no value are gathered during the
 * scan and deleted after it.
 */
#include "runtime/objsave.h"

#include <algorithm>
#include <optional>
#include <set>

#include "runtime/savesession.h"
#include "runtime/text.h"

namespace obr {

// Makes "Width" and "WIDTH" the same key in the sets that LoadObjVars builds.
bool NoCaseLess::operator()(std::string_view a, std::string_view b) const { return text::upper(a) < text::upper(b); }

// Values of every type are kept as text in content; typ tells how to read them back, and precision
// gives the decimals of a number.
std::vector<db::FieldDef> objsaveFields() {
  using db::FieldType;
  return {
      {"identifier", FieldType::Character, 60}, {"identtyp", FieldType::Character, 1},
      {"property", FieldType::Character, 60},   {"typ", FieldType::Character, 1},
      {"content", FieldType::Memo},             {"precision", FieldType::Numeric, 2, 0},
  };
}

// Any other kind of value gives an empty letter. A row with a blank typ would equal it, but
// readContent then refuses the row.
std::string typeLetter(const Value& v) {
  if (v.isText()) return "C";
  if (v.isNumber()) return "N";
  if (v.isDate()) return "D";
  if (v.isDateTime()) return "T";
  if (v.isLogical()) return "L";
  return {};
}

namespace {

// The stored text as a value of the type, nothing when it does not read.
std::optional<Value> readContent(const std::string& type, const std::string& content, int precision) {
  const std::string_view t = text::trim(content);
  // Text is returned untrimmed; the other types are read from the trimmed content.
  if (type == "C") return Value(content);
  if (type == "N") {
    auto d = Decimal::parse(t);
    if (!d) return std::nullopt;
    // The clamp keeps a stored precision within what Decimal can hold: -1 counts as 0, and
    // "12.341" with precision 2 becomes 12.34.
    return Value(d->round(std::clamp(precision, 0, Decimal::kScale)));
  }
  if (type == "D") {
    auto d = Date::parse(t);
    if (!d) return std::nullopt;
    return Value(*d);
  }
  if (type == "T") {
    auto d = DateTime::parse(t);
    if (!d) return std::nullopt;
    return Value(*d);
  }
  if (type == "L") {
    const std::string u = text::upper(t);
    if (u == "T") return Value(true);
    if (u == "F") return Value(false);
  }
  return std::nullopt;
}

}  // namespace

// Returns false only when the table is not found; true does not mean that a property was set.
// Names, kinds and type letters are compared without regard to case.
bool LoadObjVars(Session& s, SettingsObject& object, std::string_view identtyp) {
  db::Table* t = s.data().find(kObjsaveAlias);
  if (!t) return false;
  // Every row of the object counts, whatever a screen narrowed the table to.
  SaveSession keep(s, std::string(kObjsaveAlias), true);
  const std::string ident = text::upper(text::trim(object.className));
  const std::string kind = text::upper(text::trim(identtyp));
  std::set<std::string, NoCaseLess> saved(object.varsToSave.begin(), object.varsToSave.end());
  std::set<std::string, NoCaseLess> assigned;
  // Record numbers are collected first, so no row is deleted while the scan is still running.
  std::vector<std::int64_t> unused;

  t->scan([&](db::Table& row) {
    if (text::upper(text::trim(row.text("identifier"))) != ident) return;
    if (text::upper(text::trim(row.text("identtyp"))) != kind) return;
    const std::string name(text::trim(row.text("property")));
    auto prop = object.properties.find(name);
    const std::string type = text::upper(text::trim(row.text("typ")));
    std::optional<Value> v;
    // The first readable row of a property wins and later duplicates become unused. A row that
    // cannot be read does not mark the name as assigned, so a later one may still supply the
    // value.
    if (saved.count(name) && !assigned.count(name) && prop != object.properties.end() &&
        typeLetter(prop->second) == type)
      v = readContent(type, row.memo("content"), static_cast<int>(row.number("precision").toInt64().value_or(0)));
    if (v) {
      prop->second = std::move(*v);
      assigned.insert(name);
    } else {
      unused.push_back(row.recno());
    }
  });

  for (std::int64_t r : unused) {
    // A row that can no longer be reached is passed over and the rest are still handled.
    if (!t->go(r)) continue;
    t->deleteRow();
    // Only these rows are committed: other pending changes of the table are
    // not this function's to store.
    if (t->buffered() && !t->commit(db::Scope::Row, true)) t->revert(db::Scope::Row);
  }
  return true;
}

}  // namespace obr
