#pragma once
// The reverse-charge details of one invoice being saved: the partner's VAT
// number, the commodity code and the extent of the supply, in the row of
// the received or issued book that its entry form holds.

#include <string>
#include <string_view>

namespace obr::vat {

// The unit of a commodity code's extent, by the code's first character:
// "1" gram (gold, also "13" and "1a"), "2" kus, "5" kilogram, any other
// code a single blank.
std::string reverseChargeUnit(std::string_view code);

}  // namespace obr::vat
