#pragma once
// The allocation of one journal row: its amount is split over several
// journal lines, each with its own accounts, through the clearing account
// "395.00". The source row keeps its amount; its cost (debit 5..) or
// revenue (credit 6..) side is replaced by the clearing account and stored
// at once, and each line moves a share of the amount from the clearing
// account to the account the user chooses.
//
// The loop belongs here; the line itself is edited by the line form
// (u2depr, journal/screens/allocation_line.h), which this logic opens
// through a callback so that tests can play the user. The shared values
// the line form reads and returns:
//
//   in:  Qcastka (the remainder, proposed as the line's amount), Qmd, Qdal,
//        Qdruhdokl, Qcisdokl, Qblok, Qstre, Qzakazka, Qcstroje, Qstorno false
//   out: Qstorno (true after "Storno"), Qdatum, Qdruhdokl, Qcisdokl, Qucel,
//        Qcastka, Qstre, Qmd, Qdal
//
// The line is the journal's current row: appended and prefilled by the
// loop, pending when the form opens. The form stores it on "Uložit"
// (through the retrying save) or discards it on "Storno"; the loop then
// writes the returned values into it and stores it again.

#include <functional>
#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::journal {

// The clearing account through which every allocation moves the amount.
inline constexpr const char* kClearingAccount = "395.00";

enum class AllocationStyle {
  Clearing,  // the journal screen and u2vyde1: "395.00" replaces a debit 5.. (else a credit 6..);
             // any other row: the transient message, nothing changes
  Register,  // u2vydek: same replacement, but a row with neither is allocated with its own
             // accounts and no message; lines prefilled before the dialog, source date kept, ...
  Issued,    // an issued document's base row: its credit moves to the clearing account given,
             // each line starts debiting it; a cancel, also at the first line, leaves the rest there
  Revenue,   // a foreign issued invoice's base row: the row stays as it is, each line debits its
             // credit (the revenue) to the credit the user chooses, dated and blocked as the
             // options say; a cancel ends the split and the rest stays on the row's credit
  Expense    // an EU or foreign received invoice's base: the base row (if one was written) stays
             // as it is, each line credits the base debit and debits the account the user
             // chooses, dated with the document's date; a cancel ends the split, lines stored stay
};

// What the revenue style gives its lines in place of the row's date and block.
struct LineDefaults {
  Date date;          // empty: the row's date
  std::string block;  // the lines' block
};

struct AllocationResult {
  enum class End { Refused, Completed, Cancelled };
  End end = End::Refused;
  int lines = 0;      // lines stored
  Decimal remainder;  // what was left to allocate when the loop ended
};

// What the expense style splits: the document's base as its save posted it,
// whether or not a base row was written for it.
struct AllocationSource {
  Date date;                // the lines' date
  std::string kind, number, text, centre, block, vars, linkKey, job;
  std::string debit;        // the base debit: every line credits it
  Decimal amount;           // the base, proposed to the first line
};

// Opens the allocation line on the pending journal row that is current; returns when it closed.
using AllocationLine = std::function<void()>;

// "Rozúčtuje se jen když je 5 na MD pro FD nebo 6 na DAL pro FO "
std::string allocationRefusedText();

// The transient message for a row whose amount is zero: there is nothing to split.
std::string zeroAmountText();

// "Nerozúčtovaný zbytek " + the amount with two places and a decimal comma
// + " zůstal na účtu 395.00"
std::string remainderLeftText(Decimal remainder, std::string_view account = kClearingAccount);

// Allocates the journal's current row (the journal is selected for it and
// stays selected). Clearing style: a debit beginning with "5" is replaced
// by the clearing account, else a credit beginning with "6"; any other row
// only gets the message that waits for a key (End::Refused, nothing
// changed, no shared value either). Register style: the same replacement,
// but a row with neither is allocated with its own accounts, silently. A
// row of a zero amount is not allocated (a transient message). The row is
// stored on the clearing account at once, its change stamp untouched.
//
// Then, while the remainder (exact, in hundredths) is not zero, a line is
// appended after the row's values and the proposal, `openLine` is called
// on it and the returned values are written into it and stored; where jobs
// are tracked the line takes the job `Qzakazka`, at dravoten the machine
// number `Qcstroje`. Cancelling the first line puts the row's accounts back
// (End::Cancelled, no line); cancelling a later line leaves the row on the
// clearing account with the unallocated remainder and says so in a
// transient message (remainderLeftText). A line that could not be stored
// (the retrying save reported it) ends the loop as a cancel does. The
// journal ends on the source row; `Qzakazka` is what it was before, and so
// is `Qdruhdokl` in the clearing style (the register leaves the last
// line's kind).
// The issued style works as the clearing style on the row's credit, whatever
// its accounts, through `clearingAccount` (the kind's `pucprac`).
// The revenue style dates its lines and sets their block by `lines`.
AllocationResult allocateCurrentRow(Session& s, db::Table& denik, AllocationStyle style,
                                    const AllocationLine& openLine,
                                    const std::string& clearingAccount = kClearingAccount,
                                    const LineDefaults& lines = {});

// The expense style's split of `source`: while the remainder is not zero a
// line is appended (the source's values, the remainder, debit and credit
// both the base debit), `openLine` edits it, and it is stored with the
// amount, debit, kind, number, text, centre and job the form returned, its
// credit always the base debit (a credit typed in the form is not used).
// A cancelled line is dropped and ends the split; the lines stored stay.
// `Qdruhdokl` and `Qzakazka` are what they were before; `Qmd` is the debit
// of the last line stored (the one the caller tests for an asset account).
AllocationResult allocateAmount(Session& s, db::Table& denik, const AllocationSource& source,
                                const AllocationLine& openLine);

}  // namespace obr::journal
