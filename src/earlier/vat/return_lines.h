#pragma once
// The lines of a 2016 VAT return computed from a period's documents into
// the return-line grid (ReturnGrid over DPHZDP11), each row found by the
// first grid row carrying its row code; a code the grid lacks makes every
// step that writes it do nothing. Codes 270 and 275 are the rows of lines
// 12 and 13, found by their line: the grid gives those lines the codes 240
// and 245 of lines 10 and 11 (see rowOf).
//
// The document steps are one table of data (book, set, kinds, restricted
// documents only, the sums taken, the row, its base and tax columns, set or
// add); the totals of lines 46, 52 and 62 to 65 follow from the rows. Every
// sum of document amounts is rounded to whole crowns (halves away from
// zero) on its own, before it is stored or added.
//
// A run clears `zakl`, `danvs`, `danvy` and `danc` of every row; the other
// columns keep what no step writes (the coefficient and deduction of line
// 53, the deductions of lines 60 and 61, the restricted parts of lines 42,
// 45 and 47).

#include <memory>
#include <string_view>

#include "runtime/decimal.h"
#include "vat/return_lines.h"
#include "vat/selection.h"

namespace obr::earlier::vat {

using obr::vat::Book;
using obr::vat::ReturnGrid;
using obr::vat::VatDocument;

struct LineSettings {
  Decimal reducedRate;       // qsazba1
  Decimal basicRate;         // qsazba2
  Decimal coefficient;       // qdphkoef
  bool importDetail = true;  // qdphdet1: lines 7 and 8 filled
  bool dravoten = false;     // imports with the customs declaration's bases and the documents' own tax
};

// The grid row this generation means by a row code: 270 and 275 are the
// rows of lines 12 and 13 whatever code the grid gives them, any other code
// the first row carrying it; null when the grid has no such row.
obr::vat::GridRow* rowOf(ReturnGrid& grid, std::string_view code);

// The steps' sums, taken in as the documents of both books are read.
class LineSums {
 public:
  explicit LineSums(const LineSettings& settings);
  ~LineSums();
  LineSums(const LineSums&) = delete;
  LineSums& operator=(const LineSums&) = delete;
  // A document read for the period.
  void add(Book book, const VatDocument& d);
  // Clears the four columns and fills the grid.
  void fill(ReturnGrid& grid) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace obr::earlier::vat
