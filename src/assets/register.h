#pragma once
// The rules of the long-term asset register behind its screen: the
// selection of assets, the register number of a new asset, deleting and
// retiring an asset with its plan rows, and the recomputation of the card
// fields of the current year from the plan rows.

#include <string>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::assets {

// The selection of the register as conditions with their values; the
// register's row filter is `predicate()`, never a text to evaluate.
struct AssetSelection {
  Date from, to;              // acquisition date range; an empty bound is the empty date
  std::string invci;          // whole inventory number, ignoring case
  std::string account;        // contained in `ucet`
  std::string group;          // equals the trimmed, upper-cased `oskupina`
  std::string centre;         // contained in `stredisko`
  std::string text;           // contained in `nazev`, ignoring case
  int which = 1;              // 1 all, 2 not written off, 3 written off

  // Trims and upper-cases the texts, as the dialog does before selecting.
  AssetSelection normalised() const;
  // Whether an `ezakpro` row meets every condition (`normalised()` first).
  bool matches(const db::Row& row, const db::Table& cards) const;
  db::Predicate predicate(const db::Table& cards) const;
};

// Reads the selection from the shared values (`datod`, `datdo`, `qinvci`,
// `qucet`, `qskupina`, `qstredi`, `qretez`, `qvybvse`).
AssetSelection selectionFromValues(Session& s);
// Stores it back into the shared values (`qretezv` the upper-cased text).
void storeSelection(Session& s, const AssetSelection& sel);
// Normalises and applies the selection as the row filter of `ezakpro`,
// keeps it in the session for the next opening, first selected row current.
void applySelection(Session& s, const AssetSelection& sel);
// "Vše": clears the selection values and the row filter.
void clearSelection(Session& s);

struct RegisterNumber {
  bool drawn = false;
  Decimal evcis;
  std::string message;  // why not, when not drawn
};
// A new asset row appended to `ezakpro` with `evcis` one more than the
// highest of all assets, `datporiz` and `dataktiv` today, stored under the
// table's file lock so two users adding at once never get one number.
// Without the lock nothing is appended.
RegisterNumber appendNewAsset(Session& s);
// The highest register number of every stored asset, selection ignored.
Decimal highestRegisterNumber(db::Table& cards);

// "Opravdu mám zrušit z evidence inv.číslo 12 - Osobní automobil ?"
std::string deleteQuestion(std::string_view invci, std::string_view nazev);
// Asks, and on yes deletes the current asset's plan rows of both kinds and
// then the asset, each committed. True when deleted.
bool deleteAsset(Session& s);

// After the retirement dialog: when the current asset's `datvyraz` is
// filled in and later than `dataktiv`, deletes its plan rows of both kinds
// dated on or after it and commits both tables. Returns the rows deleted.
int retirePlans(Session& s);

// The card fields of the current year from the plan rows of the current
// asset (the year of `qucobddo`; accounting: the month of `qdatum`).
void recomputeTaxFields(Session& s);
void recomputeAccountingFields(Session& s);
// The recomputation after deleting depreciation: sets `qdatum`, `datod`,
// `datdo`, asks which plans to take and walks the selection.
void filtr(Session& s);

}  // namespace obr::assets
