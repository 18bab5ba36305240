#pragma once
// The tax and accounting cards of a long-term asset: the current row of
// `ezakpro` with its tax plan (yearly rows of kind "D") or its accounting
// plan (monthly rows of kind "U") in `zakpro`.
//
// The register narrows the tables before it opens a card and puts them back
// afterwards (prepareCardTables, releaseCardTables): `zakpro` in the order
// `datodpisu` with the key range of the asset and kind, so every step here
// sees exactly the card's rows, in date order, and the current row of
// `zakpro` is the row selected in the card's grid; `zpodpis` in the order
// `oskup` narrowed to the card's kinds ("R" and "Z", or "U").
//
// The steps commit as they go (through TUPDATE) and a failed commit stops
// the step that needed it after its message, so a step never builds on a
// row that is not stored.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assets/depreciation.h"
#include "runtime/date.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::assets {

enum class PlanKind { Tax, Accounting };

inline const std::string kPlanExists = "Odpisy už jsou vytvořeny, pro nové vytvoření nejprve zrušte původní";
inline const std::string kPastYearQuestion = "Odpis spadá do minulých období, mám ho opravdu zrušit?";
inline const std::string kIncreaseQuestion = "Je označen řádek, kdy došlo ke zvýšení ceny?";
inline const std::string kRateNotFound = "nenašel odpis";
inline const std::string kRetirementTitle = "Chyba datumu vyřazení";
inline const std::string kRetirementTooEarly = "Datum vyřazení nižší než datum aktivace, nebude zapsán!";

// The names the cards print under and the cursor they print over.
inline const std::string kTaxCardReport = "tiskmen";
inline const std::string kAccountingCardReport = "tiskmen1";
inline const std::string kCardCursor = "vycuc";

// ---- the tables around a card ---------------------------------------------

// Before a card opens: `zpodpis` and `zakpro` narrowed to the current
// asset's kinds and rows, the first plan row current, `ezakpro` selected.
void prepareCardTables(Session& s, PlanKind kind);
// After it closed: the key range and filter of `zakpro` and the filter of
// `zpodpis` lifted, `ezakpro` selected.
void releaseCardTables(Session& s);

// Opening: the description of the asset's rate row into `qodpsazu` (empty
// when the card's narrowed rate rows have none); the tax card also writes
// the rate row's group into the asset (buffered). `zakpro` selected.
void openCard(Session& s, PlanKind kind);

// ---- the plan ----------------------------------------------------------------

// "Daňové odpisy" / "Účetní odpisy": with any row of the kind the message
// kPlanExists and nothing else (false); otherwise the plan procedure.
bool buildPlan(Session& s, PlanKind kind);
// "Přepočet": OPRAVKYD or OPRAVKYU.
void recomputePlan(Session& s, PlanKind kind);

// "Přidat": `qpridej` true; a new row after the selected one, a copy of it
// (its `recid` left out) dated a year on; on an empty plan a copy of the
// asset's shared fields with the kind and the asset's residual of the kind
// in `zustcena`. The new row stays pending and current.
void addPlanRow(Session& s, PlanKind kind);
// "Zrušit": the selected row deleted and committed, the last row current.
// The tax card asks kPastYearQuestion first for a row of a year before the
// accounting period's; only yes deletes. True when deleted.
bool deletePlanRow(Session& s, PlanKind kind);
// "Zrušit od datumu": the selected row and every later one deleted and
// committed, `ezakpro` selected. The number of rows deleted.
int deletePlanFrom(Session& s);

// ---- price increases ---------------------------------------------------------

// The yearly amounts of a tax plan from the year of an increase on: the
// increased total price `price`, the residual with the increase `residual`
// and the rate row's `sazba2` ("Z": twice the residual over the coefficient
// less the years already written, "R": the percentage of the whole price),
// each rounded up and cut to the residual, until nothing is left.
std::vector<Decimal> taxIncreaseAmounts(const RateRow& rate, Decimal price, Decimal residual);

// The month of an accounting increase: the residual before the month plus
// its amount and the increase, spread over `months` rows from this one.
struct IncreasedMonth {
  Decimal mesodpis;   // rounded up to whole crowns
  Decimal zustcenau;  // the residual after the month
};
IncreasedMonth accountingIncreaseMonth(Decimal residual, Decimal monthly, Decimal increase, int months);

// The rows after that month: the residual spent by `monthly` a row, the
// last taking the rest, at most `rows` of them and at most 500 year ends
// passed from `from` (the first of them). Each with its date and residual.
struct SpreadMonth {
  Date date;
  Decimal mesodpis, zustcenau;
};
std::vector<SpreadMonth> spreadIncrease(Decimal residual, Decimal monthly, Date from, int rows);

// Opens the price-increase dialog over `qdatu`, `qmzvysc` and `qnaves`.
using IncreaseDialog = std::function<void(Session&)>;

// "Odpisy od zvýšení ceny" of the tax card on the selected row: the
// question, the dialog, the amount into the row, the following years
// written again from the increased price and the plan recomputed; the
// asset takes the increased price.
void taxPriceIncrease(Session& s, const IncreaseDialog& dialog);
// The same of the accounting card: the month's amount from the increase
// and the following rows rewritten with it, the asset's accounting values
// from the month.
void accountingPriceIncrease(Session& s, const IncreaseDialog& dialog);

// ---- retirement --------------------------------------------------------------

// The date field of the retirement dialog left: a date before `dataktiv`
// is refused with a stop box and the asset's row goes back to what is
// stored. False when refused.
bool retirementDateLeft(Session& s);
// "OK": the asset's row committed.
bool retirementConfirmed(Session& s);
// "Storno": what was typed dropped, `qnaves` 1.
void retirementCancelled(Session& s);
// The tax card after the dialog: when the stored retirement date is later
// than the activation, the card's tax rows from it on (that day included)
// deleted and both tables committed. The number of rows deleted.
int retireTaxPlan(Session& s);

// ---- printing ----------------------------------------------------------------

// The cursor `vycuc` of the card's stored rows with a yearly amount ("D")
// or a monthly amount ("U") above 0, joined with the asset; `qdan` and
// `qnazreport` set for the print; the cursor selected.
db::Table& fillCardCursor(Session& s, PlanKind kind);

}  // namespace obr::assets
