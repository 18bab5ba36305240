#pragma once
// VAT of an amount and the rounding of a document total to whole crowns.

#include <string_view>

#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr {

// The VAT of `amount` at `rate` per cent.
//
// A kind beginning with "S" (either case) means the amount includes VAT: the
// VAT is amount × (rate ÷ (100 + rate)), the coefficient first rounded to
// nine places. Any other kind (the entry screens pass a blank) means the
// amount is the base: the VAT is amount × rate ÷ 100.
//
// The result is rounded to hundredths, half away from zero. With the
// rounding setting `qzaokc` equal to 1 it is rounded to tenths instead, after
// adding 0.04 (subtracting 0.04 when the amount is zero or negative), so that
// any VAT a few hellers over a tenth goes to the next tenth away from zero.
// A rate of -100 (no coefficient exists) gives 0 in kind "S".
Decimal DPH(Decimal amount, std::string_view kind, Decimal rate, Decimal qzaokc);
// The same with `qzaokc` read from the session's shared values (hundredths
// when it is missing or not a number).
Decimal DPH(Session& s, Decimal amount, std::string_view kind, Decimal rate);

// Document rounding of a total, over the VAT bands in the shared values:
// basic `qzaklad2`/`qdph2` at `qsazba2`, reduced `qzaklad1`/`qdph1` at
// `qsazba1`, second reduced `qzakladn`/`qdphn` at `qsazban`, exempt `qzaklad0`.
//
// - `qzaokc` is set to 2 when it does not exist or holds nothing.
// - A total that is already whole comes back unchanged, `qhalere` 0.
// - With `qzaokdokl` other than 2 nothing is rounded: the total comes back
//   unchanged and `qhalere` is 0 (there is no rounding difference).
// - With `qzaokdokl` 2 the total is rounded to whole crowns, half away from
//   zero; the difference (`qhalere`) is the rounded total minus the total
//   rounded to hundredths, and goes into the first band whose base is not 0,
//   in the order basic, reduced, second reduced, exempt. In a VAT band the
//   new band total is base + VAT + difference; its VAT becomes DPH of that
//   total in kind "S" at the band's rate (a band whose VAT was 0 keeps 0) and
//   its base the new total minus the new VAT. The exempt base simply takes
//   the difference. When every base is 0 the difference is only in `qhalere`.
// Returns the total after rounding.
Decimal ZAOKDOKLAD(Session& s, Decimal total);

}  // namespace obr
