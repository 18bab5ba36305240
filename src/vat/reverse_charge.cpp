#include "vat/reverse_charge.h"

namespace obr::vat {

std::string reverseChargeUnit(std::string_view code) {
  // The code is compared with one character only, so that every code
  // beginning with it is of that unit.
  if (code.empty()) return " ";
  switch (code.front()) {
    case '1': return "gram";
    case '2': return "kus";
    case '5': return "kilogram";
    default: return " ";
  }
}

}  // namespace obr::vat
