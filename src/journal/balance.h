#pragma once
// The balance of an account, or of every account that begins with a given
// text, over a date range: the chart's opening balance increased by the
// journal's turnovers before the range, the debit and credit turnovers
// within it, and the closing balance, each with the sign the account's kind
// gives. Read only: nothing is written to any table.

#include <string>
#include <string_view>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::journal {

// Which side an account kind keeps its balance on (kind compared
// upper-cased and trimmed): A, 1, N debit; V, 2, P credit; any other kind,
// blank included, none (an account of class 7).
enum class BalanceSide { Debit, Credit, None };
BalanceSide balanceSide(std::string_view kind);

struct AccountBalance {
  std::string kind;                   // the kind of the first chart account that begins with the text
  Decimal chartOpening;               // the openings of every such chart account
  Decimal debitBefore, creditBefore;  // journal turnovers dated before `from`
  Decimal debit, credit;              // journal turnovers from `from` to `to`, both days included
  Decimal opening;  // the chart opening with the turnovers before the range, by side; the chart opening without a side
  Decimal closing;  // the opening with the turnovers in the range, by side; 0 without a side
};

// The balance of the accounts that begin with the trimmed `account` (an
// empty text is every account). The kind is taken from the chart in its
// present order and filter; the journal counts every row, whatever filter or
// key range it has (deleted rows excepted): both are put back afterwards,
// with the journal's order and current row. A row whose debit and credit
// both begin with the text counts on both sides.
AccountBalance accountBalance(db::Table& rozvrh, db::Table& denik, std::string_view account, Date from, Date to);

// The computation of the balance screen: the balance of `Qucet` from `datod`
// to `datdo` over the session's `rozvrh` and `denik`; `Qstav` becomes the
// closing balance.
AccountBalance computeBalance(Session& s);

}  // namespace obr::journal
