#pragma once
// The foreign-currency statement line of the earlier statement screen,
// u2vuzapk ("Zápis výpisu z banky zahraničí"). It stands on the current
// currency line (bank/currency_line.h): the same invoice amounts, marking
// by the currency, difference row, currency-register row and one save. What
// differs: no tax-records accounts, the exchange accounts "563.10" and
// "663.10" ("563.00" and "663.00" at fesk and lomdar), no rate of the day:
// the payment starts at the invoice's own rate and the user types another,
// and ivb's group codes go into the line.
//
// The difference is (invoice rate − rate at payment) × currency paid at
// every installation, posted on the standard pairs by its sign.

#include <optional>

#include "bank/currency_line.h"

namespace obr::earlier::bank {

using obr::bank::CurrencyLine;

inline constexpr const char* kLoss = "563.10";
inline constexpr const char* kGain = "663.10";

std::optional<CurrencyLine> openEarlierCurrencyLine(Session& s, obr::bank::Purpose purpose);

// Leaving the currency paid: when the crowns were changed from what is owed,
// they follow the rate and the difference the rates; otherwise both stay.
void earlierPaidLeft(CurrencyLine& l);
// Leaving the rate: the crowns by it; a rate other than the invoice's sets
// the difference, the invoice's own keeps the one computed before.
void earlierRateLeft(CurrencyLine& l);
// Leaving the crowns: at fesk a typed amount other than the total sets the
// rate (five places); then the difference as leaving the rate sets it.
void earlierCzkLeft(CurrencyLine& l, int customer);
// Leaving the line's date: the difference row takes it.
void earlierDateLeft(CurrencyLine& l);

// "Uložit": at ivb the group codes into the line first; then the current
// line's save.
obr::bank::SaveOutcome saveEarlierCurrencyLine(Session& s, CurrencyLine& l);

}  // namespace obr::earlier::bank
