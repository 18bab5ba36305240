#pragma once
// The POHODA issued-invoice pack `odfapr.XML` (`u2expohodfapr`): the
// invoices staged in the firm's `ODFAPR` (a header row "S" followed by its
// item rows "Z"), each exported invoice's printable header `faktury`
// marked, then the invoices' partners as an address pack `ADRETE.xml`
// (one item per town, name and company number). `u2expohodfaps` is its
// test form with fixed sample values, which marks nothing.
//
// An invoice starts only at a header row: item rows without one and rows
// of other kinds are passed over. A partner without a town goes into the
// packs with ".."; the address book itself is not changed.

#include "exchange/pohoda_address.h"

namespace obr::exchange {

inline const std::string kInvoicePackFile = "odfapr.XML";
inline constexpr std::size_t kInvoicePackCap = 2000;
inline constexpr std::size_t kInvoicePartnerCap = 2000;
inline constexpr std::size_t kTestPartnerCap = 1500;
inline const std::string kTestWeb = "www.obratin.cz";

struct InvoicePackOutcome {
  PackOutcome invoices;
  PackOutcome partners;
};

InvoicePackOutcome u2expohodfapr(Session& s, const PohodaSettings& settings);
InvoicePackOutcome u2expohodfaps(Session& s, const PohodaSettings& settings);

}  // namespace obr::exchange
