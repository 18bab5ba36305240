#pragma once
// What the partner detail writes into the books: the reminder dates of the
// listed documents in the issued book, and the partner number of every
// document whose subject is a ledger row's name (the ledger screens'
// reassignment is the same). Each document is committed on its own; one
// that another user changed meanwhile is put back as it was and named, the
// others are written.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"

namespace obr::ledger {

// The documents whose change could not be committed, by number ("123").
struct WriteOutcome {
  int written = 0;
  std::vector<std::string> refused;
  // "Doklady 12, 15 změnil jiný uživatel, zůstaly beze změny." or empty.
  std::string message() const;
};

// Reminder `k` (1, 2 or 3) dated `day` on the issued-book documents of the
// link keys `listed`, in their order: a key with no document is passed
// over; a date already recorded is overwritten only when `overwrite` (asked
// with the question of `overwriteReminderQuestion`) says yes.
using AskFn = std::function<bool(const std::string& question)>;
WriteOutcome recordReminderDates(db::Table& odfa, int k, Date day, const std::vector<std::string>& listed,
                                 const AskFn& overwrite);

// Every document of `book` whose `predmet` is `firma` for a reassignment
// (the first 30 characters, trailing blanks counting), whatever its date or
// block, gets the partner number `dodal`. The book's narrowing is put back
// and it stands on its first row.
// With `overwrite`, a document another user changed meanwhile is written
// over that change when it says yes and keeps it (named as refused) on no.
WriteOutcome reassignBySubject(db::Table& book, std::string_view firma, long long dodal,
                               const std::function<bool()>& overwrite = {});

}  // namespace obr::ledger
