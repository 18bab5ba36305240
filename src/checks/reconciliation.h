#pragma once
// The reconciliation engine `u2pordph(funk)`: the journal rows one control
// account received in a date range against the documents of one invoice
// book, linked through `vazkli`, with one finding for every disagreement.
//
//   funk  journal rows            book  compared
//   1     debits of the account   DOFA  each VAT posting against one document
//   2     credits                 ODFA  the same (whole units for lomdar)
//   3     credits                 DOFA  each recorded invoice against its postings
//   4     debits                  ODFA  the same
//   5     debits                  DOFA  each invoice paid in the range against its payments
//   6     credits                 ODFA  the same
//   7     debits and credits      DOFA  the open balance of each invoice
//   8     both, classes 8, 9 out  ODFA  the same
//   9     as 8                    ODFA  the paid advances of blocks D and G without a final invoice
//
// The engine reads the journal and the book and writes only U2TXTCH; the
// work tables of a run are lists in memory. Matching finds a document's
// journal rows through a map of link keys.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "checks/check_rules.h"
#include "runtime/date.h"
#include "runtime/db/image_writer.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::checks {

// The selection of a run, as the caller's shared values give it.
struct CheckInputs {
  Date from, to;        // `datod`, `datdo`, both included
  std::string account;  // `Qucet`
  std::string block;    // `Qblok`; empty: every block
  std::string leftOut;  // `Qretez`: blocks left out (lomdar only)
  int customer = 0;     // `qmain`
};
CheckInputs readCheckInputs(const SharedValues& v);

// A journal row as the engine reads it.
struct JournalRow {
  Date datum;
  Decimal castka;
  std::string md, dal, blok, popis, cisdokl, druhdok, vazkli;
};

// An invoice-book row as the engine reads it.
struct BookRow {
  std::string blok;  // as stored (the issued side's rule looks at it untrimmed)
  Date datum;        // VAT date
  Date datvy, datzapl;
  DocumentAmounts amounts;
  Decimal jizuhr;
  std::string predmet, zpupla, vazkli;
  long long porci = 0;
  long long porcifa = 0;
};

// One row of U2TXTCH as a check writes it.
struct Finding {
  std::string popis1, dnvazkli, dnpopis, dndruhdok, dncisdokl, dnmd, dndal, dnblok, dozpupla;
  std::optional<Decimal> dncastka;  // empty in the journal rows of the checks by document
  std::optional<Decimal> docastka;  // empty in the findings of modes 1 and 2
  Date dndatum;
  std::optional<long long> doporci;
};

// The texts of the findings.
inline const std::string kNotInDocuments = "Není v dokladech, je v deníku";
inline const std::string kNotInJournal = "Není v deníku, ale je v dokladech";

// Whether a mode reads the received book (else the issued one).
bool readsReceived(int funk);

// The findings of mode `funk` (1 to 9) over the rows of the journal and of
// the mode's book, in the order they are written.
std::vector<Finding> reconcile(int funk, const CheckInputs& in, const std::vector<JournalRow>& journal,
                               const std::vector<BookRow>& book);

// Every row of a journal or book table, whatever its narrowing (deleted
// rows excepted); the table's narrowing and row are put back.
std::vector<JournalRow> readJournal(db::Table& denik);
// The same for the rows whose link key (trimmed at the right) is one of
// `keys`: the others are passed over without being decoded.
std::vector<JournalRow> readJournalOfKeys(db::Table& denik, const std::unordered_set<std::string>& keys);
std::vector<BookRow> readBook(db::Table& book);
// The rows a book shows, in its order and narrowing; its row is put back.
std::vector<BookRow> readBookAsShown(db::Table& book);
// The same, only the rows `taken` accepts when it is shown a row with its
// block, VAT date and kind `zpupla` read (the other fields still empty):
// the rest is decoded for the rows taken only.
std::vector<BookRow> readBookWhere(db::Table& book, const std::function<bool(const BookRow&)>& taken);

// Replaces every row of U2TXTCH (whatever its filter) by the findings and
// stores them.
void writeFindings(Session& s, db::Table& u2txtch, const std::vector<Finding>& findings);
// Adds the findings after the rows U2TXTCH holds and stores them.
void appendFindings(Session& s, db::Table& u2txtch, const std::vector<Finding>& findings);
// The same for long lists: the rows stored as whole record images a batch
// at a time; the table must have no pending changes. Left on its first row.
void storeFindings(db::Table& u2txtch, const std::vector<Finding>& findings);

// The same one finding at a time, for lists made as they are found: only
// the batch being made is held.
struct FindingFields;
class FindingWriter {
 public:
  explicit FindingWriter(db::Table& u2txtch);
  ~FindingWriter();
  FindingWriter(const FindingWriter&) = delete;
  FindingWriter& operator=(const FindingWriter&) = delete;
  void add(const Finding& f);
  // Stores the rows not stored yet and leaves the table on its first row.
  void finish();
  std::size_t rows() const { return out_.rows(); }

 private:
  db::Table& table_;
  std::unique_ptr<const FindingFields> fields_;
  db::ImageWriter out_;
};

// `u2pordph(funk)`: the inputs from the shared values, the session's
// `denik` and `dofa` or `odfa`, the findings into `u2txtch` (which must be
// open), left the selected table on its first row.
void u2pordph(Session& s, int funk);

}  // namespace obr::checks
