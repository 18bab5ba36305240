#pragma once
// The customer editions whose installations the address book's screens
// treat apart, besides those of the tables (data/editions.h), compared with
// the installation's customer number `qmain` (data::customerNumber).

#include "data/editions.h"

namespace obr::partners {

inline constexpr int kCustomerIvb = data::customer::ivb;
inline constexpr int kCustomerIpra = data::customer::ipra;
inline constexpr int kCustomerMaker = data::customer::maker;
inline constexpr int kCustomerZuvek = 258;
inline constexpr int kCustomerTarv = data::customer::tarv;

}  // namespace obr::partners
