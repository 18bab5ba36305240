#pragma once
// What the received and issued book screens decide from the work table
// `soubor`: a row's colour, the running totals of the overdue amounts, the
// numbering-gap search, the print's template and letter, the paid mark
// written back into the issued book, and the comparison with the
// previous year's book.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ledger/book_conditions.h"
#include "runtime/db/table.h"
#include "runtime/db/workspace.h"

namespace obr::ledger {

inline constexpr int kCustomerLomdar = 91;
inline constexpr int kCustomerDravoten = 316;

// The print templates of the books, over `soubor` in its order and filter.
inline constexpr const char* kReceivedBookReport = "eifap";
inline constexpr const char* kReceivedBookCurrencyReport = "eifapza";
inline constexpr const char* kIssuedBookReport = "eifav";
inline constexpr const char* kIssuedBookCurrencyReport = "eifavza";

// A row's colour against the period end: unpaid and due on or before it
// (an empty due date is earlier than every date), unpaid and due later, or
// with a payment date, whenever paid.
enum class RowShade { Overdue, Pending, Settled };
RowShade rowShade(Date paid, Date due, Date periodEnd);

// The overdue buckets `cke31` .. `cpres361` and, beside each, the total from
// the first bucket down to it; the last equals the overdue sum.
struct OverdueLine {
  Decimal bucket, runningTotal;
};
std::array<OverdueLine, 5> overdueBreakdown(const SharedValues& v);
Decimal overdueTotal(const SharedValues& v);

// The list ordered by `porci`; from the current row on while each number is
// one more than the one before, stopping on the first row that breaks the
// run, or past the last row.
void findNumberGap(db::Table& soubor);

// The template a print takes and whether it is the mailed list of the
// customer `lomdar` (its letter, PDF off, mail on).
struct BookPrint {
  std::string report;
  bool mailed = false;
};
BookPrint bookPrint(Book book, int qmain, std::string_view currency);
inline constexpr const char* kMailSubject = "Faktury";
// The letter of the mailed list, its lines apart by carriage returns, signed by `signer`.
std::string mailLetter(std::string_view signer);

// The paid mark of the work table's current row: switched between blank and
// "*", written into its source row `gorec` of the issued book and committed
// there at once; the work table takes it only once the book has it. A
// book row whose mark another user changed since the list was computed, a
// refused commit (another user holds the row) or a row no longer there
// leave both as they were and say why.
struct MarkOutcome {
  bool ok = true;
  std::string message;  // Czech, when not ok
};
MarkOutcome togglePaidMark(db::Table& soubor, db::Table& odfa);

// The previous year's folder of this firm: the previous year's root with the
// firm folder's own name. None when the root has no year.
std::optional<std::filesystem::path> previousYearFirmFolder(std::string_view root,
                                                            const std::filesystem::path& firmFolder);

// The comparison of the list with the previous year's book (received or
// issued): a row is marked "##" + the first 28 characters of its subject
// when its link key is missing there, when the previous year's row is paid,
// or when neither is paid and their remainders differ. The received book
// also counts the previous year's unpaid rows, filters the list to the rows
// unpaid at `datdo` and counts them, domestic and foreign (block "2").
struct YearComparison {
  int oldDomestic = 0, oldForeign = 0, newDomestic = 0, newForeign = 0;
};
YearComparison compareWithPreviousYear(db::Table& soubor, db::Table& previous, Book book, Date datdo);
// "Počet ... :" followed by the count right-aligned in 10 characters.
std::string countLine(std::string_view caption, int count);

// Opens the previous year's book of this firm read-only and shared under an
// alias of its own, compares and closes it again on every path. `error`
// names the folder or book that is missing; nothing is marked then.
struct PreviousYearRun {
  bool ok = false;
  std::string error;
  YearComparison counts;
};
PreviousYearRun runPreviousYearComparison(db::Workspace& ws, db::Table& soubor, Book book, std::string_view root,
                                          const std::filesystem::path& firmFolder, Date datdo);

}  // namespace obr::ledger
