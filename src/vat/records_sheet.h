#pragma once
// eizaz: the VAT records list a tab shows, written into a new spreadsheet
// for the user's spreadsheet program: the heading, the firm, the cost
// centre, the block and the period above the column headings (rows 1 to
// 7, bold), one row per list row from row 9 in the list's order and under
// its restriction, and after an empty row the totals row whose formulas sum
// each amount column from row 7 to the last data row.

#include <filesystem>
#include <string>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/shared_values.h"
#include "runtime/spreadsheet.h"

namespace obr::vat {

struct SheetHeading {
  std::string zpovnad;              // the list's title
  std::string firm, centre, block;  // qfirma, qstredi, qnazblok
  Date from, to;                    // datod, datdo
  std::string basicRate, reducedRate;  // qprocdph1, qprocdph2 ("21%")

  static SheetHeading fromValues(const SharedValues& v, std::string zpovnad);
};

inline constexpr int kSheetFirstRow = 9;

// The domestic input heading, which puts the partner's VAT id before the subject.
inline const std::string kDomesticInputTitle = "Záznamní povinnost DPH - VSTUP tuzemsko";

// Writes the workbook; the list's current row is as before.
WriteResult writeRecordsSheet(db::Table& list, const SheetHeading& h, const std::filesystem::path& file);

}  // namespace obr::vat
