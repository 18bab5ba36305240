/*
 * Builds the balance sheet in two passes over the chart: the first computes the result of the
 * period and stores it, the second lists the asset and liability accounts. The order matters,
 * because the result row added afterwards takes its amount from the chart row of the result
 * account. The lists then go into the work table, and the two totals into the shared values.
 */
#include "outputs/balance_sheet.h"

#include "outputs/account_sides.h"
#include "runtime/dialogs.h"
#include "runtime/text.h"

namespace obr::outputs {
namespace {

bool isAssetKind(std::string_view kind) { return text::trim(kind) == "A"; }
bool isLiabilityKind(std::string_view kind) { return text::trim(kind) == "P"; }

std::string nameByLanguage(const db::Table& rozvrh, const std::string& language) {
  const char* field = language == "E" ? "nazeve" : language == "D" ? "nazevd" : "nazev";
  return std::string(text::trimRight(rozvrh.text(field)));
}

}  // namespace

// Works on its own copy, so computeBalanceSheet can still list the sheet with the caller's
// options.
ProfitLossOptions balanceResultOptions(ProfitLossOptions o) {
  o.chart.kinds = "VN12";
  o.chart.part = ResultPart::All;
  o.chart.taxOnly = false;
  o.chart.analytic = false;
  return o;
}

BalanceSheet listBalanceSheet(db::Table& rozvrh, const ProfitLossOptions& o) {
  // The costs side of the returned lists carries the assets and the revenues side the liabilities,
  // as the two kind tests are passed in that order.
  const ProfitLoss sides = listSides(rozvrh, o, nullptr, isAssetKind, isLiabilityKind, false);
  BalanceSheet b;
  b.assets = sides.costs;
  b.liabilities = sides.revenues;
  return b;
}

BalanceSheet computeBalanceSheet(Session& s, db::Table& rozvrh, const ProfitLossOptions& options,
                                 const std::filesystem::path& folder) {
  const ProfitLossOptions resultOptions = balanceResultOptions(options);
  prepareResultAccount(rozvrh, resultOptions);
  const Decimal result = listProfitLoss(rozvrh, resultOptions).result();
  // The balance sheet goes on whatever the save's outcome; the rows stay pending.
  (void)storeResult(rozvrh, result, resultOptions);

  BalanceSheet b = listBalanceSheet(rozvrh, options);
  b.result = result;
  const std::string account = resultAccount(rozvrh, options.qmain);
  {
    const std::string order = rozvrh.order();
    const db::Predicate filter = rozvrh.filter();
    rozvrh.setFilter(nullptr);
    rozvrh.setOrder("ucet");
    const bool found = rozvrh.locate([f = rozvrh.field("ucet"), account](const db::Row& r) {
      return text::trim(r.text(f)) == account;
    });
    // When the chart lacks the result account, the row still appears, with a blank name and the
    // result just computed.
    b.liabilities.push_back({account, found ? nameByLanguage(rozvrh, options.language) : std::string(),
                             found ? rozvrh.number("dal") : result});
    rozvrh.setFilter(filter);
    rozvrh.setOrder(order);
  }
  // Summed only after the result row has joined the liabilities, so liabilityTotal includes it.
  for (const auto& e : b.assets) b.assetTotal += e.amount;
  for (const auto& e : b.liabilities) b.liabilityTotal += e.amount;

  const int width = rozvrh.structure().field(rozvrh.field("ucet")).width;
  const bool ivb = options.qmain == kCustomerIvb;
  db::Table& t = writeSidesTable(s, folder, b.assets, b.liabilities, width, ivb);
  if (ivb) {
    // The parent group's account of each row's accounts, without asking.
    const std::string order = rozvrh.order();
    rozvrh.setOrder("ucet");
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      for (auto [account, code] : {std::pair{"uctn", "uctns"}, std::pair{"uctv", "uctvs"}}) {
        const std::string a(text::trimRight(t.text(account)));
        // A blank account gets no group code; one not found in the chart leaves its code as
        // written.
        if (a.empty()) continue;
        if (rozvrh.locate([f = rozvrh.field("ucet"), a](const db::Row& r) { return text::trim(r.text(f)) == a; }))
          t.set(code, db::Value(std::string(text::trimRight(rozvrh.text("sa7")))));
      }
    rozvrh.setOrder(order);
  }
  s.values().set("qakti", b.assetTotal);
  s.values().set("qpasi", b.liabilityTotal);
  t.goTop();
  return b;
}

}  // namespace obr::outputs
