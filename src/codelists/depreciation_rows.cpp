/*
 * Adds numbered rows to the depreciation table and holds the rules for dropping or deleting one.
 * Adding runs as one sequence under the file lock: find the highest number, append, number, store,
 * and undo on failure.
 */
#include "codelists/depreciation_rows.h"

#include "runtime/db/error.h"
#include "runtime/text.h"

namespace obr::codelists {

namespace {

// The highest number among the table's rows, none hidden by a filter or range.
long long highestNumber(db::Table& t) {
  db::Predicate filter = t.filter();
  const db::KeyRange range = t.keyRange();
  t.clearFilter();
  t.clearKeyRange();
  long long highest = 0;
  t.scan([&](db::Table& row) {
    // Numbers that do not convert are passed over. Rows 3, 7 and 5 give 7, so the new row takes 8
    // and the gaps stay unfilled.
    if (const auto n = row.number("cisloodp").toInt64(); n && *n > highest) highest = *n;
  });
  t.setKeyRange(range);
  t.setFilter(std::move(filter));
  return highest;
}

}  // namespace

AddedRow addDepreciationRow(db::Table& zpodpis) {
  AddedRow out;
  // A lock the caller holds already stays with the caller.
  const bool heldBefore = zpodpis.fileLocked();
  if (!heldBefore && !zpodpis.lockFile()) {
    out.message = "Tabulku odpisů právě mění jiný uživatel, zkuste to později.";
    return out;
  }
  try {
    out.number = highestNumber(zpodpis) + 1;
    zpodpis.appendBlank();
    zpodpis.set("cisloodp", db::Value(out.number));
    const db::CommitResult r = zpodpis.commit(db::Scope::Row);
    out.ok = r.ok;
    if (!r.ok) out.message = "Odpis nelze uložit: " + r.message;
  } catch (const db::DbError& e) {
    out.ok = false;
    out.message = std::string("Odpis nelze uložit: ") + e.what();
  }
  if (!out.ok) {
    // The appended row must not stay pending after a failed store. It is undone while the lock is
    // still held, and the number returns to 0 because no row took it.
    zpodpis.revert(db::Scope::Row);
    out.number = 0;
  }
  if (!heldBefore) zpodpis.unlockFile();
  return out;
}

bool emptyDepreciationRow(std::string_view priklad, const Decimal& sazba) {
  return text::trim(priklad).empty() && sazba.isZero();
}

std::string depreciationDeleteQuestion(std::string_view priklad) {
  return "Opravdu zrušit odpis:" + std::string(priklad) + " ?";
}

}  // namespace obr::codelists
