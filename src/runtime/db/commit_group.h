#pragma once
// A document stored into several tables at once: its book row, its lines,
// its journal rows, its VAT records. The tables one document touches are
// gathered in a CommitGroup, whose commit stores every pending row of every
// table, or none of them.
//
// The commit looks for update conflicts and takes the row locks of every
// table before anything is written, so a conflict or a refused lock in the
// last table leaves the first ones untouched. The tables' locks are taken in
// one fixed order (by the tables' file paths), so two users storing
// documents into the same tables at once never wait for each other in a
// circle. A failed commit keeps every pending row of every table buffered
// for another try.
//
// Cursors and work tables take part but are written last and not guarded:
// they are scratch data of one session.
//
// A commit of one table alone goes through the same journal when a kill
// between its writes could leave it half done (Table::commitNeedsJournal);
// one that writes a single row in place, or only appends, does without.

#include <functional>
#include <initializer_list>
#include <vector>

#include "runtime/db/table.h"

namespace obr::db {

// The tables one document touches, committed as one unit: every pending row of every table is stored, or none is.
class CommitGroup {
 public:
  CommitGroup() = default;
  CommitGroup(std::initializer_list<std::reference_wrapper<Table>> tables);

  void add(Table& table);  // adding a table twice keeps it once
  const std::vector<Table*>& tables() const { return tables_; }
  bool hasChanges() const;

  // Stores the pending rows of all the tables (forced: over other users'
  // changes, as Table::commit does). A failure names the table in `alias`.
  // A group whose changes lie in one table only commits that table alone.
  CommitResult commit(bool force = false);  // conflicts of every table found before anything is written
  void revert();                            // drops the pending rows of all of them

 private:
  friend class Table;
  // The rows `rows` of one table stored under the journal (Table::commit).
  static CommitResult commitAlone(Table& table, const std::vector<std::int64_t>& rows, bool force);
  // With `onlyRows` (a group of one table) those rows, otherwise every pending row.
  CommitResult commitTables(bool force, const std::vector<std::int64_t>* onlyRows);

  std::vector<Table*> tables_;
};

}  // namespace obr::db
