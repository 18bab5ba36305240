#pragma once
// Profit and loss as a workbook of one sheet, for the screen's "Excel".
//
// Layout: columns A to L in Arial 8 (widths 9, 29, 12, 3, 9, 29, 12, 9, 9,
// 12, 9, 9); A1 `hlavicka`, A2 `qnadp`, F1 "Firma : " and the firm; row 5
// the headings; from row 7 one row per row of `qpraso` (accounts and names
// as texts, amounts "#0.00" where the account is not blank); two rows below
// the last the totals as formulas over the amounts and the result as the
// revenues' total minus the costs'. Rows 1, 2, 5 and the totals are bold.

#include <filesystem>

#include "runtime/db/table.h"
#include "runtime/shared_values.h"
#include "runtime/spreadsheet.h"

namespace obr::outputs {

inline constexpr int kProfitLossFirstRow = 7;

// Writes the rows of `qpraso` from its first; the table is left on its first row.
WriteResult writeProfitLossWorkbook(db::Table& qpraso, const SharedValues& v, const std::filesystem::path& file);

// The balance sheet (and its detail) as a workbook: A1 "ROZVAHA" ("Balance"
// outside Czech), A2 `qnadp`, F1 "Firm : " and the firm; row 5 the
// headings; from row 7 the accounts and names as texts and each amount
// beside a name; two rows below the last the totals `left` and `right` as
// values, not formulas.
WriteResult writeBalanceWorkbook(db::Table& table, const SharedValues& v, const Decimal& left, const Decimal& right,
                                 const std::filesystem::path& file);

// The detail of a profit and loss row: the accounts `detucet1`, `detucet2`
// in row 4; from row 7 the dates as texts ("  .  .    " when empty), the
// texts, each amount beside a date; the totals as formulas and the result
// as the revenues' total minus the costs'.
WriteResult writeProfitLossDetailWorkbook(db::Table& detail, const SharedValues& v, const std::filesystem::path& file);

// A book of accounts (or, with `machine`, the machine-costs book) from its
// work table in its current order: A1 "Účetní kniha", the date, the account
// (or machine number) and the opening in the heading, row 5 the column
// headings, from row 7 one row per posting (date, document, text, debit,
// credit, counter account, centre[, machine]), then the totals and the
// closing balance; the running balance is not written.
struct BookSheetValues {
  std::string account;  // `cucet`, or `Qcstroje` for the machine book
  std::string name;     // `cnazev`
  Decimal opening, debit, credit, closing;
  bool machine = false;
};
WriteResult writeBookWorkbook(db::Table& book, const SharedValues& v, const BookSheetValues& values,
                              const std::filesystem::path& file);

}  // namespace obr::outputs
