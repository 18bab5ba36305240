#pragma once
// The printed payment order of one payer account: the account list the
// print dialogs offer, the numbering of the account's rows into groups of
// at most `qmaxprik` rows, one report run a group, and the clearing of the
// printed rows with the payment marks of the invoices they pay.
//
// Four prints share the procedure: the order in CZK ("eipriku"), the same
// in the invoices' currency ("eiprikueu"), the rows of one due date with
// those already sent or cleared (nothing cleared afterwards), and the
// older print of one account, which asks for a printer at every group and
// marks only invoices paid in full, with today's date.
//
// Everything works within the order's present narrowing (the templates
// page prints only the rows it has just put into the order). The first
// group goes through the print dialog; every further one runs once
// straight to the printer in use, also when the first went to a PDF file.

#include <functional>
#include <string>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/report.h"
#include "runtime/session.h"

namespace obr::payments {

inline const std::string kOrderReport = "eipriku";
inline const std::string kOrderReportEuro = "eiprikueu";
inline const std::string kClearPrinted = "Zrušit vytištěné ?";
inline const std::string kRowsPerGroupRange = "Počet řádků pro tisk musí být 1 až 99.";
// The aliases of the account list and of the due-date print's own rows.
inline const std::string kAccountList = "soubor7";
inline const std::string kDueRows = "prikdat";

enum class OrderPrintKind {
  OneAccount,  // the order in CZK, cleared with marks in CZK
  InEuro,      // the order in the currency, cleared with marks in the currency
  ByDue,       // the rows of one due date, deleted ones too; nothing cleared
  Older,       // the dialog at every group; marks of full payments with today's date only
};

// The report a print runs.
const std::string& orderReportOf(OrderPrintKind kind);

// What a print dialog does as it opens: `qdatumc` from `qdatlik` and the
// account list `soubor7` (its file name into the shared value `soubor7`):
// one row a distinct `pbucet` of the rows the order shows, ordered by it,
// with `cast` the sum of their `castka` and the other fields from the last
// of them read. The due-date print counts deleted rows too; the order
// hides them again before this returns. The list is on its first row.
db::Table& openOrderPrint(Session& s, OrderPrintKind kind);
// Closes the account list (erasing its file) and the due-date print's rows.
void closeOrderPrint(Session& s);

// How the groups reach paper: `withDialog` opens the print dialog over the
// selected table with `qnazreport` set (the user may leave it by its return
// button, which sets `qnavrat`); `direct` runs `qnazreport` over the
// selected table straight to the printer in use and answers whether it
// was printed (a failure is told by it).
struct GroupPrinter {
  std::function<void()> withDialog;
  std::function<bool()> direct;
};

enum class PrintOutcome {
  Printed,   // every group went out; the clearing ran (its question may have said no)
  Stopped,   // the user left the dialog, or a group could not be printed: nothing cleared
  Refused,   // `qmaxprik` below 1: told, nothing written
  Failed,    // a commit failed: told, what was pending dropped
};

struct OrderPrintResult {
  PrintOutcome outcome = PrintOutcome::Printed;
  int groups = 0;        // groups sent to print
  bool cleared = false;  // the account's rows left the order
};

// "OK" of a print dialog over the chosen row of the account list:
// `qbucet`, `qbanka`, `qpobo` from it (`qstrstart` 1 except in the older
// print), the account's rows (the due date's, deleted ones too, in the
// due-date print, which reads them into its own rows `prikdat`) numbered
// into `pcislo`, one run a group with `qaprik` and `qcastka` set, then the
// clearing. Rows per group are `qmaxprik` (30 when it is not set; below 1
// it is refused). The order's filter is as before and it is on its first row.
OrderPrintResult printOrder(Session& s, OrderPrintKind kind, const GroupPrinter& printer);

// The clearing of the rows the order shows, when they are to go: the
// payment marks (in the accounting task with `QPRIKDZ`) and the deletion,
// stored together. A row marks its invoice only when it is of the open
// firm, its `gorec` names a row of `dofa` and its currency is the print's
// (CZK for the order in CZK and the older print, another for the one in
// the currency). A row equal to the invoice's rest sets `datzapl` to `paidOn`;
// another adds its amount to what is paid in its unit and leaves
// `castkapcu` by its amount in CZK (never below 0), except in the older
// print. False (told) when it could not be stored; nothing changed then.
bool clearPrintedRows(Session& s, OrderPrintKind kind, Date paidOn);

// The invoice's rest in a print's unit: in CZK its bases, VAT and customs
// duty less `jizuhr`, in the currency `mencastka` − `menjizuhr`.
Decimal invoiceRest(const db::Table& dofa, bool inCurrency);

// The two report templates, registered with the program's reports.
void addOrderPrintForms(report::ReportRegistry& registry);

}  // namespace obr::payments
