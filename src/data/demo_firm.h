#pragma once
// A demo installation: the shared tables of an installation root and one
// firm folder filled with a plausible small Czech trading and service firm
// (chart of accounts, code lists, partners, exchange rates, invoices, cash
// documents, bank statements and their journal rows). Everything made
// follows from the seed, so the same options always give the same rows;
// that also makes it usable for benchmarks that want a million journal rows.

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "runtime/clock.h"
#include "runtime/date.h"

namespace obr::data {

struct DemoOptions {
  std::uint64_t seed = 1;          // with the firm folder, decides every row made
  std::string firmFolder = "P1";  // folder of the firm under the root, up to 8 letters and digits
  std::string firmName;           // empty: a name made from the seed
  int year = 2024;                // the accounting year of the root; VAT at 21 % and 12 %
  int months = 3;                 // January and the months after it (1 to 12)
  long long journalRows = 2000;   // the journal gets exactly this many rows
  int partners = 40;              // partners added to the address book
  const Clock* clock = nullptr;   // dates in the table file headers; the system clock when null
};

// What was made, for the caller to report.
struct DemoSummary {
  std::filesystem::path firmFolder;
  std::string firmName;
  std::string ico;
  Date from, to;  // the period the documents cover
  int accounts = 0;
  int documentKinds = 0;
  int blocks = 0;
  int centres = 0;
  int partners = 0;
  int rates = 0;  // rows added to the exchange-rate list
  int priceItems = 0;
  long long journalRows = 0;
  long long receivedInvoices = 0;
  long long issuedInvoices = 0;
  long long issuedLines = 0;
  long long cashDocuments = 0;      // of the CZK register, each with its book row
  long long currencyCashLines = 0;  // of the euro register
  long long bankStatements = 0;
  long long invoicePayments = 0;  // statement rows that pay an invoice
  long long internalDocuments = 0;
};

// Options out of range, or a firm folder the installation already has. The
// message is meant for the user.
class DemoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Creates the missing tables of the root and of the firm folder and fills
// them. Rows already in the root's shared tables stay: new partners are
// numbered after the highest partner number (and the partner counter set to
// the last one), exchange rates already listed for a day are not listed
// again. Throws DemoError when the options are out of range or the firm
// folder is already in the firm list or holds journal rows; db::DbError when
// a table cannot be opened exclusively or written.
DemoSummary makeDemoInstallation(const std::filesystem::path& root, const DemoOptions& options);

}  // namespace obr::data
