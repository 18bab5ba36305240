#pragma once
// Keeps a table's narrowing for the time a procedure works on it: its
// filter, order (tag and direction), key range and relations are remembered
// when the object is made (and, asked to, removed), and put back when it is
// released or destroyed. The current row is not remembered.
//
//   {
//     SaveSession keep(s, "odfa", true);  // odfa without filter, order ...
//     ...                                 // work over every row
//   }                                     // odfa narrowed as before
//
// What cannot be put back is reported by a transient message and skipped:
// "Savesession - Tabulka <alias> není otevřena!", "Savesession - Tag <tag>
// neexistuje!", "Savesession - Relace do <alias> nelze nastavit!".

#include <optional>
#include <string>
#include <vector>

#include "runtime/session.h"

namespace obr {

class SaveSession {
 public:
  // The table `alias`, the selected one when none is given. The selection
  // does not change. A table that is not open is reported at once and
  // nothing is remembered.
  SaveSession(Session& s, std::optional<std::string> alias = std::nullopt, bool clear = false);
  ~SaveSession();
  SaveSession(const SaveSession&) = delete;
  SaveSession& operator=(const SaveSession&) = delete;

  // Puts everything back now (once); afterwards the table that was
  // selected when this began is selected again.
  void release();
  // Whether a table's state is held (false once released, or when the table
  // was not open).
  bool holds() const { return holds_; }
  const std::string& alias() const { return alias_; }

 private:
  struct SavedRelation {
    std::string child;  // alias of the child table: it may be closed and opened again meanwhile
    db::KeyFn key;
  };

  Session& s_;
  std::string alias_;
  bool holds_ = false;
  db::Predicate filter_;
  std::string order_;
  bool descending_ = false;
  db::KeyRange range_;
  std::vector<SavedRelation> relations_;
};

}  // namespace obr
