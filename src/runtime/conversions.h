#pragma once
// Conversions between numbers and text in the forms the tables and their
// keys use.

#include <string>
#include <string_view>

#include "runtime/decimal.h"

namespace obr {

// The number a text begins with, as document numbers are read: leading
// blanks skipped, an optional sign, digits with an optional decimal point;
// whatever follows is ignored ("12/2024" is 12, "A3" is 0, " -4.5x" is -4.5).
Decimal numericValue(std::string_view text);

// A number right-aligned in `width` characters with `decimals` places,
// rounded half away from zero; asterisks when it does not fit.
std::string numberText(Decimal value, int width, int decimals = 0);

}  // namespace obr
