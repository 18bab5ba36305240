#pragma once
// The cash book of one register (`POKLAD` as the register choice narrowed
// it): the numbers of new vouchers, the balance, what the cashier edition
// refuses, the reset of the conditions and the voucher of the current entry.
//
// Receipts ("P") and expenses ("V") are numbered apart per register: the
// highest numeric `cislo` of the kind plus one, right-aligned in six
// characters ("     1" first); `porci` counts both kinds together. Both
// maxima are taken over every row of the register, whatever the book shows.
// The number is drawn under the file lock of `POKLAD` and the prepared row is
// stored before the lock is let go, so two workstations adding to one
// register at once never get one number. The statement lines and invoice
// postings that write cash-book rows draw their numbers here too.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::cash {

inline constexpr int kCustomerKestap = 296;
inline constexpr int kCustomer404 = 404;

inline const std::string kBookLocked =
    "Pokladní kniha je zamčena jiným uživatelem, číslo dokladu nelze přidělit. Zkuste to znovu.";
inline const std::string kRowNotStored = "Nový řádek pokladní knihy nelze uložit: ";
inline const std::string kCannotDelete = "Zde již nelze zrušit, volejte účtárnu! ";
inline const std::string kCannotCorrect = "Zde již nelze opravit, volejte účtárnu! ";

// A voucher number as stored: the whole number right-aligned in six characters.
std::string voucherNumberText(long long number);

// The register a new row is for: its code and the accounts the row starts with.
struct RegisterAccounts {
  std::string code;     // upok
  std::string account;  // ucet: debit of receipts, credit of expenses
  std::string debit;    // md: default debit of expenses
  std::string credit;   // dal: default credit of receipts
};
RegisterAccounts registerAccounts(const db::Table& bpokl);

struct Numbers {
  long long highest = 0;   // the highest number of the kind (0 when none)
  long long sequence = 0;  // the highest porci of the register (0 when none)
  Date latest;             // the latest datvy of the kind (empty when none)
};
// Over every row of the register, whatever filter and key range `poklad`
// has; deleted rows do not count. `poklad` stays where it was.
Numbers registerNumbers(db::Table& poklad, std::string_view code, char kind);

struct PreparedRow {
  bool ok = false;
  std::string message;  // why not, in Czech
  std::string number;   // cislo, six characters
  long long sequence = 0;
  long long highestBefore = 0;  // maxc of the entry form
  Date latest;                  // qdatum: the latest date of the kind before
  std::int64_t recno = 0;
};
// "Příjem" ('P') or "Výdej" ('V'): under the file lock of `poklad` a new
// row of the register with the next number and sequence, dated today, with
// the register's accounts (receipt: md the register account, dal the
// register's dal; expense: md the register's md, dal the register account),
// stored at once and current. The filter of `poklad` stays.
PreparedRow prepareRow(db::Table& poklad, const RegisterAccounts& reg, char kind, Date today);

// Whether the prepared row is still as prepareRow left it: no amount, no
// partner and no text. An entry form that discards its line leaves it so.
bool untouched(const db::Table& poklad);
// Deletes the row `recno` when it is untouched and stores the deletion;
// the book goes to its first row then. True when it deleted it.
bool dropUntouched(db::Table& poklad, std::int64_t recno);

// "Částka celkem :": `upocz` plus `celkem` over the rows the book shows; of
// a currency register also `upoczv` plus `celkemv`.
Decimal balance(db::Table& poklad, Decimal opening, const char* field = "celkem");

// The privileged cashier login: the installation's setting `QKORB`,
// compared exactly with the trimmed `qloginjm`; an empty setting grants nothing.
bool privilegedCashier(const SharedValues& v);
// Customer 296 without the privileged login: the refusal of "Zrušit";
// of "Oprava" only for a transferred row (`promit` not empty). Nothing
// when the action may go on.
std::optional<std::string> deleteRefusal(const Session& s);
std::optional<std::string> correctionRefusal(const Session& s, const db::Table& poklad);

// "Vše": the conditions of the conditions dialog back at their start values.
void resetConditions(SharedValues& v, Date today);

// ---- the voucher of the current entry ---------------------------------------------

// A currency register's voucher also carries `celkemv` and `vakurz`.
std::vector<db::FieldDef> voucherFields(const db::Structure& poklad, bool currency = false);
struct Voucher {
  std::size_t rows = 0;
  Decimal amount;     // qcelkemc: the sum of celkem, an expense's turned positive
  Decimal currency;   // qcelkemv: the sum of celkemv, turned likewise
  std::string words;  // qslov
};
// Copies every row of the register with the kind and number of the current
// row into `work` (of voucherFields), whatever the book shows; `castkas`
// repeats `celkem`. `poklad` stays where it was.
Voucher collectVoucher(db::Table& poklad, std::string_view code, db::Table& work);

}  // namespace obr::cash
