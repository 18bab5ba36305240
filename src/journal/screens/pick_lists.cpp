/*
 * Puts a code table in the wanted order, shows its code and title columns in a list, and binds
 * that list to a shared value.
 */
#include "journal/screens/pick_lists.h"

#include "data/open.h"
#include "runtime/text.h"

namespace obr::journal::ui {

db::Table& listTable(Session& s, const char* alias, const char* tag) {
  db::Table& t = data::firmTable(s, alias);
  if (t.hasTag(tag)) t.setOrder(tag);
  return t;
}

obr::ui::Binding bindPicked(SharedValues& values, std::string name, db::Table& list, std::string field) {
  obr::ui::Binding b = obr::ui::bindValue(values, name);
  // `values` and `list` are held by reference, so both must outlive the binding.
  b.write = [&values, name, &list, field](const db::Value& v) {
    const std::string typed = v.text();
    const std::string_view wanted = obr::text::trim(typed);
    // Typed text that equals the current row's field after trimming is stored in the field's form
    // too, as if picked.
    if (!wanted.empty() && !list.eof() && obr::text::trim(list.text(field)) == wanted)
      values.set(name, list.text(field));
    else
      values.set(name, typed);
  };
  return b;
}

obr::ui::obcombo* listOf(QWidget* parent, const QString& name, db::Table& t, const char* code, const char* title,
                         bool typed) {
  auto* c = new obr::ui::obcombo(t, parent, name);
  c->addColumn(code);
  c->addColumn(title);
  c->setTypedText(typed);
  return c;
}

}  // namespace obr::journal::ui
