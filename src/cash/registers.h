#pragma once
// The cash registers (`BPOKL`): opening one as the current register, its
// password, and the rules of its definition screen.
//
// A register's password lives in `kody` as a one-way digest
// (runtime/password_hash.h) and is never shown or logged. Data of earlier
// editions may hold the password in the clear: a non-empty `kody` that is
// no digest is such a password, compared in constant time and replaced by
// the digest of the entry the first time it matches.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::cash {

inline constexpr std::size_t kPasswordChars = 10;  // the longest register password
inline const std::string kWrongPassword = "Chybné heslo ";

// ---- the current register ------------------------------------------------------

// Whether the register on the current row of `bpokl` asks a password.
bool hasPassword(const db::Table& bpokl);

// The register on the current row of `bpokl` becomes the current one:
// `qpozn` its code, `qnazpok` its name; the cash-entry texts `poktex`
// narrowed to those without a register and those of this register, of the
// purpose 1; the cash book `poklad` narrowed to the register's rows and on
// the first of them. True for a foreign-currency register (`valuty`).
bool openRegister(Session& s, db::Table& bpokl, db::Table& poklad, db::Table& poktex);

// The rows of the register `code` (trimmed, letter case ignored) in `poklad`.
db::Predicate registerRows(const db::Structure& poklad, std::string_view code);

// ---- the password ------------------------------------------------------------

// The check of the password dialog: the entry (trimmed) against `kody` of the
// current register. A plain password of earlier data that matches is
// replaced by the digest of the entry and stored at once (TUPDATE of the
// register row). Sets `qnavrat` to the verdict; a refusal shows the
// transient message "Chybné heslo ".
bool checkPassword(Session& s, db::Table& bpokl, std::string_view entry);

// The change of the password dialog: `kody` becomes the digest of the entry
// (trimmed), or empty for an empty entry; left pending for the dialog's
// closing question. False, changing nothing, when the digest could not be made.
bool changePassword(db::Table& bpokl, std::string_view entry);

// ---- the definition -------------------------------------------------------------

inline const std::string kTwoCharacters = "Musíte zadat dva znaky!";
inline const std::string kCodeTaken =
    "Pokladna s tímto označením již existuje, zadejte jiné označení.";

// The code as the register keeps it: trimmed, letters in capitals.
std::string registerCode(std::string_view typed);
// Whether the code has exactly two characters (blanks around not counted).
bool codeHasTwoCharacters(std::string_view typed);
// Whether another register than the row `own` (a record number) has the
// code; deleted rows do not count. `bpokl` stays where it was.
bool codeTaken(db::Table& bpokl, std::string_view code, std::int64_t own);

// "Tento účet:" + the field's text padded to the field's width + " neexistuje,
// přidat nebo vybrat účet z úč.rozvrhu?"
std::string unknownAccountQuestion(std::string_view fieldText, std::size_t width);

// The currency codes of the exchange-rate table, each once, in order.
std::vector<std::string> currencies(db::Table& kurz);

}  // namespace obr::cash
