#pragma once
// How the outputs read the kinds of the chart of accounts: "N" costs, "V"
// revenues, "A" assets, "P" liabilities, and "1" and "2" the non-tax
// revenues and costs (stored in the chart as "V" and "N").
//
// The account book, profit and loss and the machine-costs book count "N",
// "2" and "A" as growing by the debit side and "V", "1" and "P" as growing by
// the credit side. (The journal's balance at a date reads "1" the other way;
// that rule stays the journal's own.)

#include <string_view>

#include "runtime/decimal.h"

namespace obr::outputs {

enum class Growth { Debit, Credit, None };

Growth growthOf(std::string_view kind);
// Costs "N" and "2"; revenues "V" and "1".
bool isCostKind(std::string_view kind);
bool isRevenueKind(std::string_view kind);

// The balance of an account of that kind: opening + debit − credit for the
// debit side, opening + credit − debit for the credit side, 0 for other kinds.
Decimal finalBalance(std::string_view kind, const Decimal& opening, const Decimal& debit, const Decimal& credit);

}  // namespace obr::outputs
