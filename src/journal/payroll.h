#pragma once
// The payroll transfer: the postings the payroll task prepared in the
// staging table `denpr` of the firm folder (one row a journal posting, in
// the journal's layout) taken over into the journal `denik`.
//
// The staging table is the payroll task's file: it is opened shared and
// unbuffered, so a correction or a deletion made here is stored at once,
// and it is never packed. Its columns pass into the journal by name; the
// transfer makes no link key, numbers nothing and checks nothing, as the
// payroll task prepared the postings.

#include <cstddef>
#include <span>
#include <string>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::journal {

// A column of the staging table that the screen lists and its row editor edits.
struct StagingColumn {
  const char* field;
  const char* caption;  // the grid's heading
  const char* label;    // the editor's label
  int width;            // characters the editor takes
};
// datum, druhdok, cisdokl, popis, castka, md, dal, stredisko, in this order.
std::span<const StagingColumn> stagingColumns();

inline const std::string kPayrollReport = "DENPR";
inline const std::string kClearStagingQuestion = "Chceš vynulovat převedené položky ?";

struct PayrollTransfer {
  bool stored = true;        // false: nothing was appended (the reason was shown)
  std::size_t appended = 0;  // journal rows stored
};

// Opens the staging table of the firm folder under the alias `denpr`,
// shared and unbuffered.
db::Table& openStaging(Session& s);

// Appends every staging row that is not deleted, in record order, to the
// journal: each column into the journal column of the same name (a text
// cut to the journal's width; the row identity `recid` never), the other
// journal columns blank, then `jmeno` the login `qloginjm` and `kdy` the
// present time. The rows are stored in one commit, forced over other
// users' changes, all or none: a value the journal cannot take or a store
// that fails is shown, and then nothing is appended. The staging table is
// left on the row it stood on.
PayrollTransfer transferPayroll(Session& s, db::Table& denpr, db::Table& denik);

// Marks every staging row deleted (stored at once) and goes to the first
// row left (past the end: none is). Returns how many were marked.
std::size_t clearStaging(db::Table& denpr);

}  // namespace obr::journal
