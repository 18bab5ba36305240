#pragma once
// Whether the journal uses an account of the chart, which the chart's
// delete asks before an account goes: a journal posting must keep the
// chart account it was accepted on.
//
// The journal's accounts and the chart's compare by their leading parts,
// as the posting checks accepted them: a posting rests on a chart account
// when its account begins with it (the account itself or an analytic
// account below it), and a posting typed up to its point or shorter rests
// on every chart account that begins with it, so it loses its footing only
// when the last of them goes.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::codelists {

// The leading parts of `account` (trimmed) that some account of `others`
// (each trimmed) begins with: element n tells it for the first n
// characters, for n from 0 to the account's length.
std::vector<bool> supportedPrefixes(std::string_view account, const std::vector<std::string>& others);

// Whether a posted account (the debit or credit of a journal row) uses the
// chart account `account` when that account is deleted: it begins with the
// trimmed account, or it is a shorter leading part of it that `supported`
// (from supportedPrefixes over the rest of the chart) does not hold. A blank
// posted account and a blank chart account use nothing.
bool postingUses(std::string_view posted, std::string_view account, const std::vector<bool>& supported);

// The journal rows whose debit or credit uses the account, as a condition
// over rows of the journal's structure; the account and its support are
// bound into it.
db::Predicate journalUsePredicate(const db::Structure& denik, std::string account, std::vector<bool> supported);

struct JournalUse {
  bool used = false;
  std::string posted;  // the journal's account found, trimmed
  explicit operator bool() const { return used; }
};

// The deletion check of the chart's current row: whether some row of the
// journal `denik` uses its account (every journal row counts, whatever the
// journal's filter and key range, its pending rows too; the rest of the
// chart is every other chart row, whatever the chart's filter). Both tables
// are left as they were found: row, order, filter, key range and relations.
// At the end of the chart nothing is used.
JournalUse journalUse(db::Table& denik, db::Table& rozvrh);

// The same against the firm's journal: `denik` as the session has it open,
// or, when it is not open, the journal file of the firm folder opened for
// the check alone (a firm without a journal file uses nothing).
JournalUse journalUse(Session& s, db::Table& rozvrh);

// "Účet 311.10 je použit v účetním deníku, nelze ho zrušit"
std::string accountInUseMessage(std::string_view account);

}  // namespace obr::codelists
