#pragma once
// The row identity `recid` that some tables carry (the journal, the lines of
// issued documents, the plan rows of assets ...) is each row's own and is
// never copied to another row. A step that adds rows as copies of others
// gives each copy a new identity: past the highest one the table holds on
// disk (deleted rows included) and those given before by the same drawing.
// The drawing holds the table's file lock until it ends, so that no other
// user draws the same identities: the rows are stored before it ends.

#include <string>

#include "runtime/db/table.h"

namespace obr {

class RowIdentities {
 public:
  // Takes the file lock of a table that has `recid` (within the lock retry
  // time) and reads the highest identity as the table stands on disk.
  explicit RowIdentities(db::Table& t);
  ~RowIdentities();
  RowIdentities(const RowIdentities&) = delete;
  RowIdentities& operator=(const RowIdentities&) = delete;

  // False when another user held the table: nothing may be given then.
  bool ready() const { return field_ < 0 || locked_; }
  // "Tabulka denik je zamčena jiným uživatelem, ..." for a drawing that is not ready.
  std::string busyMessage() const;
  // Sets the table's current row's identity to a new one; nothing when the
  // table has no `recid`.
  void give();
  // The same into a record image of the table not yet in it.
  void give(char* image);

 private:
  db::Table& table_;
  int field_ = -1;
  bool locked_ = false;
  bool ownLock_ = false;  // taken here (a lock the caller holds stays)
  long long last_ = 0;
};

}  // namespace obr
