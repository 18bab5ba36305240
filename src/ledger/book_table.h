#pragma once
// The invoice book's work table: the selected rows of `dofa` or `odfa` with
// their computed columns, in the order of the selection, open exclusively
// under the alias `soubor` and erased with its index when it is closed.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ledger/book_conditions.h"
#include "runtime/db/workspace.h"

namespace obr::ledger {

// The rows read from a book, and for each the stored bytes of the fields the
// work table copies (in its order and the book's code page), one row after
// another.
struct BookRecords {
  std::vector<BookRow> rows;
  std::string images;
  std::size_t recordLength = 0;  // of one row's copied bytes
  text::CodePage codePage = text::CodePage::Windows1250;
  const char* image(std::size_t row) const { return images.data() + row * recordLength; }
};

// Every row of the book in record order, deleted rows left out, whatever
// filter, key range or order a list has on it; those are left as they were,
// and so is the current row.
BookRecords readBookRows(db::Table& book, const BookConditions& c);

// The columns of the work table, in order (they differ by book and edition).
std::vector<db::FieldDef> bookTableFields(const BookConditions& c, const db::Structure& bookStructure);

// The partners' codes of the address book by partner number (`dodavatel`),
// the first row of each number; the table's view is left as it was.
using PartnerCodesDirectory = std::unordered_map<long long, PartnerCodes>;
PartnerCodesDirectory readPartnerCodes(db::Table& adresys);
// Each row's partner joined by `dodal`; a partner without a row joins none.
void joinPartnerCodes(std::vector<BookRow>& rows, const PartnerCodesDirectory& partners);

// Writes the result over the rows read from `book` into a new work table
// under `alias` in `dir`, builds its tags (none active) and leaves it on the
// result's position.
db::Table& writeBookTable(db::Workspace& ws, const std::filesystem::path& dir, std::string_view alias,
                          const BookConditions& c, db::Table& book, const BookRecords& read,
                          const BookResult& result);

// The whole computation over the book open in `ws` (`dofa` for "P" or "1",
// `odfa` for "V" or "2"): conditions from the shared values, the work table
// `soubor`, its name in `soubor` and the sums. Returns the work table, or
// nullptr for an unknown parameter. `emptyNote`, when given, receives
// emptiedByPartnerMessage when the partner condition alone empties the
// book, else an empty text.
db::Table* computeInvoiceBook(db::Workspace& ws, const std::filesystem::path& firmDir, SharedValues& v,
                              std::string_view parameter, int qmain, std::string* emptyNote = nullptr);
// The same in the partner-codes edition, each document joined with its
// partner's row of `adresys` (none joined when it is nullptr); `today` is
// what overdue means without `QFANDODA`.
db::Table* computePartnerCodesBook(db::Workspace& ws, const std::filesystem::path& firmDir, SharedValues& v,
                                   std::string_view parameter, int qmain, Date today, db::Table* adresys,
                                   std::string* emptyNote = nullptr);

}  // namespace obr::ledger
