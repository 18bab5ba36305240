#pragma once
// The earlier invoice-book computation `eivyfa`: the received or issued
// documents (invoices, or cash documents) the shared selection values
// select, written with their computed columns into a new work table
// `soubor`, with the book's totals, its VAT sums by band and the ageing of
// what is unpaid as at `datdo` in shared values.
//
// Every condition is compared with the row's fields in code; nothing typed
// becomes the text of a condition. The received book keeps the filter a
// list had on it, the issued book is left without one, as the screens that
// show this book expect.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/book_conditions.h"
#include "runtime/date.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::earlier::outputs {

using obr::ledger::Book;
using obr::ledger::BookRow;

struct EarlierBookConditions {
  Book book = Book::Received;
  int qmain = 0;
  int blockChoice = 1;    // `qdrblok`: 1 domestic, 2 foreign, 3 both, 4 one block
  std::string block;      // `qblok`
  std::string blockName;  // `nazblok` of the current row of `bloky`
  std::string job;        // `qzakazkas`
  int accountKind = 1;    // `qdruhuc`
  std::string centre;     // `qstredi` as stored
  bool cashDocuments = false;  // the ninth character of `qblstrfil` is "H"
  int dateKind = 1;  // `qdrdatum`: 1 datvy, 2 datum, 3 datzapl, 4 datspl
  Date from, to;     // `datod`, `datdo`
  int order = 1;     // `qseradfp`
  Decimal amount;    // `qcastka`
  int amountKind = 1;  // `qdrcast`: 1 total, 2 without VAT, 3 VAT
  std::string supplierAccount, variableSymbol, text;  // `qciucd`, `qvarsy`, `qretez`
  bool withoutDiacritics = false, textAtStart = false;  // `qbezdiakr`, `qpozicne`
  long long partner = 0, number = 0;  // `qodb`, `qporci`
  std::string currency;               // `qmena`
  int paymentState = 1;               // `qvybvse`
  bool asAtDate = false;              // `qfandoda`
  Date today;
};

EarlierBookConditions readEarlierBookConditions(const SharedValues& v, Book book, std::string_view blockName,
                                                Date today);

// The block condition by `qdrblok` and the captions it gives (`qblok`,
// `qnazblok`).
struct EarlierBlocks {
  std::string block, caption;
  enum class Rule { NotTwo, BeginsTwo, NotZero, Equals } rule = Rule::NotTwo;
  bool passes(std::string_view blok) const;
};
EarlierBlocks earlierBlocks(const EarlierBookConditions& c);

// The ageing bucket of an unpaid document as at `datdo`: 0 `kednesku` (not
// yet due, and due that very day), 1 `ke31` (under 30 days), 2 `ke90`, 3
// `ke365`, 4 `pres365` (360 days and more). The received book judged as at
// `datdo` counts a document due that day in `ke31`.
int earlierBucket(Date datspl, Date datdo, bool receivedAsAtDate);

struct EarlierLine {
  std::size_t row = 0;  // index into the rows read
  std::string sw = "  ";
  std::string pospl = std::string(10, ' ');
  bool priku = false;
  Decimal celkem, uhra, mauhr, cenabez, cenadph, menmauhr, menc;
};

struct EarlierBookResult {
  EarlierBlocks blocks;
  std::vector<EarlierLine> lines;  // in the book's order
  Decimal celkfa, celkfamen;
  Decimal buckets[5], bucketsm[5];
  Decimal dluzi, dluzimen;
  Decimal qzaklad1, qzaklad2, qdph2, qzaklad3, qdph3;
  std::size_t position = 0;  // lines.size(): past the last row
};

EarlierBookResult computeEarlierBook(const EarlierBookConditions& c, const std::vector<BookRow>& rows);

// The whole computation for the kind ("P" or "1" the received book, any
// other the issued one) over the book open in the session: the work table
// `soubor` in `folder`, open, current and positioned, and the shared values.
// Rows that cannot be stored in the work table throw db::DbError.
db::Table& eivyfa(Session& s, std::string_view kind, const std::filesystem::path& folder);

}  // namespace obr::earlier::outputs
