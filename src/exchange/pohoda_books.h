#pragma once
// The POHODA packs of the unpaid invoices of the firm's books, which no
// screen starts: `u2expohodafp` the received invoices into `dofa.XML`,
// `u2expohodafv` the issued ones into `odfa.XML`. The book's unpaid
// invoices (no payment date) are copied into a work cursor and shown for
// review; the pack is written from the cursor as the review leaves it, so
// the book itself is never changed. Each invoice is a header with its
// summary by VAT band, without items.

#include "exchange/pohoda_address.h"

namespace obr::exchange {

inline constexpr std::size_t kBookPackCap = 1500;

PackOutcome u2expohodafp(Session& s, const PohodaSettings& settings, const PohodaReview& review);
PackOutcome u2expohodafv(Session& s, const PohodaSettings& settings, const PohodaReview& review);

}  // namespace obr::exchange
