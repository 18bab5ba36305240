#pragma once
// The POHODA issued-invoice pack `odfapr.XML` (`u2expohodfapr`): the
// invoices staged in the firm's `ODFAPR` (a header row "S" followed by its
// item rows "Z"), each exported invoice's printable header `faktury`
// marked, then the invoices' partners as an address pack `ADRETE.xml`
// (one item per town, name and company number). The marks are stored in one
// commit once the invoice pack is in place: a pack that cannot be written
// marks nothing. `u2expohodfaps` is its test form with fixed sample
// values, which marks nothing.
//
// An item row is written as one item for each band that holds an amount
// (exempt, standard, reduced: the same text, each with its own base and
// VAT); an amount in the second reduced band, which the pack's version 1.3
// cannot name, is left out and the closing message names its invoice and
// item. An invoice starts only at a header row: item rows without one and rows
// of other kinds are passed over. A partner without a town goes into the
// packs with ".."; the address book itself is not changed.

#include <string>
#include <vector>

#include "exchange/pohoda_address.h"

namespace obr::exchange {

inline const std::string kInvoicePackFile = "odfapr.XML";
inline constexpr std::size_t kInvoicePackCap = 2000;
inline constexpr std::size_t kInvoicePartnerCap = 2000;
inline constexpr std::size_t kTestPartnerCap = 1500;
inline const std::string kTestWeb = "www.obratin.cz";

// An item row whose amount lies in a band that the pack's version 1.3 has
// no rate for (the second reduced band): that amount is not in the pack.
struct UnwrittenAmount {
  std::string invoice;  // vars, trimmed
  int item = 0;         // the item row's place in its invoice, from 1
  std::string text;     // predmet, trimmed
  bool operator==(const UnwrittenAmount&) const = default;
};

struct InvoicesOutcome : PackOutcome {
  std::vector<UnwrittenAmount> unwritten;
};

struct InvoicePackOutcome {
  InvoicesOutcome invoices;
  PackOutcome partners;
};

// What the closing message of the invoice pack adds for the amounts left
// out: a line naming each invoice and item (the first ten, then their
// count); empty when there are none.
std::string unwrittenNote(const std::vector<UnwrittenAmount>& unwritten);
inline const std::string kUnwrittenHeading = "Částky ve 2. snížené sazbě DPH verze 1.3 nezná, nezapsány:";

InvoicePackOutcome u2expohodfapr(Session& s, const PohodaSettings& settings);
InvoicePackOutcome u2expohodfaps(Session& s, const PohodaSettings& settings);

}  // namespace obr::exchange
