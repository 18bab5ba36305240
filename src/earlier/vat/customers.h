#pragma once
// The customer installations whose 2016 VAT processing differs, compared
// with the installation's customer number `qmain` (data::customerNumber):
// `lomdar` lists only plain and export documents among the third-country
// supplies, `dravoten` adds the customs declaration's bases and the
// documents' own tax to its imports.

namespace obr::earlier::vat {

inline constexpr int kCustomerLomdar = 91;
inline constexpr int kCustomerDravoten = 316;

}  // namespace obr::earlier::vat
