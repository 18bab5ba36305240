#pragma once
// The payment order screen's work on its tables: the order's total and
// count, the ticked templates put into the order, the print of the ticked
// templates alone, the deletion of an order row with its invoice's marks,
// the export cursor, and the archive's batches and their return.
//
// Every change is committed at once and checked: a failure is reported
// ("Příkaz k úhradě nelze uložit: <message>") and what was pending is
// dropped, so the tables stay as they were stored.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::payments {

// Closes the bank accounts and opens them afresh from the installation
// root, buffered, restricted to the firm's rows (`qico`), on the first.
db::Table& reopenFirmAccounts(Session& s);

// ---- totals -----------------------------------------------------------------

struct OrderTotals {
  Decimal total;        // sum of `castka`
  std::int64_t count = 0;  // rows, also those of a zero amount
};
// Over the rows the order table shows (its filter, deleted rows skipped);
// the current row stays.
OrderTotals orderTotals(db::Table& vprikaz);
// The totals as the screens show money: blanks between the thousands, a
// decimal comma and two places ("4 138,19").
std::string totalsText(const Decimal& d);
// The row count beside them: a whole number, blanks between the thousands.
std::string countText(std::int64_t n);

// ---- templates into the order -----------------------------------------------

// Puts every ticked template of `hrtipu` (as the table shows them) into the
// order through the row writer with the current `bucty` row as the payer
// account: the template's values in the item values, `qgorec` its row,
// `qporci` 0, `qaktivp` 2, and `id` into the order rows' `id`. Each ticked
// template loses its tick, also when its row was not written (a refusal or
// a "no" to the duplicate question). The ticks are committed at the end.
// The number of rows written; -1 when the ticks could not be stored.
int putTickedTemplates(Session& s, std::string_view id = {});

// The mark of the rows a templates-page print works on.
inline const std::string kTemplatePrintMark = "SPT";

// The templates page's print: the ticked templates go into the order
// marked with kTemplatePrintMark, `print` runs while the order shows those
// rows alone, then the order's filter is as before and the rows the print
// left carry no mark. No other row of the order is touched.
void printTickedTemplates(Session& s, const std::function<void()>& print);

// ---- an order row deleted ----------------------------------------------------

// What stays placed of an invoice when one of its order rows goes: while
// `pu` is set the whole rest T − `jizuhr` counted as placed, otherwise
// `castkapcu`; less the row's amount in CZK, never below 0.
Decimal placedWithout(bool pu, const Decimal& rest, const Decimal& castkapcu, const Decimal& rowCzk);

// Deletes the current order row. In the accounting task, for a row of the
// open firm whose `gorec` names a row of its `dofa`, the invoice loses
// `pu` and keeps in `castkapcu` what stays placed without this row. Row and
// invoice are stored together. False (reported) when it could not be stored.
bool deleteOrderRow(Session& s);

// ---- export --------------------------------------------------------------------

// The export's column headings, in the order of the cursor's fields.
const std::vector<std::string>& exportHeadings();
// The cursor `hpuxls` of every not deleted order row (any filter ignored),
// in the table's order: invoice number, name, amount, due date, payee and
// payer account, the three symbols. The order table's filter and row stay.
db::Table& buildExportCursor(Session& s);

// ---- the archive ---------------------------------------------------------------

// "0800 000007": the payer bank code, a blank, the batch number in six digits.
std::string batchKey(std::string_view bank, std::int64_t number);

// The batch list `soubor6`: a work table in the firm folder, one row a
// batch of the archive `vprikarc` (deleted rows skipped), ordered by the
// key: `pbucet1` the key, `cast` the batch's total, and `pivlbank`,
// `pcislo`, `ppredpu`, `pciuc`, `dats`, `pbucet` of its last row read.
// An earlier list is closed first.
db::Table& buildBatchList(Session& s);
// Closes the batch list, erasing its file, when it is open.
void closeBatchList(Session& s);

// Appends to the order every archive row of the batch (deleted ones
// skipped; the columns the archive lacks left blank, the firm's company id
// in `icofirmy`), sets `pcislo` 0 in every order row and commits the order.
// The archive is not changed. The rows appended; -1 when it could not be
// stored (reported, nothing kept).
int returnBatch(Session& s, std::string_view key);

}  // namespace obr::payments
