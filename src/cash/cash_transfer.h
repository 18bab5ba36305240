#pragma once
// The bulk transfer of a register's cash lines into accounting ("Do
// účetnictví" of the cashier installation, whose lines are written into the
// cash book without posting): every line of the register dated in a range
// and not marked transferred (`promit` empty) becomes a cash document of the
// invoice book (`odfa` for receipts, `dofa` for expenses) with its journal
// base row and, when it has VAT, one VAT row, and is marked "*".
//
// Lines of one voucher share one document number; the next voucher takes
// the next. Each pass (receipts, then expenses) draws its numbers under the
// file lock of its invoice book, held for the whole pass, so no other
// workstation numbers a cash document of the block meanwhile.
//
// A line's book row, journal rows and mark are stored together through the
// multi-table commit: a failure stores none of them and stops the run with
// a message, so a later run takes that line (once) and every line after it.

#include <string>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::cash {

inline const std::string kPrintTransferred = "Vytisknout převáděné ?";
inline const std::string kReallyTransfer = "Opravdu převést ?";
inline const std::string kTransferBookLocked =
    "Kniha hotovostních dokladů je zamčena jiným uživatelem, převod do účetnictví nelze provést.";
inline const std::string kTransferStopped = "Převod do účetnictví byl zastaven, další řádky převedeny nebyly.";

// The lines of the register `code` waiting for the transfer: `promit`
// empty and `datvy` from `from` to `to`.
db::Predicate awaitingTransfer(const db::Structure& poklad, std::string_view code, Date from, Date to);

struct TransferResult {
  bool ok = true;           // false when a line could not be stored (the run stopped)
  int receipts = 0;         // lines transferred
  int expenses = 0;
  std::string message;      // why it stopped, in Czech (shown already)
};

// Transfers the waiting lines of the register on the current row of `bpokl`
// in the order `poklad` shows them: the receipts first, then the expenses.
// `poklad` is left narrowed to the whole register.
TransferResult transferToAccounting(Session& s, db::Table& poklad, Date from, Date to);

}  // namespace obr::cash
