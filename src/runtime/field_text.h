#pragma once
// Writes a text into a character field cut to the field's width: a stored
// row keeps what fits of a longer text, as the tables have always kept it.

#include <cstddef>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/text.h"

namespace obr {

inline void setText(db::Table& t, std::string_view field, std::string_view value) {
  const int f = t.field(field);
  t.set(f, text::left(value, static_cast<std::size_t>(t.structure().field(f).width)));
}

}  // namespace obr
