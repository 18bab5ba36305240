#pragma once
// The bulk corrections of the journal: one account replaced by another, the
// documents of a kind renumbered, and one kind changed to another, each
// over the rows the journal screen shows from the row it stands on to the
// end.
//
// Every correction walks the same pass (forEachFromCurrentRow): the journal
// in date order, from its current row forwards over the rows its filter
// shows, then back on the starting row, still in date order. The filter is
// the journal screen's own and is never touched, so a correction reaches
// exactly the rows the user sees.
//
// The account replacement stores each row as soon as it is changed (an
// interruption keeps the rows before it); the renumbering and the kind
// change store all their rows in one commit at the end, or none of them.
// A failed store is shown by the session's save and the journal is left as
// it was on disk.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"
#include "runtime/shared_values.h"

namespace obr::journal {

// Calls `fn` for every row the journal's filter shows, in date order, from
// the current row (included) to the end; `fn` returns false to stop the
// pass. Afterwards the journal stands on the starting row again (past the
// end when it started there) and stays in date order.
void forEachFromCurrentRow(db::Table& denik, const std::function<bool(db::Table&)>& fn);

struct BulkOutcome {
  std::size_t changed = 0;  // rows changed and stored
  bool stored = true;       // false: a store failed (and was shown); see the correction for what stands
  bool refused = false;     // nothing was tried (a renumbering past the last number)
};

// ---- account replacement ----------------------------------------------------

// The sides an account is replaced on (`Qserad`): 1 debit, 2 credit, 3 both.
enum class AccountSides { Debit = 1, Credit = 2, Both = 3 };
// `Qserad` as sides: 2 credit, 3 both, anything else debit.
AccountSides accountSidesOf(const Value& qserad);

// The account the field "Původní účet" proposes for the option: the current
// row's credit account for the credit side, its debit account otherwise,
// trimmed (empty past the end).
std::string proposedFormerAccount(const db::Table& denik, AccountSides sides);

// Replaces `former` by `replacement` in the pass: every row whose debit
// (credit) account begins with the trimmed `former` gets the trimmed
// `replacement` and is stored at once. Both sides: the debit pass to the
// end first, then the credit pass from the starting row again. `jmeno` and
// `kdy` are left as they are. Nothing happens when either account is empty.
// A row that cannot be stored is shown, taken back and ends the
// replacement: the rows before it stay replaced.
BulkOutcome replaceAccount(Session& s, db::Table& denik, std::string_view former, std::string_view replacement,
                           AccountSides sides);

// ---- renumbering ------------------------------------------------------------

// The highest number that fits the six characters of a renumbered document.
inline constexpr int kHighestDocumentNumber = 999999;
inline const std::string kRenumberPastLast =
    "Přečíslování nelze provést: poslední doklad by dostal číslo větší než 999999.";

// The number written into a renumbered row: the value right-aligned in six characters.
std::string documentNumberText(Decimal value);

// Renumbers the rows of the current row's kind (the trimmed kinds equal) in
// the pass: the first gets the numeric value of `first` (0 when it has none),
// each further row the next number, per row, not per document. Each
// changed row gets the login `qloginjm` in `jmeno` and the present time in
// `kdy`; all are stored in one commit. When the last number would pass
// kHighestDocumentNumber, kRenumberPastLast is shown and nothing changes.
// A failed store is shown and every row keeps its number.
BulkOutcome renumberDocuments(Session& s, db::Table& denik, std::string_view first);

// ---- kind change ------------------------------------------------------------

// Gives the rows of the current row's kind (the trimmed kinds equal) in the
// pass the kind `newKind` as given (an empty one too; the kinds table is not
// consulted), with the login and the time of the change; all are stored in
// one commit. A failed store is shown and every row keeps its kind.
BulkOutcome changeKind(Session& s, db::Table& denik, std::string_view newKind);

// What the renumbering and the kind change leave whatever was answered:
// `Qdruhdokl` 3 blanks and `Qcisdokl` 6 blanks.
void clearDocumentValues(SharedValues& v);

}  // namespace obr::journal
