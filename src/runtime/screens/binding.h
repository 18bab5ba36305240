#pragma once
// What a control shows and edits: a field of a table's current row or a
// shared value, read when the form refreshes and written when the user has
// edited it. The text forms of values are the screens' own (dd.mm.yyyy,
// decimal comma).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/shared_values.h"

namespace obr::ui {

struct Binding {
  std::function<db::Value()> read;
  std::function<void(const db::Value&)> write;  // may throw db::DbError
  int decimals = -1;                            // places of a number; -1: as many as it has
  explicit operator bool() const { return static_cast<bool>(read); }
};

// The field of the table's current row (a blank value at the end of the table).
Binding bindField(db::Table& table, std::string field);
// A shared value; it comes into being when first written.
Binding bindValue(SharedValues& values, std::string name);
// A yes/no shared value kept as the number 1 or 0 whatever the control
// writes (a check box on a logical value would write a logical): screens
// that read it as a number find a number.
Binding bindNumberFlag(SharedValues& values, std::string name);

// A value as a control shows it: text without trailing blanks, numbers with
// a decimal comma and `decimals` places (-1: the places the number has),
// dates dd.mm.yyyy (blank when empty), logicals ".T." and ".F.".
std::string displayText(const db::Value& v, int decimals = -1);
// What a typed text means for a value of the same kind as `like`; nothing
// when it is not such a value (a text that is not a number, not a date).
std::optional<db::Value> valueFromText(const db::Value& like, std::string_view text);

// Something on a form that shows data and re-reads it when the form refreshes.
class Refreshable {
 public:
  virtual ~Refreshable() = default;
  virtual void refreshFromSource() = 0;
};

}  // namespace obr::ui
