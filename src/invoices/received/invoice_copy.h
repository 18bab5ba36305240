#pragma once
// "Copy zápisu": a received invoice that recurs monthly copied into the
// next month, with its journal rows on the payables accounts.

#include <optional>
#include <string>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::invoices::received {

inline const std::string kCopyBookLocked =
    "Kniha přijatých faktur je zamčena jiným uživatelem, kopii nelze uložit. Zkuste to znovu.";

inline const std::string kCopyNotStored = "Kopii nelze uložit: ";

struct CopyDates {
  Date vatDate, received, due;
};
// The VAT date one month on by its own month (December into January of
// the next year; a day the next month lacks becomes its last day); the
// receipt and due dates keep their distance from it.
CopyDates nextMonthDates(Date vatDate, Date received, Date due);

struct CopyProposal {
  long long number = 0;  // proposed: the highest dated number the register shows, plus one
  CopyDates dates;
  Decimal total;          // the bases, the VATs and the duty
  std::string question;   // "Kopie: ..."
};
// What the copy of the current invoice of `dofa` would be. `admitted` is the register's filter.
CopyProposal proposeCopy(const db::Table& dofa, long long proposedNumber);
CopyProposal proposeCopy(db::Table& dofa, const db::Predicate& admitted);

struct CopyResult {
  bool ok = false;
  long long number = 0;  // as stored
  std::string linkKey;
  int journalRows = 0;
  std::string message;  // why not, in Czech (empty when the save has shown its own)
};
// Stores the copy of the current invoice of `dofa`: under the book's file
// lock the number is drawn again (a number any invoice of the block holds
// is passed over to the next free one), the book row and the copies of the
// journal rows of the invoice credited to 321... or 314... are stored as one
// unit. On failure nothing is stored. `dofa` ends on the copy.
CopyResult storeCopy(Session& s, db::Table& dofa, db::Table& denik, const CopyProposal& proposal);

}  // namespace obr::invoices::received
