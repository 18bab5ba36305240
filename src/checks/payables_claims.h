#pragma once
// "Kontrola 321 A": the balance of the payables account 321 broken down by
// received invoice. Every invoice of the received book claims the journal
// rows on 321 that carry its link key (the first invoice in block and
// number order claims them all); its debit total goes into `cast23jcd` and
// its credit total into `cast5jcd` of the work copy, both 0 when they are
// equal. The check covers the whole journal and the whole book.
//
// The work tables `pomdenik` (the journal rows on 321) and `pomdofa` (the
// invoices, tag `blokpor`: block, then the number in six characters) lie
// in the firm folder under those fixed names; each run replaces them and
// they stay after it. Only the rows the check keeps are copied: the rows
// on 321 and the invoices ("U"), which gives the same lists as copying the
// whole tables and removing the rest. The claims are made in memory and
// the copies written once.

#include <filesystem>

#include "runtime/session.h"

namespace obr::checks {

inline const std::string kJournalCopy = "pomdenik";
inline const std::string kBookCopy = "pomdofa";

struct ClaimCounts {
  std::size_t unclaimed = 0;  // journal rows on 321 that no invoice claimed
  std::size_t listed = 0;     // invoices whose two totals differ
};

// Makes and fills both work tables from the session's `denik` and `dofa`
// (their narrowing and rows put back) and leaves them open exclusively
// under their names: `pomdenik` holding only the unclaimed rows, `pomdofa`
// limited to the invoices whose totals differ, in the `blokpor` order.
// Throws db::DbError (InUse while another user holds a work table).
ClaimCounts claimPayables(Session& s, const std::filesystem::path& firm);

// Closes both work tables; their files stay.
void closePayablesCopies(Session& s);

}  // namespace obr::checks
