#pragma once
// The parent group's reporting codes of a journal row and what the two
// entry forms that carry them (u2dezap3, u2dezap5) do with them apart from
// the journal's own entry rules.
//
// The codes are shared values that live for the whole run: the forms edit
// them and a save copies them into the row. u2dezap3 leaves them to the
// user; u2dezap5 fills the empty ones from the chart rows of the posting's
// accounts and clears them all after it has added a row.
//
//   an account field left (u2dezap5):  takeCodesFromChart(v, rozvrh, account, Side::Debit);
//   "Uložit":                          writeGroupCodes(v, denik); ... saveJournalPosting(...)

#include <array>
#include <string>
#include <string_view>

#include "journal/entry_rules.h"
#include "runtime/db/table.h"
#include "runtime/session.h"
#include "runtime/shared_values.h"

namespace obr::earlier::journal {

struct GroupCode {
  const char* value;         // the shared value that holds it while entering
  std::size_t width;         // its width in the shared value
  const char* journalField;  // the column of `denik` it is written into
  const char* chartField;    // the column of `rozvrh` it is taken from
};

// The profit centre, the development codes of the debit and the credit side,
// the partner, the country, the group code and the partner group code.
inline constexpr std::array<GroupCode, 7> kGroupCodes{{
    {"qpc6", 4, "pc6", "pc6"},
    {"qdc8", 2, "dc8", "dc8"},
    {"qdc8dal", 2, "dc8dal", "dc8dal"},
    {"qare9", 6, "are9", "are9"},
    {"qco16", 2, "co16", "co16"},
    {"qgc27", 3, "gc27", "gc27"},
    {"qpgc28", 3, "pgc28", "pgc28"},
}};

// The group's accounts of the posting's debit and credit account, shown
// beside them and never written into the journal.
inline constexpr const char* kGroupDebit = "qsmd";
inline constexpr const char* kGroupCredit = "qsdal";
// What they show when no account was taken: the empty account pattern.
inline constexpr const char* kNoGroupAccount = "   .";

// The journal's clearing account for a posting of the kind: the kind's
// `pucprac`, else "395.10" at the installation dravoten, else "395.00".
std::string clearingAccount(Session& s, std::string_view kind);

// The seven codes, as the shared values hold them, into the current row.
void writeGroupCodes(const SharedValues& v, db::Table& denik);

// The seven codes blank (and the development codes' second copies `qdc8a`,
// `qdc8dala`), the group's accounts the empty pattern, `Qzakazka` blank:
// the next posting starts with nothing of the one saved.
void clearGroupCodes(SharedValues& v);

// What leaving an account field of u2dezap5 takes from the chart row of the
// account (the first whose account begins with it). On the debit side an
// account of class 5 or 6 takes nothing; any other sets `qsmd` to the row's
// `sa7`. On the credit side `qsdal` always takes `sa7`, the codes only from
// an account outside classes 5 and 6. A code is taken only where the chart
// has one and the shared value is still empty, so the debit account fills
// first and nothing typed is overwritten; the debit side takes `dc8`, the
// credit side `dc8dal`, both the centre into `Qstre`. False when the chart
// has no such account (nothing changes).
bool takeCodesFromChart(SharedValues& v, db::Table& rozvrh, std::string_view account, obr::journal::Side side);

}  // namespace obr::earlier::journal
