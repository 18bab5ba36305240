#pragma once
// What the journal screen and its search dialog put into the shared values
// and the journal, apart from the widgets: the values set when the screen
// opens and before a search, the centre the search dialog hands back, the
// values prepared for the entry form and the document view, the order a
// column heading sorts by and the captions.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/session.h"
#include "runtime/shared_values.h"

namespace obr::journal {

// "Účetní deník " + ten blanks + the first 30 characters of `Qfirma`.
std::string journalCaption(const SharedValues& v);
// "PODMÍNKY VÝBĚRU  -  " followed directly by `Qfirma` and `Qqrok`.
std::string searchCaption(const SharedValues& v);

// The size of the program's window while the journal is open:
// `QSirkaOknaD` by `QVyskaOknaD`, 780 by 540 when they are not set.
std::pair<int, int> journalWindowSize(const SharedValues& v);

// The selection values the screen sets when it opens: every condition
// empty, the date range from an empty date to today, the order 0 (date).
// The centre `Qstre` and the amount `Qcastka` keep what they hold, so the
// screen opens on the centre and the amount another screen left.
void setOpeningValues(SharedValues& v, Date today);

// The values set before the search dialog opens: kind, number, accounts and
// amount blank, the range from an empty date to today, date order, no
// centre. The text, its two switches, the block and the job keep their
// values and are offered again.
void prepareSearch(SharedValues& v, Date today);
// What every search of the journal starts from: kind, number and accounts
// blank, no amount, the period from an empty date to today, date order.
void blankSearchConditions(SharedValues& v, Date today);

// What the search dialog's "OK" does with the centre it shows: the trimmed
// value and the centre flag on, or no centre and the flag off.
void acceptSearchCentre(SharedValues& v, std::string_view shown);

// The values of the row the pointer stands on that the entry form shows as
// the last posting: zdatum, zdruhdok, zcisdokl, zucel, zcastka, zmd, zdal,
// zstredisko, and zblok for an add. At the end of the table the fields of
// a blank row.
void copyLastPosting(SharedValues& v, const db::Table& denik, bool forAdd);
// One value copyLastPosting() sets and the journal field it takes.
struct LastPostingValue {
  const char* value;
  const char* field;
};
// The values copyLastPosting() sets for an add, in its order.
std::span<const LastPostingValue> lastPostingValues();

// Before the entry form adds a posting: `Qpridej` true, the last posting
// from the current row, kind and accounts blank, the centre of the current
// row; then a blank row is appended (pending) with a blank kind and number,
// today's date and the login and time of the change.
void prepareAdd(Session& s, db::Table& denik);
// Before the entry form corrects the current row: `Qpridej` false, the
// last posting from it, and its kind, machine number, accounts and centre.
void prepareCorrect(Session& s, const db::Table& denik);

// The order a click on a column heading of the grid sets, by the column's
// field; nothing for the columns that do not sort.
std::optional<std::string> sortTagOfColumn(std::string_view field);

// The account a click on a cell puts into `Qucet`: the debit account for
// the date and debit columns, the credit account for the credit column.
std::optional<std::string> accountOfCell(std::string_view field, const db::Table& denik);

// The key of a document in the journal's kind-and-number order: the kind
// as stored, then the number's numeric value plus 9000000 in 7 characters.
std::string documentKey(std::string_view kind, std::string_view number);

// Prepares the document view of the current row: `Qcisdokl`, `Qdruhdok`
// and `Qdruhdokl` from it; the journal without filter, in kind-and-number
// order, limited to that document and on its first row. Returns the record
// to come back to.
std::int64_t openDocument(SharedValues& v, db::Table& denik);
// After the document view: no key range, date order, back on the record.
// The filter stays off until it is built again.
void closeDocument(db::Table& denik, std::int64_t recno);

}  // namespace obr::journal
