#pragma once
// The installations of customers whose outputs differ (`qmain`), each
// number defined here once for every header of the outputs that names it.

namespace obr::outputs {

inline constexpr int kCustomerIvb = 14;       // its own invoice-book conditions; keeps the turnovers
inline constexpr int kCustomerIpra = 45;      // takes issued invoices over from its sales task
inline constexpr int kCustomerLomdar = 91;    // suppliers summed by the name in the document; centres apart
inline constexpr int kCustomerTelvac = 235;
inline constexpr int kCustomerKestap = 296;   // its own customer ledger
inline constexpr int kCustomerDravoten = 316;
// Telvac, Ivb and Dravoten have accounts ten positions long in the outputs
// (accountLength, output_conditions.h).

}  // namespace obr::outputs
