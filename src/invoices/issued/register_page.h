#pragma once
// The rules of the issued-invoice page of the invoice register: the next
// number of a block, the new invoice "Přidat" hands to the recording form,
// the delete of an invoice with its printable document, the copy of a
// recorded invoice ("Copy zápisu") and the journal rows of the cover sheet.
//
//   long long n = nextInBlock(odfa, "1", NumberVariant::A, qprcifak);
//   AddedInvoice a = appendIssuedInvoice(session, odfa, AddKind::Domestic);
//   DeleteResult d = deleteIssuedInvoice(session);   // header, lines, book row: all or none
//
// The tables are the session's by their aliases (`odfa`, `faktury`,
// `faktury2`, `denik`, `bloky`, `doklady`).

#include <optional>
#include <string>
#include <string_view>

#include "invoices/issued/customers.h"
#include "runtime/date.h"
#include "runtime/db/commit_group.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::invoices {

// ---- the next number in a block -----------------------------------------------------

// A: "Přidat" counts only rows with a VAT date; B: the printable invoices
// count every row outside block "M" (the previous period's invoices).
enum class NumberVariant { A, B };

// Whether a stored block counts for block `block`: the stored code (with its
// trailing blanks) begins with it, so one or two blanks take only the rows
// without a code and an empty block takes every row.
bool countsInBlock(std::string_view storedBlock, std::string_view block);

// The next invoice number of block `block`: with `Qprcifak` 1 the number of
// the last counting row in entry order, otherwise the highest number among
// the counting rows that pass the variant; plus one. Cash documents never
// count. The book keeps its filter, order and row.
long long nextInBlock(db::Table& odfa, std::string_view block, NumberVariant variant, int qprcifak);

// Whether a non-cash row of the book other than `ownRecno` stored in the
// block (trimmed codes equal) holds the number.
bool numberHeldInBlock(db::Table& odfa, std::string_view block, long long number, std::int64_t ownRecno);

// A free number at or after `from` in the block (numbers held are passed over).
long long freeNumberFrom(db::Table& odfa, std::string_view block, long long from);

// ---- "Přidat" and "Přidat EU (blok=U)" ---------------------------------------------------

inline const std::string kNoEuBlock = " Není nastaven blok pro dovoz z EU";
inline const std::string kNotEuInvoice = " Není to faktura pro dovoz z EU";

enum class AddKind { Domestic, Eu };

struct AddedInvoice {
  long long number = 0;
  std::string vazkli;
  std::string form;  // the recording form to open: "a17fav" or "u2favni"
};

// The first row of `bloky` whose code begins with the block (none for a
// block of blanks, the first row for an empty block); `bloky` ends there
// or past its end. True when one was found.
bool positionBlockRow(db::Table& bloky, std::string_view block);

// "Přidat" (and its EU variant) in block `Qblok`: `Qpridej` true,
// `Qdruhdokl` "FO  ", `Qucel1`, the default accounts of kind "FO  " and the
// block (`Qmd`, `Qdal`, `Qgmd`, `Qgdal`, `Qpracuc`), the number (variant A)
// and a pending row of the book (not stored: the recording form stores it
// with its number checked under the book's lock, or drops it), `Qcisdokl`.
// The EU variant leaves the control-statement date empty and always records
// through "a17fav".
AddedInvoice appendIssuedInvoice(Session& s, db::Table& odfa, AddKind kind);

// ---- "Zrušit" ------------------------------------------------------------------------------

inline const std::string kDeletedAskJournal = "Faktura byla zrušena, mám rušit i zápisy v deníku ?";
inline const std::string kJournalKept = "Zápisy v deníku nebyly zrušeny";
inline const std::string kNotDeleted = "Faktura nebyla zrušena, kniha ani doklad se nezměnily";

struct DeleteResult {
  bool deleted = false;
  std::string vazkli, subject;
  long long number = 0;
  std::string message;  // why not
};

// Deletes the invoice on which `odfa` stands with its printable header and
// item lines (the rows of its link key) as one unit: all three or nothing.
// The book row is stamped before; the book moves to the next row (the last
// one when none follows). On failure nothing changes and the message says so.
DeleteResult deleteIssuedInvoice(Session& s);

// ---- "Copy zápisu" ----------------------------------------------------------------------------

struct RecordCopy {
  long long number = 0;  // proposed: the highest dated number of the block plus one
  Date vatDate, issued, due;
  Decimal total;
  std::string question;  // "Kopie: ..."
};

// What the copy of the current invoice would be; `nextMonth` the answer to
// "Kopie: po měsíci ?": the VAT date one month on (by its own month,
// December into January, a missing day the month's last), the issue and due
// dates keeping their distance.
RecordCopy proposeRecordCopy(db::Table& odfa, bool nextMonth);

struct RecordCopyResult {
  bool ok = false;
  long long number = 0;
  std::string vazkli;
  int journalRows = 0;
  std::string message;
};

// Stores the copy: under the book's file lock the number is drawn again
// (numbers the block holds are passed over), then the book row (unpaid:
// `jizuhr` and `menjizuhr` 0, no payment date), the copies of the invoice's
// journal rows debiting 311..., the printable header and the item lines
// under the new link key, as one unit. `odfa` ends on the copy.
RecordCopyResult storeRecordCopy(Session& s, const RecordCopy& copy);

// ---- the cover sheet ("tisk košilky") -----------------------------------------------------

// (Printed as the journal's reports "u2tkosia" of several and "u2tkosik" of one.)
// The largest number of invoices one cover sheet of several takes.
inline constexpr int kCoverSheetMaxInvoices = 9998;

// Fills `target` (of the journal's layout, emptied first) with the journal
// rows of the current invoice, and for `several` also of every following
// invoice of the list up to its end (at most kCoverSheetMaxInvoices), the
// variable symbol "FO" + number, to nine characters, + block. The book keeps
// its row. Returns the rows written.
int fillCoverSheet(db::Table& odfa, db::Table& denik, db::Table& target, bool several);

// ---- the spreadsheet export of ivb ---------------------------------------------------------

// Before ivb's spreadsheet export: `jcdvazkli` of every row the book shows
// the size category `velikost` of its partner (`adresys` row whose
// `dodavatel` is the row's `dodal`; blank without one), all rows stored.
// The book keeps its row. False when the rows could not be stored (nothing
// of them is then kept).
bool writeSizeCategories(Session& s, db::Table& odfa);

// ---- storing ----------------------------------------------------------------------------------

// Commits the document's tables as one; a failure of the engine counts as a
// failed commit, and a failed commit reverts the pending rows of every table.
db::CommitResult commitTogether(db::CommitGroup& group);

// ---- in-place edits ----------------------------------------------------------------------------

// The fields whose change in the list stamps the row and stores it at once.
bool stampedField(std::string_view field);
// Whether a right allows the in-place edits (3) and starting a printable
// invoice, which stores a book row and a header before its form opens (2).
inline constexpr int kRightEditCells = 3;
inline constexpr int kRightStart = 2;

}  // namespace obr::invoices
