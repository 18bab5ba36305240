#pragma once
// The printouts of the long-term asset register: which assets each one
// takes, the columns and order of its work table, the report it prints and
// the run from the questions to the erased work table. The assets are those
// the register's selection shows (the row filter of `ezakpro`, a predicate
// with its values) of the chosen centre `qstre`.
//
//   yearly        tax and accounting depreciation of the year, with totals
//   monthly       accounting depreciation of the month
//   groups        assets of depreciation groups 1, 2, 3 and 1A
//   tax cards     the tax card of every asset with a yearly amount ("tiskmen")
//   inventory     the inventory list
//   acc. cards    the accounting card of every asset with a monthly amount ("tiskmen1")

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/row.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::assets {

enum class Printout { Yearly, Monthly, Groups, TaxCards, Inventory, AccountingCards };

// Customer numbers of the installations with their own variants.
constexpr int kCustomerLomdar = 91;
constexpr int kCustomerDravoten = 316;
constexpr int kCustomerSelmar = 660;

inline const std::string kPrintoutTable = "soubor";
inline const std::string kDetailQuestion = "Chceš detail ? (Detail=Ano / Kumulace=Ne)";
inline const std::string kPrintOrExport = "Mám udělat tisk nebo export ?";

// The leading number of an inventory number, 0 when it begins with a
// letter: "123" 123, "12/B" 12, "IC12" 0.
Decimal inventoryValue(std::string_view invci);

struct PrintoutChoice {
  Printout printout = Printout::Yearly;
  int order = 1;       // `qsetrid`, 1 to 6
  std::string centre;  // `qstre` trimmed; empty: all centres
  std::string group;   // `qskupina` trimmed and upper-cased; only the yearly printout reads it
  Date datum;          // `qdatum`, the end of the period
  int customer = 0;    // `qmain`
};
PrintoutChoice printoutChoice(Session& s, Printout printout);

// The printout's own conditions on an asset card (retirement, groups), on
// top of the register's selection and the centre.
bool takesAsset(const PrintoutChoice& c, const db::Row& card, const db::Table& cards);

// The columns of the printout's work table, in order.
const std::vector<std::string>& printoutColumns(Printout printout);

// Whether the report depends on the detail question, and the report for
// the answer (`detail` is read only then).
bool asksDetail(const PrintoutChoice& c);
std::string printoutReport(const PrintoutChoice& c, bool detail = true);

// The work table `soubor` in the firm folder with the chosen assets'
// columns in the chosen order, selected; for the yearly printout the totals
// `pzvyscel`, `pzvyscelu`, `popravky`, `popravkyu`, `pzustcenad` and
// `pzustcenau` set. The card overviews fill the cursor `vycuc` instead,
// one row a plan row of their kind with an amount above 0, by `evcis`.
// `ezakpro` is left in the order `invcis`.
db::Table& writePrintout(Session& s, const PrintoutChoice& c);

enum class PrintoutEnd { Printed, Exported, Cancelled };
struct PrintoutRun {
  PrintoutEnd end = PrintoutEnd::Cancelled;
  std::string report;  // empty when cancelled before one was chosen
  std::size_t rows = 0;
};
// The whole printout as the menu's button runs it: the detail question
// (Storno prints nothing), the table, for `dravoten`'s yearly and monthly
// printouts "Mám udělat tisk nebo export ?" (export through the export's
// save dialog, Storno neither), otherwise `print` over the selected table
// with `qnazreport` set; the work table or cursor closed (and erased)
// afterwards and `ezakpro` selected again.
PrintoutRun runPrintout(Session& s, Printout printout, const std::function<void()>& print);

}  // namespace obr::assets
