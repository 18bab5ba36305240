#pragma once
// The import of transferred issued invoices: a transfer file that a sales
// module has filled (header rows "S" followed by their posting rows) is
// copied into the firm's work copy `odfapr1`, the rows of the selection are
// shown and may be printed, and on the user's word every header row becomes
// a document of the issued book `odfa` and every posting row journal rows of
// `denik` under the document's link key: the transferred one, unless it is
// empty or another document of the book or the journal carries it, when the
// document and its printable copies get one made from block and number.
//
//   IssuedImportSteps steps{.preview = [&](db::Table& work) { ... },
//                           .print = [&](db::Table& work) { ... }};
//   IssuedImportResult r = importIssuedTransfer(session, steps);
//
// It reads the shared values of the transfer screen: the files `cdos`
// (odfapr.dbf), `cdos2` (faktpr.dbf), `cdos3` (fakt2pr.dbf), the number
// range `Qporci1`..`Qporci2`, the VAT-date range `qdatod`..`qdatdo`, the
// block `Qblok` and the duplicates flag `qdupl`.
//
// Each document, its book row, journal rows, printable headers and lines and
// the job rows it adds, is stored as one unit, one document after the other:
// a run that stops keeps the documents before the stop whole. Before the first
// store every row of the file is read: a file lacking a column the import
// reads, or holding a value that cannot be read in any row, is named and
// nothing is booked.
//
// The direct import (`importDirectTransfer`) of the customer kestap books a
// file that another installation's export wrote (plain book rows, no header
// rows): the rows above the highest invoice number of the register's page, in
// the register's block, with the import accounts of the block.

#include <functional>
#include <string>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::exchange {

// Customer editions that the import treats apart (the installation's `qmain`).
inline constexpr int kCustomerIvb = 14;
inline constexpr int kCustomerIpra = 45;
inline constexpr int kCustomerLomdar = 91;
inline constexpr int kCustomerVorn = 99;
inline constexpr int kCustomerTelvac = 235;
inline constexpr int kCustomerKestap = 296;
inline constexpr int kCustomerDravoten = 316;

inline const std::string kPrintQuestion = "Chceš tento přehled vytisknout ?";
inline const std::string kPostQuestion = "Chceš opravdu tyto faktury zapsat do účetní evidence ?";
inline const std::string kBlockOQuestion = "Chceš tuto duplicitu zapsat do bloku \"O\" ?";
inline const std::string kDirectQuestion = "Mám zapsat tyto faktury ?";
inline const std::string kVatRowText = " - DPH na výstupu";
inline const std::string kClosedJob = "Uzavřena";
inline const std::string kAmountError = "CHYBA ČÁSTKY ";
// The report of the selected rows and its heading `hdh`.
inline const std::string kImportListReport = "u2tif5";
inline const std::string kCheckListReport = "u2tif6";
inline const std::string kImportHeading = " Nahrání faktur do účetnictví - blok ";

// The transferred number reduced to its last six digits.
long long documentNumber(const Decimal& transferred);

// The batch number of an import: the journal's highest `obdobi` plus 2, or 0
// when that is 98 or more.
long long batchNumber(db::Table& denik);

// The selection of the shared values over a row of the work copy.
struct ImportSelection {
  Decimal fromNumber, toNumber;
  Date fromDate, toDate;  // an empty date sets no bound
  std::string block;      // trimmed; empty selects every block
  bool takes(const db::Table& row) const;
};
ImportSelection importSelection(const SharedValues& v);
// The selection that "Tisk" of the preview prints: the import's numbers and
// block with the import range `qdatumod`..`qdatumdo`.
ImportSelection printSelection(const SharedValues& v);

// Narrows the work copy to the selection, in number order.
void selectRows(db::Table& work, const ImportSelection& sel);

struct IssuedImportSteps {
  // The preview over the work copy (selected, in number order, on its last
  // row); what is typed in it is booked.
  std::function<void(db::Table& work)> preview;
  // Prints the selected rows with the list report, `hdh` set.
  std::function<void(db::Table& work)> print;
  // Another user holds the transfer file: whether to try again (the
  // program's error handler asks); unset, the import stops and says why.
  std::function<bool(const std::exception&)> heldAgain;
};

struct IssuedImportResult {
  bool completed = false;  // ran to its end (also when the user declined the posting)
  bool posted = false;     // the posting ran
  int documents = 0;       // documents written into the book
  int duplicates = 0;      // documents passed over as duplicates
  int journalRows = 0;     // journal rows appended (rows added to are not counted)
  long long batch = 0;
  std::string message;     // why it stopped
};

IssuedImportResult importIssuedTransfer(Session& s, const IssuedImportSteps& steps);

struct DirectImportResult {
  bool completed = false;
  int documents = 0;
  std::string message;
};

// The direct import: `cdos` the transfer file, `cdos1` where its copy goes;
// the highest number is that of the invoices the issued book `odfa` shows.
DirectImportResult importDirectTransfer(Session& s);

}  // namespace obr::exchange
