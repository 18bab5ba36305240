#pragma once
// Carrying a firm's invoices from the previous year's invoice books (`odfa`
// issued, `dofa` received) into the new year's, for the year transfer.
//
// The simplified transfer carries the unpaid invoices into block "M" with an
// empty VAT date and may be run again: what was carried before is recognised
// by the rows of the new book alone. The question-driven transfer asks before
// each step. Every carried row is stored as soon as it is written, so a run
// that stops keeps the rows carried until then. No journal row is written.
//
// Tables are opened under aliases of their own and closed again; the caller's
// selection is kept. A book that another user holds open makes the opening
// throw db::DbError, which the year transfer reports.

#include <filesystem>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::transfer {

enum class Book {
  Issued,    // odfa
  Received,  // dofa
};

struct CarryOptions {
  // Carried rows go into block "M" (foreign issued invoices of a block
  // beginning with "2" keep theirs); otherwise every row keeps its block.
  bool blockM = true;
  // The simplified transfer: an issued row's `porcifa` above 99999 becomes 0.
  bool simplified = true;
};

// Carries the rows of the previous book whose `datzapl` is empty and that the
// new book does not hold yet. Both table files are marked with code page
// 1250 first; the new book is created when it is missing. Returns the number
// of rows carried (0 when the previous book does not exist).
int carryUnpaid(Session& s, Book book, const std::filesystem::path& previousFolder,
                const std::filesystem::path& newFolder, const CarryOptions& options = {});

// The simplified transfer's carry: the issued book, then the received one,
// each into block "M", with its progress note.
void carryUnpaidSimplified(Session& s, const std::filesystem::path& previousFolder,
                           const std::filesystem::path& newFolder);

// The question-driven transfer's carry of both books, after the year
// transfer asked "Mám převést jen nezaplacené faktury ?" (`onlyUnpaid`): per
// book whether to empty the new book, whether to carry at all and, for unpaid
// invoices, whether into block "M". All invoices are copied unchanged.
void carryInvoicesAsked(Session& s, const std::filesystem::path& previousFolder,
                        const std::filesystem::path& newFolder, bool onlyUnpaid);

// The printable documents of the carried issued invoices: rows of the
// previous `faktury` and `faktury2` whose `vazkli` is that of a row of the new
// `odfa` with a `porcifa` other than 0 are appended to the new tables.
void carryInvoiceDocuments(Session& s, const std::filesystem::path& previousFolder,
                           const std::filesystem::path& newFolder);

// The total of an invoice row: its bases and VAT (castka, castka5,
// castka23, dandph5, dandph23).
Decimal invoiceSum(const db::Table& t);

// Invoices carried into block "M" are listed, chosen and checked by their
// block, so the firm's block list has it: a list of the firm folder without
// it gets it once either book holds such invoices.
void addCarriedBlock(Session& s, const std::filesystem::path& folder);

}  // namespace obr::transfer
