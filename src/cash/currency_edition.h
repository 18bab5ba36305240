#pragma once
// The fast entry of many foreign-currency lines (customer 404): after a
// saved new line the form prepares the next one with the next number and
// stays open, a number typed back to the one saved last continues that
// document, and nothing is posted into the journal.
//
// The amounts are the ones the form shows: a corrected expense shows its
// stored amounts as they are (negative) and stores them so, its `castka`
// positive.

#include <optional>

#include "cash/currency_entry.h"

namespace obr::cash {

// What the form shows when it opens: a new line's amount 0 at the row's
// rate; a correction's stored amounts as they are.
CurrencyAmounts editionAmounts(const db::Table& poklad, bool adding);

// "Uložit": the line remembered (`qcislo`, `qpolozka`, `qfirma`, `qdatvy`,
// `qdatum`, `qstre`, both kinds), its amounts set and the row stored.
// Nothing when the store failed (the message has been shown).
std::optional<SavedCurrencyLine> saveEditionLine(Session& s, db::Table& poklad, EntryKind kind, bool adding,
                                                 const CurrencyAmounts& shown);

// The next line after a saved new one, stored and current: the saved kind,
// the number + 1 (`porci` and `cislo`), the saved dates, accounts and
// cashier, the rate shown, amounts zero. False when the store failed.
bool prepareEditionLine(Session& s, db::Table& poklad, const SavedLine& saved, Decimal rate);

// Leaving the number of a new line: when it equals `qcislo` (a number was
// saved before in this run), the line takes the centre, partner, text and
// dates remembered, zero amounts, and is stored.
Continued continueEditionDocument(Session& s, db::Table& poklad);

}  // namespace obr::cash
