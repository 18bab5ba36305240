#pragma once
// The customer installations whose data checks differ, compared with the
// installation's customer number `qmain` (data::customerNumber): `lomdar`
// leaves blocks out and compares the output VAT in whole units, `ivb`
// checks the advances account 324, `telvac` and `telvap` have account lists
// of their own.

#include "journal/customers.h"

namespace obr::checks {

inline constexpr int kLomdar = 91;
inline constexpr int kIvb = journal::kCustomerIvb;
inline constexpr int kTelvac = 235;
inline constexpr int kTelvap = 235;

}  // namespace obr::checks
