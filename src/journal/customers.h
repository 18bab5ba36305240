#pragma once
// The customer editions whose installations the journal's screens treat
// apart, compared with the installation's customer number `qmain`
// (data::customerNumber).

namespace obr::journal {

inline constexpr int kCustomerIvb = 14;
inline constexpr int kCustomerDravoten = 316;

}  // namespace obr::journal
