#pragma once
// Another statement line made in a foreign currency: a journal row of the
// bank account whose amount in crowns follows from the currency, its rate
// and the amount in the currency; when one of its accounts is the account
// of a cash register, the line may also be written into that register as a
// receipt or an expense carrying the currency amount and the rate.
//
// The rate offered is the rate for one unit of the currency (the listed
// rate divided by its unit), so a currency listed per 100 units converts
// right; the crowns are ROUND(rate × amount, 2), computed when the amount
// in the currency is left (a typed rate alone recomputes nothing).
//
// The line is a pending journal row edited as the CZK line's is (its
// accounts in `qmd`, `qdal`); a save stores the line and the register entry
// together or neither, and a refused save keeps the line open as entered.

#include <optional>
#include <string>
#include <string_view>

#include "bank/statement_line.h"
#include "runtime/date.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::bank {

inline const std::string kNotARegister = "Účet není v seznamu zahr.bank, do valut nebude zapsáno !!!";
inline const std::string kRegisterQuestion = "Chceš zapsat zaplacení do pokladny ?";

struct OtherCurrencyLine {
  OpenedLine line;  // purpose Other; the pending row and the proposal
  Date statementDate;  // `qdatum` as the line opened
  std::string currency;  // `qmena`
  Decimal rate;          // "Kurz měny"
  Decimal foreign;       // the amount in the currency
};

// Opens the line from the hand-off (qpopis, qmauhr, qvazkli, qdruhdokl,
// qcisdokl, qdatum, qstre): both accounts the kind's bank account, the
// variable symbol blank; the row appended pending and current.
OtherCurrencyLine openOtherCurrency(Session& s);

// Leaving the currency: `qmena`, the rate for one unit at the line's date
// (1 without one); the transient "Datum kurzu " with the rate's date.
void currencyChosen(Session& s, OtherCurrencyLine& l, std::string_view currency);
// Leaving the amount in the currency: the line's crowns by the rate field.
void foreignLeft(Session& s, OtherCurrencyLine& l);
// Leaving the kind: both accounts its bank account, `qdruhdokl`; customer
// 316 numbers by the highest number of the kind. The row takes both.
Line otherKindLeft(Session& s, OtherCurrencyLine& l, std::string_view kind);

// "Uložit": `qdatum` and `qcisdokl` from the line; the register entry when
// a register's account begins with the line's debit or credit and the user
// says yes (the line's text then begins with the entry's kind and number);
// without a register the message kNotARegister.
SaveOutcome saveOtherCurrency(Session& s, OtherCurrencyLine& l);

// "Storno": the pending line dropped, `qdatum` the statement date again.
void cancelOtherCurrency(Session& s, const OtherCurrencyLine& l);

}  // namespace obr::bank
