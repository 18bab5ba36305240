#pragma once
// The cash book's "Excel": the entries `POKLAD` shows, in its order, as
// posting lines of one sheet. Each entry gives a pair of lines, the cash
// account and the counter-account, and in a CZK register each VAT of the
// entry a pair of its own; every line carries 81 in "Číslo".
//
// Layout: the font "Arial Narrow" 8; columns A to G 8, 4, 8, 4, 12, 12 and
// 30 wide; D1 "Od datumu:", E1 `datod`, F1 "Do datumu:  " and `datdo`; row 4
// the headings "Řádek", "Číslo", "Účet", "Středisko", "       Má dáti",
// "           Dal", "Položka"; rows 1, 2, 4 and 5 bold; the lines from row
// 6, numbered 10, 20, 30 ... right-aligned in six characters. An account is
// written as its characters 1 to 3 and 5 to 7 (without the point), as text;
// amounts in "#0.00". The text of a line is `druh` + `cislo` + two blanks +
// `polozka`, upper-cased in a CZK register except on a receipt's base lines.
//
// The VAT of the reduced band goes to the reduced account whose rate its
// amount shows (`dphsp`/`dphsv` at `Qsazba1`, else `dphspm`/`dphsvm`); with
// no base to show a rate it goes to `dphsp`/`dphsv`. The VAT of the second
// reduced band gets its pair on `dphspm`/`dphsvm`, so the cash account's
// lines add up to the entry's total.

#include <cstddef>
#include <filesystem>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/spreadsheet.h"

namespace obr::cash {

inline const std::string kExcelShown = "Po stisku klávesy se ukončí excel a program bude pokračovat.";

struct CashSheet {
  WriteResult written;
  std::size_t lines = 0;
};

// `currency` is the mode "Z" of a foreign-currency register. `poklad` is left
// on its first row.
CashSheet writeCashWorkbook(db::Table& poklad, const db::Table& bpokl, bool currency, Date from, Date to,
                            Decimal reducedRate, const std::filesystem::path& file);

// The account as the sheet writes it: characters 1 to 3 and 5 to 7.
std::string sheetAccount(std::string_view account);

}  // namespace obr::cash
