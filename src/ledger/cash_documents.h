#pragma once
// The cash-document list of the outputs menu: the received (`dofa`) or
// issued (`odfa`) documents paid in cash (`zpupla` "H") of a period, by
// block, centre, number and subject, in the chosen order and opened on the
// first document that reaches a searched amount; their VAT-band sums, the
// work table `soubor` the list screen shows, its sheet and the account
// balance the list shows beside it.
//
// The conditions are read once from the shared values into a plain struct
// and compared with each row in code; nothing the user typed becomes part
// of a condition's text.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/book_conditions.h"
#include "runtime/date.h"
#include "runtime/db/workspace.h"
#include "runtime/decimal.h"
#include "runtime/shared_values.h"
#include "runtime/spreadsheet.h"

namespace obr::ledger {

struct CashConditions {
  Book book = Book::Received;
  int blockChoice = 1;    // `qdrblok`: 1 domestic, 2 foreign, 3 all, 4 one block
  std::string block;      // `qblok`, trimmed
  std::string blockName;  // `nazblok` of the block list's current row
  std::string centre;     // `qstredi`, trimmed; empty is every centre
  int dateKind = 1;       // `qdrdatum`: 1 datvy, 2 datum, 3 datzapl, 4 datspl
  Date from, to;          // `datod`, `datdo`, both days included
  int order = 1;          // `qseradfp`
  int amountKind = 1;     // `qdrcast`: 1 total, 2 without VAT, 3 VAT only
  Decimal amount;         // `qcastka`, 0 none
  long long number = 0;   // `qporci`, 0 any
  std::string text;       // `qretez`, trimmed
};

CashConditions readCashConditions(const SharedValues& v, Book book, std::string_view chosenBlockName);

// The block condition of the list (not the invoice book's: four options,
// no kept or left-out block lists) and what it leaves in `qblok` and
// `qnazblok`.
struct CashBlockRule {
  enum class Base { NotTwo, BeginsTwo, NotZero, Equals };
  Base base = Base::NotTwo;
  std::string chosen;   // compared by Equals
  std::string block;    // `qblok` afterwards
  std::string caption;  // `qnazblok`
  bool passes(std::string_view blockCode) const;
};
CashBlockRule cashBlockRule(const CashConditions& c);

// One row of a book, the fields the list uses.
struct CashRow {
  std::size_t recno = 0;
  std::string blok, predmet, stredisko, zpupla;
  long long porci = 0, dodal = 0;
  Date datvy, datzapl, datum, datspl;
  Decimal castka, castkan, dandphn, castka5, dandph5, castka23, dandph23;

  Decimal cenabez() const { return castka + castka23 + castka5 + castkan; }
  Decimal cenadph() const { return dandph23 + dandph5 + dandphn; }
  Decimal celkem() const { return cenabez() + cenadph(); }
  // The amount of the kind `qdrcast`: 1 total, 2 the four bases, 3 the three VATs.
  Decimal amountOf(int kind) const;
};

bool cashRowPasses(const CashConditions& c, const CashBlockRule& blocks, const CashRow& r);

struct CashSums {
  Decimal dluzi;
  Decimal qzaklad1, qzaklad2, qdph2, qzaklad3, qdph3, qzakladn, qdphn;
};

struct CashResult {
  std::vector<std::size_t> lines;  // indices into the rows, in the list's order
  CashBlockRule blocks;
  CashSums sums;
  std::size_t position = 0;  // into lines; lines.size() is past the last row
};

CashResult selectCashDocuments(const CashConditions& c, const std::vector<CashRow>& rows);

// `qblok`, `qnazblok`, `dluzi` and the band sums into the shared values.
void storeCashResult(SharedValues& v, const CashResult& r);

// Every row of the book in record order, deleted rows left out, whatever
// filter or order a list has on it; its view is put back afterwards.
std::vector<CashRow> readCashRows(db::Table& book);

// The columns of the work table in order; the received book's `castka`
// stands before `vazkli`, the issued book's after it. A field the book
// lacks is left out.
std::vector<db::FieldDef> cashTableFields(Book book, const db::Structure& bookStructure);

// The whole computation over the book open in `ws` (`dofa` for "P", `odfa`
// for "V"): the work table `soubor`, current and on the result's position,
// its file's stem in the shared `soubor`, the sums. Returns nullptr for an
// unknown parameter.
db::Table* computeCashDocuments(db::Workspace& ws, const std::filesystem::path& firmDir, SharedValues& v,
                                std::string_view parameter);

// The balance the list shows: the account's closing as at `qdatum` (no
// start date), by the chart as the account balance screen reads it.
struct CashAccountLine {
  std::string caption;  // "Stav účtu " + the account
  std::string amount;   // "999 999 999.99"
  std::string date;     // "k " + dd.mm.yyyy
};
CashAccountLine cashAccountLine(db::Table& rozvrh, db::Table& denik, std::string_view account, Date qdatum);

// The sheet of the list: `received` by the book, rows of `soubor` from its
// first in its order; the work table is left past its last row.
WriteResult writeCashSheet(db::Table& soubor, Book book, Date datdo, const std::filesystem::path& file);

inline constexpr const char* kCashReport = "EIHOTDOK";

}  // namespace obr::ledger
