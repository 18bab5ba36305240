#pragma once
// The depreciation plans of a long-term asset: the yearly tax plan (plan
// rows of kind "D") and the monthly accounting plan (kind "U") in
// `ZAKPRO`, built from the asset card in `EZAKPRO` and its rate row in
// `ZPODPIS`, recomputed along their rows and copied for the current year
// (the calendar year of `qucobddo`) into the card.
//
// Every entry point takes the asset from the current row of `ezakpro`,
// works on its plan rows alone through the key range of the order
// `datodpisu` (register number, kind, date), commits through TUPDATE and
// leaves `ezakpro` selected:
//
//   assets::u2odpisd(session);        // build the tax plan, recompute, copy
//   assets::OPRAVKYU(session);        // recompute the accounting plan, copy
//   assets::U2AKODD(session, evcis);  // copy the tax row of the year alone
//
// Every amount is rounded up to whole crowns (roundUp) and cut to the
// residual, so the amounts of a plan add up exactly to its price.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::assets {

// `zakpro` narrowed to one asset's rows of one kind ('D' or 'U'), in date
// order, for the time of a walk; the caller's order, key range and filter
// come back.
class PlanRows {
 public:
  PlanRows(db::Table& t, Decimal evcis, char kind);
  ~PlanRows();
  PlanRows(const PlanRows&) = delete;
  PlanRows& operator=(const PlanRows&) = delete;

 private:
  db::Table& t_;
  std::string order_;
  bool descending_;
  db::KeyRange range_;
  db::Predicate filter_;
};

// INT(q + 0.9999): 18.75 gives 19, 20 gives 20, 20.00005 gives 20.
Decimal roundUp(Decimal q);

// A rate row of `ZPODPIS`.
struct RateRow {
  Decimal cisloodp;
  std::string druhodp;  // "R" straight-line, "Z" accelerated, "U" accounting
  Decimal sazba, sazba1;
  std::string priklad;  // the label the pickers show
  // For a price increase: the percentage ("R") or the coefficient ("Z")
  // that the increased price is written off by.
  Decimal sazba2;
};

// The rate row numbered `number` among the visible rows of `zpodpis` (a
// card narrows it to its kinds); the table's current row is kept.
std::optional<RateRow> findRateRow(Session& s, Decimal number);

// The accelerated method's first-year bonus from the label: 0.10 with
// "10%" in it, else 0.15 with "15%", else 0.20 with "20%", else 0.
Decimal firstYearBonus(std::string_view label);

// What a builder needs of the asset.
struct AssetPrices {
  Decimal price;     // porcena (tax) or porcenau (accounting)
  Decimal mesodpis;  // the card's monthly amount, for a tax rate row of kind "U"
};

// Why a rate row cannot give a plan that ends (a divisor of zero or below,
// or amounts below zero), as the message names it; nothing when it can.
// `accounting`: the row serves the accounting plan.
std::optional<std::string> rateRowRefusal(const RateRow& rate, const AssetPrices& asset, bool accounting);

// The same for writing off an increased price: a coefficient of 0 or
// below ("Z") or a percentage below 0 ("R") never ends.
std::optional<std::string> increaseRateRefusal(const RateRow& rate);

// The tax amount of a year: `written` years are written already (0 for the
// first), `residual` is left before this one. Cut to the residual.
Decimal taxAmount(const RateRow& rate, const AssetPrices& asset, Decimal residual, int written);
// The accounting amount of a month. Cut to the residual.
Decimal accountingAmount(const RateRow& rate, Decimal price, Decimal residual);

// The dates of the plans: the tax plan's first row on 31 December of the
// activation year, each later one on the day and month of `qucobddo` of
// the next year (the last day of the month when that year has no such
// day); the accounting plan from the first day of the month after the
// activation month.
Date firstTaxDate(Date activation);
Date nextTaxDate(Date previous, Date periodEnd);
Date firstAccountingDate(Date activation);

// "Nenašel jsem odpis pro inv.číslo IC12, odpisy pro něj nespočítám"
std::string missingRateMessage(std::string_view invci);

// ---- the six entry points ---------------------------------------------------

// The tax plan of the current asset, then OPRAVKYD. Refuses (a message,
// nothing written) when the asset has tax rows already or its rate row
// cannot end; a missing rate row writes nothing after its message.
void u2odpisd(Session& s);
// Recomputes `zustcena` and `opravky` along the asset's tax rows, then U2AKODD.
void OPRAVKYD(Session& s);
// The tax row of the current year into the card of the asset `evcis`:
// `pocrok`, `zustcenad`, `opravky`, `zvyscel`, `rocodpis`, `datodpisu`,
// `rokodp`; without such a row only `rocodpis` 0 in the current card row.
void U2AKODD(Session& s, Decimal evcis);

// The accounting plan of the current asset, then OPRAVKYU; the same
// refusals, and a failed commit stops the build after its report.
void u2odpisu(Session& s);
// Recomputes `zustcenau` and `opravky` along the asset's accounting rows, then U2AKODU.
void OPRAVKYU(Session& s);
// The last accounting row of the current year into the current card row:
// `zustcenau`, `opravkyu`, `zvyscelu`, `rocodpisu`; without one `rocodpisu` 0.
// Leaves `zakpro` in date order without a row filter.
void U2AKODU(Session& s, Decimal evcis);

// ---- over the register ------------------------------------------------------

// Runs `operation` for every asset of the register's selection (the visible
// rows of `ezakpro` in its order, from the first), each the current row in
// turn; afterwards `ezakpro` is on the row it was on.
void forEachAsset(Session& s, const std::function<void(Session&)>& operation);

enum class PlanKinds { Tax, Accounting, Both };
// Deletes the plan rows of these kinds, of the current asset or (`all`) of
// every asset whatever the selection, and commits them (a failure is
// reported). `zakpro` keeps its order, key range and filter.
void deletePlans(Session& s, PlanKinds kinds, bool all);

}  // namespace obr::assets
