/*
 * Writes one value into a column, cutting a text to the width of a Character column and passing
 * other values unchanged.
 */
#include "payments/fields.h"

#include "runtime/text.h"

namespace obr::payments {

void setFitting(db::Table& t, std::string_view field, const db::Value& v) {
  const db::Field& f = t.structure().field(t.field(field));
  if (f.type == db::FieldType::Character && v.isText()) {
    t.set(field, text::left(v.text(), static_cast<std::size_t>(f.width)));
    return;
  }
  t.set(field, v);
}

}  // namespace obr::payments
