#pragma once
// An amount of money in Czech words, as the printed vouchers show it: the
// crowns as one run of words without blanks, then "/" and the two digits of
// the haléř ("jedentisicdvastatřicetčtyři/56" for 1 234.56).

#include <string>

#include "runtime/decimal.h"

namespace obr {

// The words of `amount` rounded to hundredths. The sign is not written: a
// negative amount gives the words of its absolute value. An amount above
// 999 999.99 (compared before rounding), or one whose rounded absolute value
// is, gives two blanks, "  ", which the vouchers print as an empty line.
std::string u2cslov(Decimal amount);

}  // namespace obr
