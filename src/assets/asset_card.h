#pragma once
// The rules of the new asset card on the current row of `ezakpro`: the
// fields that follow a field the user leaves, the two rate lists and the
// save.

#include <optional>
#include <string>

#include "runtime/date.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::assets {

enum class CardMode { Add, Edit };

// What the card has done to its row since it opened.
struct CardState {
  CardMode mode = CardMode::Edit;
  bool stored = false;  // a list committed the row
};

// Leaving "Datum pořízení": the activation date becomes the acquisition date.
void acquisitionDateLeft(Session& s);
// Leaving the tax price: in add mode every other price and residual follows
// it; in edit mode an empty total price takes the original price.
void taxPriceLeft(Session& s, CardMode mode);
// Leaving "Pořizovací cena (původní)": in add mode every price and residual
// follows it; in edit mode the same fallbacks as above.
void originalPriceLeft(Session& s, CardMode mode);
// Leaving the tax residual: in add mode the accounting price follows the tax price.
void taxResidualLeft(Session& s, CardMode mode);
// Leaving the tax total price: `zvyscena` tells whether it exceeds the price.
void taxTotalLeft(Session& s);

// A rate row moved to in the tax group list: its method, group and rate into the card.
void taxGroupMoved(Session& s);
// The tax group list left on the description `label`: the first rate row of
// that description gives number, rate and group; the row is committed and
// the register's selection lifted.
void taxGroupLeft(Session& s, CardState& state, const std::string& label);
// The monthly amount of an accounting plan of `years` years: the price per
// month rounded up to a whole crown; nothing when price or years are not above 0.
std::optional<Decimal> monthlyAccounting(Decimal price, Decimal years);
// The accounting plan list left on `label`: the first "U" rate row of that
// description gives `cisloodpu` and the amounts; none: nothing is written.
void accountingPlanLeft(Session& s, CardState& state, const std::string& label);
// Opening: the descriptions of the asset's rate rows into `qodpsaz` and `qodpsazu`.
void loadRateDescriptions(Session& s);

// "Uložit": empty total prices take the prices, `QSAVE` true, every pending row committed.
bool saveCard(Session& s);
// "Storno": `QSAVE` false, every pending change discarded. A new asset no
// list has stored goes too (its number was stored only to reserve it).
void cancelCard(Session& s, const CardState& state);

}  // namespace obr::assets
