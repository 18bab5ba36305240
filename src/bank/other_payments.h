#pragma once
// The journal search of the statement screen's other-payments page: the
// journal's own conditions (its dialog "u2pdmud" sets them) over the whole
// journal in place of the page's bank-account condition, in the order they
// name, standing on the searched amount when one was given.

#include "journal/journal_filter.h"
#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/shared_values.h"

namespace obr::bank {

// The search values before the dialog: kind, number, accounts and centre
// blank, no amount, dates none to today, date order; the text, its options
// and the block stay as they were.
void presetJournalSearch(SharedValues& v, Date today);

// Applies the search to the journal: the rows that meet every condition
// given (the whole journal with none), ordered by `qserad`; for an amount
// the amount order standing on the first row not below it (the end of the
// list when none is).
journal::FilterOutcome searchJournal(db::Table& denik, SharedValues& v, Date today);

}  // namespace obr::bank
