#pragma once
// Exchange rates from the rate list open under the alias `kurz` (fields
// `mena` currency code, `jednotka` units the rate is given for, `kurz` the
// rate in crowns for those units, `datum` the day it holds from).
//
// Arguments are values as the callers hold them, so that a missing argument
// (a null Value) and one of the wrong kind can be told apart and reported.
// Wrong calls are reported in the transient status window and the call
// returns its neutral result; only errors of the table engine itself (a
// rate list without the fields above, a failing read) are thrown.

#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr {

inline const std::string kRateNoCurrency = "Chybí prarametr (měna)";
inline const std::string kRateWrongType = "Špatný typ parametru";
inline const std::string kRateTableClosed = "Neni otevřena tabulka KURZ";
inline const std::string kRateTooFewArguments = "Příliš málo parametrů";

// The rate of the currency valid at the date: `kurz` of the row whose trimmed
// `mena` equals the trimmed, upper-cased currency and whose `datum` is the
// latest not after the date (of several such rows on one day, the one
// entered last). The rate is as listed for the row's `jednotka` units, not
// divided by them. A found row's `datum` goes into the shared value `qdatum`;
// without a row `qdatum` is left as it was.
//
// `date` null, or an empty date, means today. A date-time counts by its day.
// Returns 1 when no row is found or its rate is 0, and also after a report:
// currency null or blank "Chybí prarametr (měna)"; currency not a text or
// date not a date "Špatný typ parametru"; no table `kurz` open
// "Neni otevřena tabulka KURZ".
//
// The rate list is read whole in record order, whatever order, filter and
// key range it has; they, its relations and its current row are put back,
// and the selected table stays selected.
Decimal kurzdat(Session& s, const Value& currency, const Value& date = Value());

// The rate for one unit of the currency: the rate kurzdat finds divided by
// the row's `jednotka` (a unit of 0 counts as 1), to five places, as a
// document stores it ("HUF" listed 6.35 for 100 gives 0.0635). 1 whenever
// kurzdat gives 1 for want of a row or a rate, with the same reports; sets
// `qdatum` as kurzdat does.
Decimal rateForOneUnit(Session& s, const Value& currency, const Value& date = Value());

// The amount in crowns by the row kurzdat finds: amount × `kurz` ÷ `jednotka`
// rounded to hundredths, 0 when the unit is 0; the amount unchanged when no
// row is found or the currency is blank. Sets `qdatum` as kurzdat does.
// Reports, each with the result 0: an argument missing (null)
// "Příliš málo parametrů"; currency not a text, date not a date or amount not
// a number "Špatný typ parametru"; no table `kurz` open
// "Neni otevřena tabulka KURZ".
Decimal czkdat(Session& s, const Value& currency, const Value& date, const Value& amount);

}  // namespace obr
