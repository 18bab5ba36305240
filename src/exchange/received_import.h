#pragma once
// The import of transferred received invoices: the rows of kind "P" with a
// variable symbol of a transfer file are copied into the firm's work copy
// `odfapr1`, the rows of the block `Qblok` dated in the import range
// `qdatumod`..`qdatumdo` (for one customer: the block's rows whose variable
// symbol begins with `Qvars`, of any date) are shown and may be printed, and
// on the user's word every header row becomes a received invoice of `dofa`
// numbered in the block and every posting row journal rows "FD" under the
// invoice's new link key.
//
//   IssuedImportSteps steps{.preview = ..., .print = ...};   // print: u2tif6
//   IssuedImportResult r = importReceivedTransfer(session, steps);
//
// The number of each invoice is drawn under the received book's file lock,
// held until the invoice is stored, so two users importing into one block
// never book one number twice. Each invoice, its book row and journal rows,
// is stored as one unit. Before the first store every row it copies is read:
// a file lacking a column the import reads, or holding a value that cannot
// be read in any of those rows, is named and nothing is booked.

#include <string>

#include "exchange/issued_import.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::exchange {

inline const std::string kReceivedVatRowText = " - DPH na vstupu i výstupu";
inline const std::string kReceivedBookBusy =
    "Kniha přijatých faktur je zamčena jiným uživatelem, nahrávání bylo ukončeno";
// Shown before the empty preview of a file without a row the import reads
// (no row of kind "P" with a variable symbol: an export of issued invoices).
std::string noReceivedRowsNote(const std::string& file);

// The constant symbol of an invoice whose partner gives none.
inline const std::string kDefaultConstantSymbol = "0308";

// The journal's highest `obdobi` plus one.
long long receivedBatchNumber(db::Table& denik);

// `mencastka` of a received invoice: the four bases divided by the rate, to
// two decimals; 0 when the rate is empty or 1.
Decimal receivedCurrencyTotal(const Decimal& bases, const Decimal& rate);

// Narrows the work copy to the rows the received import takes, in file order.
void selectReceivedRows(Session& s, db::Table& work);

IssuedImportResult importReceivedTransfer(Session& s, const IssuedImportSteps& steps);

}  // namespace obr::exchange
