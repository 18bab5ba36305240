#pragma once
// What the control statement form does with the return record, without
// widgets: the kind options and the kind stored in `ucel`, the period
// shown, the comparison of the section totals with the return's lines, and
// the save of "Návrat" under the chosen kind.
//
// The record is the current row of `dph` (DPH11, buffered), shared with the
// VAT return form: the header edits are pending there until a save.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"
#include "vat/filings/compose.h"

namespace obr::vat {

struct StatementKindInfo {
  const char* caption;  // the option
  const char* ucel;     // stored in the record
  filings::StatementKind kind;
};
inline constexpr StatementKindInfo kStatementKinds[] = {
    {"Řádné", "Řádné", filings::StatementKind::Regular},
    {"Následné", "Následné", filings::StatementKind::Subsequent},
    {"Opravné", "Opravné", filings::StatementKind::Corrective},
    {"následné/opravné", "Násl/Opr", filings::StatementKind::SubsequentCorrective},
};

// The option (1 to 4) of a record whose trimmed `ucel` begins with a kind's
// stored text; 0 for a return saved under a name of the user's own.
int statementOption(std::string_view ucel);
// The text `ucel` takes for a kind.
std::string statementKindName(filings::StatementKind kind);

// The period as the header shows it: one month "měsíc" and its two digits
// ("03"), a longer period "čtvrtletí" and the quarter of its end in two
// characters (" 2").
struct StatementPeriod {
  std::string label, number;
};
StatementPeriod statementPeriod(Date from, Date to);

// The comparison page: each section total beside the return's lines.
struct ComparisonRow {
  const char* caption;
  Decimal statement, ret;
};
std::vector<ComparisonRow> statementComparison(const SharedValues& v, const db::Table& dph);

// "Návrat" with the option chosen (0: none).
enum class StatementSave {
  Stored,          // the kind unchanged, or none chosen: the record itself committed
  SavedAs,         // a new record of the kind appended with every value of the edited one
  Overwritten,     // the period's record of the kind replaced
  NotOverwritten,  // the user kept the stored record of the kind: nothing written
  Discarded,       // No or Cancel: every pending edit dropped
  ViewOnly,        // below the data-entry right: nothing stored, edits dropped
};
inline const std::string kStatementOverwrite =
    "Kontrolní hlášení nebo Přiznání k DPH pro toto období již bylo vytvořeno chcete je přepsat ? ";
inline const std::string kStatementOverwriteTitle = "KH nebo Přiznání k DPH";
std::string statementSaveQuestion(const std::string& kind);
// The opened record keeps its stored content after a save under another
// kind; `dph` is left on it.
StatementSave saveStatement(Session& s, int option);

}  // namespace obr::vat
