#pragma once
// The rules of the installation's exchange-rate list `kurz` as the list
// screen and its entry dialog keep them: the current rate of each currency,
// the currency filter, the currency list of the entry dialog, the checks of
// a rate entered singly and the change of a currency in all its rows.
//
// The checks read the committed rows through the second alias `kurz1`, so a
// row the dialog is editing under `kurz` is seen as it is stored. No lock is
// taken: the rate table is shared by every firm of the year, and the last
// writer wins over a concurrent correction of the same row.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"

namespace obr::codelists {

inline const std::string kAllCurrencies = "Všechny";
inline const std::string kRateDuplicate = "Záznam této měny s tímto datem již existuje";
inline const std::string kRateNotPositive = "Kurz i jednotka musí být větší než 0";
inline const std::string kRateNoCurrency = "Není zadaná měna";
inline const std::string kRateRenameTaken = "Nelze změnit na již existující měnu";
inline const std::string kRateNotStored = "Kurzovní lístek nelze uložit: ";

struct RateRow {
  std::int64_t recno = 0;
  std::string mena;  // trimmed
  std::string stat;  // trimmed
  Decimal jednotka;
  Decimal kurz;
  Date datum;
};

// The stored rows of the table, not deleted, in record order. The table's
// order, filter and current row are put back.
std::vector<RateRow> storedRates(db::Table& kurz1);

// Every row whose date is the latest of its currency, whatever today is,
// ordered by that date and then by currency.
std::vector<RateRow> currentRates(const std::vector<RateRow>& rows);

// "Všechny" followed by every distinct currency in ascending order.
std::vector<std::string> currencyFilterList(const std::vector<RateRow>& rows);
// The filter's choice after the list was rebuilt: the remembered currency
// while it is still listed, else "Všechny".
std::string keptFilterChoice(const std::vector<std::string>& list, const std::string& remembered);
// Whether a row's currency passes the filter's choice ("Všechny" passes all).
bool passesCurrencyFilter(std::string_view mena, const std::string& choice);

// For each currency its latest row (of one date, the one entered last),
// ordered by currency: what the entry dialog offers to pick.
std::vector<RateRow> currencyChoices(const std::vector<RateRow>& rows);

// What a rate entered singly is refused for, empty when it may be stored:
// another stored row of the same currency and date, a rate or unit not
// above zero, an empty currency, checked in this order. `editedRecno` is the
// row being corrected (0 for a new row), which is no duplicate of itself.
std::string rateEntryProblem(const std::vector<RateRow>& stored, std::int64_t editedRecno, std::string_view mena,
                             Date datum, Decimal kurz, Decimal jednotka);

// The currency as stored: trimmed and upper-cased.
std::string rateCurrency(std::string_view typed);

// Changes the currency `storedMena` to `newMena` with the country `newStat`
// in all its rows through `kurz1` and stores them, forced. Refused with a
// message, changing nothing, when the new currency is empty or is another
// currency of `choices` (compared trimmed and case-blind); a failed store
// is reported with its reason and its changes discarded. Empty on success.
std::string renameCurrency(db::Table& kurz1, const std::vector<RateRow>& choices, std::string_view storedMena,
                           std::string_view newMena, std::string_view newStat);

}  // namespace obr::codelists
