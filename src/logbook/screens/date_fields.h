#pragma once
// A date control of a log-book screen over a date the screen keeps itself
// (a list's bound, a period), not over a table's field.

#include "runtime/screens/cntdatumovka.h"

namespace obr::logbook::ui {

inline obr::ui::cntdatumovka* dateField(Session& s, QWidget* parent, const QString& name, Date& value) {
  auto* d = new obr::ui::cntdatumovka(s, parent, name);
  obr::ui::Binding b;
  b.read = [&value] { return db::Value(value); };
  b.write = [&value](const db::Value& v) { value = v.date(); };
  d->bind(b);
  return d;
}

}  // namespace obr::logbook::ui
