#pragma once
// The monthly analysis: result rows of `analyza` with twelve month values
// `m1` … `m12` and their running totals `c1` … `c12`, filled by the control
// rows of `ridanal` that the user keeps.
//
// A control row either adds up an amount expression over the rows of any
// table whose date falls in each month and for which its condition holds
// (general mode), or computes the monthly profit and loss per cost and
// revenue account from the journal and chart of a firm folder (`kamjeste`
// beginning with "VYSL" and no `soubor`). Conditions and amounts go through
// the whitelist evaluator of the table engine (runtime/db/expression.h):
// nothing the user typed is ever run as code.
//
// A run computes everything first, in memory, over all result rows (the
// search of the screen does not narrow it), and stores the outcome at the
// end in one commit: a Cancel, a source that cannot be opened or an
// expression failing on a row leaves `analyza` as it was, with a message
// naming the control row.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/db/expression.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::journal::analysis {

inline const std::string kReport = "u2analti";
inline const std::string kMissingAccountTitle = "Kontrola účtů";
inline const std::string kNoControlRow = "Není vybrána žádná položka.";
inline const std::string kNoPathChosen = "Nebyla vložena cesta k souboru ";

// One control row as stored (texts with their blanks).
struct ControlRow {
  std::int64_t recno = 0;
  bool spustit = false;
  std::string nazev, cesta, podminky, kamjeste, znamenko, datum, castka, soubor, kamjeste1, znamenko1;
};
ControlRow controlRow(const db::Table& ridanal);

enum class Mode { General, ProfitLoss, Nothing };
// By `soubor` and the trimmed `kamjeste` (letter case counting).
Mode modeOf(const ControlRow& row);

// The month whose values a missing-account question or a status text is about.
struct RunResult {
  enum Outcome { Stored, Cancelled, Failed } outcome = Stored;
  std::string message;  // Failed: what was shown
};

// Runs the control rows, in the order given, over every result row and
// stores what they made in one commit. A failure is shown (a message naming
// the control row) and stores nothing; so does a Cancel at a missing
// account. `analyza` keeps its search filter and order.
RunResult runControlRows(Session& s, db::Table& analyza, const std::vector<ControlRow>& rows);
// The current control row ("Spuštění 1"): kNoControlRow when there is none.
RunResult runCurrent(Session& s, db::Table& analyza, db::Table& ridanal);
// Every control row whose run mark is set, in record order.
RunResult runMarked(Session& s, db::Table& analyza, db::Table& ridanal);

// The table file a control row's `cesta` names. A path stored by earlier
// data (a drive letter or backslashes) is taken apart: its last folder named
// by a year and what follows it (the firm folder, a file) are found in this
// installation's root of that year (paths::yearRoot). Any other path is
// taken as it is. Nothing when an earlier path has no year folder or this
// installation has no root of years.
std::optional<std::filesystem::path> sourcePath(const std::string& root, const std::string& cesta);

// Why a control row's condition and amount expression are refused, checked
// against the fields of its source table when that can be opened (syntax,
// functions and arguments only otherwise). Empty when both are acceptable.
std::string checkExpressions(Session& s, const ControlRow& row);

// Empties the result table for a new opening of the screen: `analyza` is
// taken exclusively (a db::DbError of kind InUse when another user has it),
// every row removed for good, then it is opened again shared and unbuffered
// in the order `název` on its first row. The table is open afterwards
// also when the emptying failed.
void emptyResults(Session& s);

// Rows whose name contains the text (trimmed, letter case ignored); an
// empty text lets no row through.
db::Predicate nameSearch(const std::string& typed, const db::Structure& structure);

// The month detail of the current result row: the journal rows of month n
// (any year) whose debit or credit account begins with the first six
// characters of the row's name, from the folder of the control row in
// `rec1` and then from that of `rec2`, each part in date order, copied into
// a scratch table of the firm folder (erased when it is closed) under the
// alias returned. The document is the kind followed by the number. A part
// whose folder has no journal is left out, named in `missing`.
struct MonthDetail {
  std::string alias;
  std::vector<std::string> missing;
};
MonthDetail monthDetail(Session& s, db::Table& analyza, db::Table& ridanal, int month);

}  // namespace obr::journal::analysis
