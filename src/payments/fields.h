#pragma once
// Writing values into the fixed-width columns of the order tables: a text
// is cut to the column's width (in characters), as the columns of the
// older tables hold it.

#include <string_view>

#include "runtime/db/table.h"

namespace obr::payments {

// Sets the field; a text longer than the column is cut to its width.
void setFitting(db::Table& t, std::string_view field, const db::Value& v);

}  // namespace obr::payments
