#pragma once
// The lines of the VAT return computed from a period's documents, in the
// return-line grid DPHZDP11 (alias `dphzdp`).
//
// Every VAT kind feeds fixed lines; the document steps are one table (book,
// condition, kinds, restricted documents only, what the sums go to) and the
// totals of lines 46 and 52 to 65 follow from the lines. Amounts are whole
// crowns: each sum is rounded half away from zero before it is stored or
// added, so a line collecting several kinds holds separately rounded sums.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "vat/selection.h"

namespace obr::vat {

// One row of the grid: heading rows have blank codes.
struct GridRow {
  std::int64_t recno = 0;
  std::string code;  // sloup, trimmed
  std::string line;  // sloup1, trimmed
  Decimal zakl, danvs, danvy, danc, danvskr, castzapl, koefic, odpocd;
};

class ReturnGrid {
 public:
  // The visible rows of the table in its order.
  static ReturnGrid read(db::Table& grid);
  // Writes the amounts back into the rows they were read from (committing
  // when the table is buffered). Throws db::DbError when a row cannot be stored.
  void write(db::Table& grid) const;

  // The first row of the line number; null when the grid has none.
  GridRow* line(std::string_view number);
  // The row of a row code (lines 42 and 51 have two rows each).
  GridRow* code(std::string_view code);
  std::vector<GridRow>& rows() { return rows_; }
  const std::vector<GridRow>& rows() const { return rows_; }

 private:
  std::vector<GridRow> rows_;
};

struct ReturnSettings {
  Decimal reducedRate;   // qsazba1
  Decimal basicRate;     // qsazba2
  Decimal secondRate;    // qsazban (99: band not used)
  Decimal coefficient;   // qdphkoef
};

// The sums of the return lines' steps, taken in as the documents of both
// books are read; the grid filled from them at the end.
class ReturnLineSums {
 public:
  ReturnLineSums();
  ~ReturnLineSums();
  ReturnLineSums(const ReturnLineSums&) = delete;
  ReturnLineSums& operator=(const ReturnLineSums&) = delete;
  void add(Book book, const VatDocument& d);
  void fill(ReturnGrid& grid, const ReturnSettings& settings) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Fills the grid from the documents of the period (both books read with
// readDocuments).
void computeReturnLines(ReturnGrid& grid, const std::vector<VatDocument>& received,
                        const std::vector<VatDocument>& issued, const ReturnSettings& settings);

}  // namespace obr::vat
