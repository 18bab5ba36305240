#pragma once
// The formula of a sum line (`text4`): line references e[n] joined by "+"
// and "-", as "e[1]-e[80]+e[100]", where n is the record position of the
// line named. The first term may stand without a sign; blanks around terms
// do not count.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "runtime/decimal.h"

namespace obr::statements {

struct FormulaTerm {
  int sign = 1;  // +1 or -1
  int line = 0;  // the record position named
  bool operator==(const FormulaTerm&) const = default;
};

// The terms of the formula; nothing when it is empty or anything but such
// references (a number, a missing sign, a bracket left open, a position 0).
std::optional<std::vector<FormulaTerm>> parseFormula(std::string_view formula);

// The first term naming a position beyond `lines`; nothing when all lie within.
std::optional<FormulaTerm> termOutside(const std::vector<FormulaTerm>& terms, std::size_t lines);

// The formula's value over the values by record position (values[0] is line
// 1); every term must lie within them.
Decimal evaluateFormula(const std::vector<FormulaTerm>& terms, std::span<const Decimal> values);

}  // namespace obr::statements
