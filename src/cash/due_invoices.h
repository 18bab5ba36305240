#pragma once
// The due-invoice lists of the cash-flow forecast: the issued or received
// invoices behind a figure of the forecast (the unpaid ones due on one day,
// or those overdue up to today), their totals, the uncollectible flag the
// forecast's overdue totals leave out, the scanned copy of a received
// invoice and the list's print "eikpriu" over a work table.

#include <filesystem>
#include <optional>
#include <string>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"
#include "runtime/shell_policy.h"

namespace obr::cash {

enum class DueBook { Issued, Received };  // odfa, dofa

inline const std::string kDueListReport = "eikpriu";
inline const std::string kShowingScan = "Čekejte prosím, zobrazuji PDF !";
inline const std::string kUncollectible = "*";

// The book's alias: "odfa" or "dofa".
std::string dueBookAlias(DueBook book);

// The invoices (`zpupla` "U") not fully paid that are due on the day.
db::Predicate dueOn(const db::Table& book, Date day);
// The same, due from the accounting period's start less 365 days to today
// inclusive, the uncollectible ones too.
db::Predicate overdueUpTo(const db::Table& book, Date periodStart, Date today);

// The total of the current invoice row: bases and VAT.
Decimal invoiceTotal(const db::Table& book);

// "Celkem k úhradě:" and the collectible part of it, over the rows the
// book shows; the current row stays. Published as `qcastkanezm` and
// `qcastkazb`.
struct DueTotals {
  Decimal all;
  Decimal collectible;
};
DueTotals dueTotals(Session& s, db::Table& book);

// "Vystavené faktury splatné dne " or "Přijaté faktury splatné dne " and
// the due date of the first row shown in due-date order (an empty date
// when there is none); the current row and order stay.
std::string dueListCaption(DueBook kind, db::Table& book);

// Turns the current invoice's flag between "*" and blank and stores the row
// at once; when it cannot be stored the change is dropped and the reason
// returned.
std::optional<std::string> toggleUncollectible(db::Table& book);

// The print's order by `qveta`: 1 due date, 2 number, 3 subject, 4 total,
// anything else due date. The received list always prints by due date.
// Makes the work table "soubor" of the rows the book shows as of `qdatum`
// (into `datdo`) and sets `qnazreport`; the caller prints and closes it.
db::Table& dueListPrintTable(Session& s, DueBook kind, db::Table& book);

// Where a scan named by the book may lie and what it may be: a PDF or a
// picture inside the firm folder or its PDFJPG folder.
shell::OpenRules scanRules(const std::filesystem::path& firmFolder);
// The scanned copy of the current received invoice: nothing when the firm
// keeps no scans (`Qfppdf`) or the invoice names none; else whether the
// path read from the book may be opened by those rules (an existing file).
std::optional<shell::OpenDecision> dueInvoiceScan(const Session& s, const db::Table& dofa);

}  // namespace obr::cash
