#pragma once
// What the statements screen does with its amount cells, its result
// comparison, the journal lines behind a line and the unassigned-account
// popup. The screen binds its grids to the working tables and only calls
// these: every typed thousands value is on disk already when a cell is left,
// and what follows (crowns, sums, comparison) is done here.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/decimal.h"
#include "runtime/session.h"
#include "statements/statement_sums.h"

namespace obr::statements {

// The editable amount cells of the three pages.
enum class AmountCell {
  AssetsGross,          // assets "Brutto (běžné)", `brutto`
  AssetsCorrection,     // assets "Korekce", `korekce`
  AssetsPreviousNet,    // assets "Netto (minulé)", `mnetto`
  LiabilitiesCurrent,   // liabilities "Běžné období", `netto`
  LiabilitiesPrevious,  // liabilities "Minulé období", `mnetto`
  ProfitLossCurrent,    // profit and loss "Běžné období", `sledo`
  ProfitLossPrevious,   // profit and loss "Minulé období", `minul`
};

// The table alias and thousands field of a cell.
const char* cellAlias(AmountCell cell);
const char* cellField(AmountCell cell);

// The cell left on line `record` (record number of its table), whose value
// is already stored. Only when `changed` (the value differs from the one the
// cell had when entered, or the popup stored it) are the crowns rewritten as
// thousands × 1000, so passing through a filled cell keeps its crowns; the
// sums of the cell's columns run in either case, then, where the cell needs
// it, the sums of the other statement or the re-rounding of both. The
// gross and the liabilities current cells are remembered for the popup, and
// every cell's record for its page. The table is left on `record`. The
// earlier layout runs its own sums and re-sum and compares its own result
// lines; the sequences are the same.
SumsOutcome leaveCell(Session& s, AmountCell cell, std::int64_t record, bool changed,
                      SumLayout layout = SumLayout::Current);

// Remembers a gross or liabilities current cell for the popup (`qsoubnapln`,
// `qnaznapln`, `qnazprom` the column's heading in the layout, `qrecnos`,
// `qnapln`, `qpuvod`) and its record for the page; other cells are not
// popup targets and change nothing.
void rememberCell(Session& s, AmountCell cell, std::int64_t record, SumLayout layout = SumLayout::Current);

// The remembered record of a page (`qpamrakt`, `qpamrpas`, `qpamrzis`).
enum class Page { Assets, Liabilities, ProfitLoss };
const char* pageMemory(Page page);

// The comparison values read again from profit-and-loss record 55 and
// balance-sheet record 99 (thousands, by record position); the earlier
// layout's result lines are records 60 and 84.
void readComparison(Session& s, std::int64_t profitLossRecord = 55, std::int64_t balanceSheetRecord = 99);
// Those of the layout.
void readComparison(Session& s, SumLayout layout);

// Whether the current pair (`sledo1` against `netto1`) and the previous pair
// (`minul1` against `mnetto1`) differ: such a pair shows `qsvetcer`, else
// `qpozadi1`.
struct ComparisonColours {
  bool currentDiffers = false;
  bool previousDiffers = false;
};
ComparisonColours comparisonColours(const SharedValues& v);

// ---- the journal lines behind a line ----------------------------------------

struct JournalLines {
  Decimal debit, credit, opening;  // `qmd`, `qdal`, `qzustatek`
  db::Predicate filter;            // the journal lines shown; none: every line
};

// `qtext` = the list, the sums over the current year's chart `rozvrh` and
// journal `denik` (its filter removed first), the journal narrowed to the
// lines whose debit or credit account matches an entry. A list without an
// entry gives sums of 0 and every journal line.
JournalLines showJournalLines(Session& s, std::string_view list);

// ---- the unassigned-account popup -------------------------------------------

// An unassigned balance in crowns as thousands, halves away from zero.
Decimal unassignedThousands(const Decimal& crowns);

// The value written into the remembered cell (`qsoubnapln`, record
// `qrecnos`, the field of `qnaznapln`); the screen then leaves the cell as
// changed. False when no cell is remembered.
bool storeIntoRememberedCell(Session& s, const Decimal& value);

// The remembered cell as a cell of the screen (gross or liabilities current).
bool rememberedCell(const SharedValues& v, AmountCell& cell, std::int64_t& record);

// ---- opening and closing ----------------------------------------------------

// `qdatum` and `datdo`: `kdatu` of the first balance-sheet line, or the
// accounting period's last day `QUCOBDDO` when that is empty.
Date openingDate(Session& s);

// The unassigned-account list closed and its file erased, the firm's tables
// opened again.
void closeStatements(Session& s);

}  // namespace obr::statements
