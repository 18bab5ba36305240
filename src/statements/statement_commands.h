#pragma once
// The commands of the statements screen over the working line tables: the
// fill of both statements with its sums and date stamp, the clearing of the
// current values, the earlier layout's fill, the look for account-list
// entries written twice, the previous period's folder proposed before a
// fill, and the lines the prints take (the abbreviated layouts prepared
// from the full lines first). The earlier-layout statements screen uses the
// same pieces.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"
#include "statements/statement_fill.h"
#include "statements/statement_sums.h"

namespace obr::statements {

// ---- the previous period's folder --------------------------------------------

// The same firm folder in the root of the year before the year of `from`:
// the root's four-digit year replaced whole (a period of 2000 in a root of
// 2000 gives the root of 1999), the firm folder's whole last name joined
// and closed by a separator. Empty when the root names no year or `from`
// is empty: the fill then has no previous period.
std::string proposedPreviousFolder(std::string_view root, std::string_view currentFolder, Date from);

// ---- fill and clear ----------------------------------------------------------

// Both statements filled for `datod`..`datdo` with the previous period from
// `qqcestam`: the unassigned-account list emptied, the profit and loss
// (kind 2) and the balance sheet (kind 4) filled, then summed (`csledo`,
// `cminul`; `cbrutto`, `ckorekce`, `cnetto`, `cmbrutto`, `cmkorekce`,
// `cmnetto`), `kdatu` = `datdo` on every line of both, each balance-sheet
// shadow column (`brutto2` ... `mnetto2`) set to its thousands column, and
// the comparison values read again. `qdrvyka` is as before afterwards. A
// step that stops has shown why; the steps before it stay done. The
// earlier layout fills by `eivyknapq`, sums by its own sums, stamps no date
// and compares its own result lines (60 and 84).
FillOutcome fillStatements(Session& s, SumLayout layout = SumLayout::Current);

// The earlier layout's fill of both statements ("Nacteni"): `eivyknapq`
// for kind 2 and then kind 4, followed by the same eight sums of the
// layout `sums`; the list of unassigned accounts is not emptied and no date
// is stamped.
FillOutcome fillOlderStatements(Session& s, SumLayout sums = SumLayout::Current);

// Asks "Opravdu mám tyto výkazy vynulovat?"; on Yes sets the current values
// (balance sheet `brutto`, `korekce`, `netto`, `mnetto` with their crowns;
// profit and loss `sledo`, `minul` with theirs) of every line to 0, puts
// both tables on their first line and reads the comparison values again.
// The previous gross and correction, the shadows, `kdatu`, the lists and
// the formulas stay. Any other answer changes nothing. True when cleared.
inline const std::string kClearQuestion = "Opravdu mám tyto výkazy vynulovat?";
bool clearStatements(Session& s);
// The same without the question, comparing the layout's result lines.
void zeroStatements(Session& s, SumLayout layout);

// Whether the unassigned-account list holds an account.
bool hasUnassigned(Session& s);

// ---- the maintenance tools ---------------------------------------------------

// Whether the trimmed login `qloginjm` is in the list `QVYKNASTR` (logins
// separated by commas): one written after "=" compared exactly, others
// without regard to letter case. Unset or empty: nobody.
bool mayUseStatementTools(const SharedValues& v);

// ---- entries written twice ---------------------------------------------------

// The first entry of the joined lists (entries ended by ";") that is
// written again further on; empty when none is.
std::string firstRepeatedEntry(std::string_view joined);

// That entry for the gross lists of the balance sheet, its correction
// lists and the profit-and-loss lists, in that order, each group's lists
// joined in record order.
std::vector<std::string> repeatedEntries(Session& s);

// The earlier layout's look: the accounts taken off the front of the
// joined lists one by one (each up to its ";", text after the last ";" not
// taken), the first one whose text occurs again in the rest, without
// regard to letter case and also inside a longer account ("01" in "011").
std::string firstRepeatedAccount(std::string_view joined);

// That account for the gross lists and then the correction lists of the
// balance-sheet lines its filter shows (the side last shown), and for the
// profit-and-loss lists, each group's lists joined in record order.
std::vector<std::string> olderRepeatedEntries(Session& s);

// ---- the lines the prints take ------------------------------------------------

// The abbreviated layouts, open shared as `pomoc` while a print is prepared.
inline constexpr const char* kAbbreviatedLayoutAlias = "pomoc";

// Opens `VZZZ` as `pomoc` and stores in every line the full profit-and-loss
// line's `sledo` and `minul` whose `cradku` equals its `radekplne` (0 when
// there is none). The table is left open on its first line.
db::Table& prepareAbbreviatedProfitLoss(Session& s);
// Opens `VROZZ` as `pomoc` and stores in every line the `brutto`,
// `korekce`, `netto` and `mnetto` of the full balance-sheet line, of either
// side, whose `cradku` equals its `radekplne`; the crowns columns and
// `mbrutto` become 0, like every value of a line that matches none.
db::Table& prepareAbbreviatedBalanceSheet(Session& s);
// Closes `pomoc` when it is open.
void closeAbbreviatedLayout(Session& s);

// One line as a print takes it, in thousands.
struct PrintLine {
  char part = 'A';  // 'A' assets, 'P' liabilities, 'Z' profit and loss
  std::string oznac, text, cradku;
  bool sum = false;
  Decimal brutto, korekce, netto, mnetto, sledo, minul;
};
using PrintArray = std::vector<PrintLine>;

// Every line of a line table (a balance sheet or a profit and loss, full or
// abbreviated) in record order, whatever its filter; its row is kept.
PrintArray printArray(db::Table& lines);

// The cursor a statement template prints once: the arrays' lines one after
// another, with the fields `cast` (the part), `oznac`, `text`, `cradku`,
// `sumrad` and the six values. An open cursor is replaced.
inline constexpr const char* kPrintAlias = "vykaztisk";
std::vector<db::FieldDef> printFields();
db::Table& printCursor(Session& s, const std::vector<const PrintArray*>& arrays);

// The statement prints of the screen's buttons: the arrays each takes (the
// abbreviated ones prepared first, the profit and loss's `pomoc` closed
// before the balance sheet's is opened for a print of both), copied into
// the print cursor and that cursor selected. `pomoc` is left open for the
// caller to close once the print dialog has closed.
enum class StatementPrint {
  BothFull,
  BothAbbreviated,
  BalanceSheetFull,
  BalanceSheetAbbreviated,
  ProfitLossAbbreviated,
  ProfitLossFull
};
struct PreparedPrint {
  std::string report;  // the template, for `qnazreport`
  bool finished;       // "Dokončeno" is shown once the dialog has closed
};
PreparedPrint preparePrint(Session& s, StatementPrint which);

// The earlier layout prints page by page. A full page takes its range of
// the full lines; an abbreviated page first opens the earlier abbreviated
// table (u2rozvzwq, u2ziskzwq) as `pomoc` and stores in each of its lines
// the values of the first full line, among the asset lines for the first
// balance-sheet page and the liabilities lines for the second (among all
// lines of the profit and loss), whose `text` and `oznac` equal its own, or
// 0 when there is none; the values stay in the table.
enum class OlderPrint {
  BalanceSheetPage1,  // "Tisk str.1": the first half of the asset lines
  BalanceSheetPage2,  // the second half of the asset lines
  BalanceSheetPage3,  // the first half of the liabilities lines
  BalanceSheetPage4,  // the second half of the liabilities lines
  BalanceSheetAbbreviated1,  // the asset lines of the abbreviated balance sheet
  BalanceSheetAbbreviated2,  // its liabilities lines
  ProfitLossPage1,           // the first half of the profit and loss
  ProfitLossPage2,           // the second half
  ProfitLossAbbreviated1,    // the first half of the abbreviated profit and loss
  ProfitLossAbbreviated2,    // its second half
};
// The template of the page (for `qnazreport`) and its lines in the print
// cursor, selected; `pomoc` is left open for the caller to close. Empty
// `report` and a message when the abbreviated table is missing.
struct PreparedOlderPrint {
  std::string report;
  std::string message;
};
PreparedOlderPrint prepareOlderPrint(Session& s, OlderPrint which);

}  // namespace obr::statements
