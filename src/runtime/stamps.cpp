#include "runtime/stamps.h"

#include <string>

#include "runtime/dialogs.h"

namespace obr {

bool chgreclog(Session& s, std::optional<std::string_view> alias) {
  db::Table* t = alias ? s.data().find(*alias) : s.data().selected();
  if (!t) {
    // A stamp that cannot be made loses the trace of the change; the user
    // confirms having seen that.
    zprava(s, "Mnproc - Chgreclog - Tabulka " + std::string(alias.value_or("")) + " není otevřená!", true);
    return false;
  }
  if (t->eof()) return false;
  const db::Structure& st = t->structure();
  if (int f = st.indexOf("chglogin"); f >= 0) t->set(f, Value(s.values().text("qloginjm")));
  if (int f = st.indexOf("chgtime"); f >= 0) {
    const DateTime now = s.now();
    switch (st.field(f).type) {
      case db::FieldType::DateTime: t->set(f, Value(now)); break;
      case db::FieldType::Date: t->set(f, Value(now.date())); break;
      case db::FieldType::Character: t->set(f, Value(now.format())); break;
      default: break;
    }
  }
  return true;
}

}  // namespace obr
