#pragma once
// The account book: for a period, the journal postings of one account, of
// every account beginning with a text, or (the whole book) of every account
// of the chart, with the opening balance, the running balance after each
// posting, the totals and the closing balance; and the machine-costs book,
// the postings that carry a machine number with their class-5 amounts.
//
// Both only read the journal and the chart; their rows go into work tables
// of the firm folder (`soubor`, the whole book into `kniha`).

#include <filesystem>
#include <optional>
#include <string>

#include "outputs/account_sides.h"
#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::outputs {

// The balance after a row of a book: growing by the debit for a debit-side
// kind, by the credit for a credit-side one; a kind without a side runs
// debit minus credit.
Decimal runningBalance(Growth side, const Decimal& before, const Decimal& debit, const Decimal& credit);

struct AccountBookConditions {
  std::string account;  // `cucet`, trimmed: an account or the leading part of accounts
  Date from, to;        // `datod` (empty: from the journal's beginning) .. `datdo`
  std::string text;     // `qretez` trimmed; empty: no condition
  std::string centre;   // `qstre`
  bool centreMask = false;  // `qstrefil` is set: the positions of `centre` other than "*"
  bool euro = false;        // `qeur`
};

AccountBookConditions readAccountBookConditions(const SharedValues& v);

// The account a book is made for: a text shorter than the chosen chart row's
// account stands for every account beginning with it; any other text gives
// that row's account.
std::string chosenBookAccount(std::string_view typed, std::string_view chosenChartAccount);

struct AccountBook {
  bool found = false;  // a chart account begins with the text
  std::string account, kind, name;
  Decimal chartOpening, opening, closing, debit, credit;
  std::size_t rows = 0;  // postings of the period
};

// One book into the work table `alias` (its name in the shared value of
// that name), open exclusively with the tags `datum`, `druhdok` (kind and
// the number's value + 9000000 in seven characters) and `cisdokl`, the date
// order in force, on its first row. A period without postings gives one row
// with the account, its name and the two balances. Nothing is made when no
// chart account begins with the text (found false). The EUR columns use the
// rate for one euro at each row's date when the rate list `kurz` is open.
// The journal's and the chart's narrowing and rows stay as they were.
AccountBook buildAccountBook(Session& s, db::Table& rozvrh, db::Table& denik, const AccountBookConditions& c,
                             const std::filesystem::path& folder, const std::string& alias = "soubor");

// The whole book: the books of every chart account with postings in the
// period, in account order, each in date order, in the work table `kniha`
// (tag `cucet` in force); none when no account has postings. Reads the
// journal once.
db::Table* buildWholeBook(Session& s, db::Table& rozvrh, db::Table& denik, const AccountBookConditions& c,
                          const std::filesystem::path& folder);

// The numbering-gap search from the current row in the document order: the
// row where the next number is not one more than the last (one repeated
// number passed over each step), or the end.
void findNumberingGap(db::Table& book);

// ---- machine costs -----------------------------------------------------------

// The postings of the period whose machine number begins with `machine`
// (every posting with one when empty), `smd`/`sdal` the amount on a class-5
// debit/credit account, `ucet` the debit account, in the work table
// `soubor` with the tags `druhdok`, `cisdokl`, `datum` and `cstroje`, the
// last in force (machine, then date).
db::Table& buildMachineBook(Session& s, db::Table& denik, Date from, Date to, const std::string& machine,
                            const std::filesystem::path& folder);

}  // namespace obr::outputs
