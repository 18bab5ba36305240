#pragma once
// The book of short-term (low-value) assets `ucinvkn`: its search, the
// running number of a new asset and the new row. The book has no
// depreciation and posts nothing.

#include <string>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::assets {

inline const std::string kSmallAssetsTable = "ucinvkn";

// The search conditions with their values; the book's row filter is
// `predicate()`, never a text to evaluate.
struct SmallAssetSearch {
  Date from, to;         // `datod`, `datdo`, both inclusive; an empty bound is the empty date
  int which = 1;         // 1 in use, 2 all, 3 retired (the range then on the retirement date)
  Decimal amount;        // 0: no condition; otherwise equals `cena`
  std::string invci;     // contained in the trimmed `invci`, ignoring case
  std::string name;      // contained in the trimmed `nazev`, ignoring case
  std::string document;  // contained in the trimmed `doklad`, ignoring case

  bool matches(const db::Row& row, const db::Table& book) const;
  db::Predicate predicate(const db::Table& book) const;
};

// From `datod`, `datdo`, `Qvybvse`, `Qcastka`, `Qvarsy`, `Qretez` and `Qvarsyv`.
SmallAssetSearch smallAssetSearchFromValues(Session& s);
// Before the conditions open: the inventory-number text (10 blanks), the
// name text (30 blanks), the amount (0) and the centre `qstre` cleared; the
// dates and the option kept.
void clearSmallAssetSearch(Session& s);
// The search as the book's row filter, replacing the previous one, first row current.
void applySmallAssetSearch(Session& s, const SmallAssetSearch& search);

// One more than the highest `porci` of the rows the book shows (1 when it
// shows none); a hidden row's number may come again.
Decimal nextSmallAssetNumber(db::Table& book);
// "Přidat": a row appended (pending) with that number, today's acquisition
// date and the centre `qstre`; `qvyrad` false.
void appendSmallAsset(Session& s);

}  // namespace obr::assets
