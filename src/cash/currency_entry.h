#pragma once
// The entry of one cash-book line of a foreign-currency register, receipt or
// expense, apart from its widgets: the rate offered at the issue date, the
// amount in crowns, saving the line, and the one journal row a save may be
// posted as. The number field, the counter-account check and leaving share
// the rules of the CZK entry (cash_entry.h).
//
// The rate offered is the rate for one unit of the currency (the listed rate
// divided by its `jednotka`), so a currency listed per 100 units converts
// right; the crowns are rate × amount rounded to hundredths.
//
// The journal row is stored on its own and checked: when it cannot be stored
// nothing of it stays and the line stays in the cash book unposted. The
// journal numbers of the register's own kind (customer 316) are drawn under
// the journal's file lock.

#include <optional>
#include <string>
#include <string_view>

#include "cash/cash_entry.h"
#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::cash {

inline const std::string kJournalQuestionReceipt211 = "Chceš zapsat do účetního deníku?";
inline const std::string kJournalQuestion = "Chceš zapsat do účetního deníku ?";
inline const std::string kJournalNotWritten = "Řádek deníku nelze uložit.";

// The rate offered at the issue date for one unit of the register's
// currency, to five places; 1 without a rate. `qdatum` becomes the date of
// the rate row found ("Datum kurzu").
Decimal offeredRate(Session& s, std::string_view currency, Date issued);

// "Celkem Kč": rate × amount rounded to hundredths.
Decimal crownsOf(Decimal rate, Decimal amount);

struct CurrencyAmounts {
  Decimal rate;    // "Kurz měny"
  Decimal amount;  // "Částka v měně", as shown (positive)
  Decimal crowns;  // "Celkem Kč", as shown (positive)
};

// The amounts a line being corrected shows: an expense's stored negative
// amounts turned positive.
CurrencyAmounts amountsOf(const db::Table& poklad, EntryKind kind);

// Puts the amounts into the current row, signed by the kind; not stored.
void setAmounts(db::Table& poklad, EntryKind kind, const CurrencyAmounts& a);

// "Uložit": the line remembered (a receipt: `qcislo`, `qpolozka`, `qfirma`,
// `qdatvy`, `qdatum`, `qstre`; an expense leaves `qcislo` and `qstre`), its
// amounts set and the row stored. Nothing when the store failed (the
// message has been shown). `porci` before the save is in `sequence`.
struct SavedCurrencyLine {
  SavedLine line;
  long long sequence = 0;
  Decimal crowns;
};
std::optional<SavedCurrencyLine> saveCurrencyLine(Session& s, db::Table& poklad, EntryKind kind,
                                                  const CurrencyAmounts& a);

// A saved new receipt takes its number's value as `porci` and the number
// right-aligned in six characters; stored. False when the store failed.
bool renumberSavedReceipt(Session& s, db::Table& poklad);

// Leaving the counter-account (a receipt's "Dal :", an expense's "MD :"):
// the trimmed account filled up with zeros to the account length; when no
// chart account begins with it, the account dialog until it passes. The
// row's field takes it; returned.
std::string currencyAccountLeft(Session& s, db::Table& poklad, EntryKind kind, std::string_view typed,
                                journal::ValidationDialogs& dialogs);

inline constexpr int kCustomerLomdar = 91;
inline constexpr int kCustomer433 = 433;
// Customers 91 and 433 keep the item text as the partner too (cut to the
// partner's width). True when it was copied.
bool itemLeft(Session& s, db::Table& poklad);

// The question a save asks by the register-side account, or nothing when the
// line is not posted: accounts beginning "211" or "221".
std::optional<std::string> journalQuestion(EntryKind kind, std::string_view registerAccount);

struct JournalPosting {
  bool ok = false;
  std::string kind, number;  // druhdok, cisdokl
  std::string message;       // why not, in Czech
};
// The journal row of a saved line (after the answer "A"): the kind and
// number by the account and customer, the text, the crowns, the centre, the
// line's accounts, the register's block. Stored and checked; on failure
// none stays and the user has been told the line stayed unposted.
JournalPosting postCurrencyLine(Session& s, const SavedCurrencyLine& saved, EntryKind kind);

}  // namespace obr::cash
