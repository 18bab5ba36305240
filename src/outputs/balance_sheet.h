#pragma once
// The balance sheet from the chart of accounts whose turnover columns the
// journal summation has just filled: the asset accounts beside the
// liability accounts with their final balances, the result of the period
// closing the liabilities side.

#include <filesystem>
#include <vector>

#include "outputs/profit_loss.h"

namespace obr::outputs {

struct BalanceSheet {
  std::vector<ProfitLossEntry> assets, liabilities;  // the result row is the last liability
  Decimal assetTotal, liabilityTotal;
  Decimal result;
};

// The options of the balance sheet's own profit and loss: every cost and
// revenue account ("V", "N", "1", "2"), whatever its class or tax flag.
ProfitLossOptions balanceResultOptions(ProfitLossOptions options);

// The asset ("A") and liability ("P") entries over the whole chart in account
// order, analytic or by groups, as the options say (kinds and class
// conditions of the options are not used).
BalanceSheet listBalanceSheet(db::Table& rozvrh, const ProfitLossOptions& options);

// The whole computation: the result computed over every cost and revenue
// account and stored on the result account, the lists, the result row (the
// result account, named for the language, with its `dal`), the work table
// `qpraso` left open and current (at ivb with the group codes of the chart's
// `sa7`), and `qakti`, `qpasi` its totals.
BalanceSheet computeBalanceSheet(Session& s, db::Table& rozvrh, const ProfitLossOptions& options,
                                 const std::filesystem::path& folder);

}  // namespace obr::outputs
