/*
 * Maps a kind from the chart to the side that raises its balance, and works out closing balances
 * from that side; finalBalance goes through growthOf, so the two cannot disagree.
 */
#include "outputs/account_sides.h"

#include "runtime/text.h"

namespace obr::outputs {

Growth growthOf(std::string_view kind) {
  const std::string_view k = text::trim(kind);
  if (k == "N" || k == "2" || k == "A") return Growth::Debit;
  if (k == "V" || k == "1" || k == "P") return Growth::Credit;
  return Growth::None;
}

bool isCostKind(std::string_view kind) {
  const std::string_view k = text::trim(kind);
  return k == "N" || k == "2";
}

bool isRevenueKind(std::string_view kind) {
  const std::string_view k = text::trim(kind);
  return k == "V" || k == "1";
}

// Opening 100, debit 30 and credit 50 give 80 for "A" and 120 for "P".
Decimal finalBalance(std::string_view kind, const Decimal& opening, const Decimal& debit, const Decimal& credit) {
  switch (growthOf(kind)) {
    case Growth::Debit: return opening + debit - credit;
    case Growth::Credit: return opening + credit - debit;
    case Growth::None: break;
  }
  return Decimal();
}

}  // namespace obr::outputs
