#pragma once
// The steps that the two imports from the MS-DOS edition share, over the
// tables a run holds (internal to the imports).

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/session.h"
#include "transfer/dos_tables.h"
#include "transfer/year_tables.h"

namespace obr::transfer::dos {

// The firm's identity as the imported documents carry it.
struct Identity {
  std::string firma, jmeno, ico, ulice, obec, psc, dico, bucty, banka, poboc;
};

// One import: its folders, the tables it holds and what the steps hand on.
struct ImportRun {
  Session& s;
  std::filesystem::path target;  // the target firm's folder
  std::filesystem::path folder;  // the MS-DOS folder
  HeldTables* held = nullptr;
  Identity id;
  std::string ico;  // the target firm's company number before the import

  // A catalogued table of the target side (the root for the installation's tables).
  std::filesystem::path own(const std::string& name) const;
  // A table of the MS-DOS folder.
  std::filesystem::path theirs(const std::string& file) const;
  db::Table& into(const std::string& name) { return (*held)[own(name)]; }
  db::Table& source(const std::string& file) { return held->read(theirs(file)); }
};

// Whether a table of the target side lies in the installation root.
bool rootTable(const std::string& name);

// The MS-DOS file into a target table by the copy rule, after its wait note.
int importTable(ImportRun& r, const std::string& file, const std::string& name, const std::string& note,
                const RowCheck& keep = nullptr, const RowChange& change = nullptr);

// The address book: rows without a name left out.
void importAddressBook(ImportRun& r, const std::filesystem::path& book);

// Link keys of the invoice books.
enum class InvoiceKeys {
  Kept,      // the MS-DOS key unless empty or taken, else the record number in 15
  Numbered,  // always the record number in 20
};
// An invoice book; with `unpaidOnly` the paid invoices are left out and the
// rest lie in block "M" with an empty VAT date.
void importInvoices(ImportRun& r, const std::string& book, const std::string& note, InvoiceKeys keys,
                    bool unpaidOnly);

// The asset cards with their rate rows and dates; the plans are emptied.
void importAssets(ImportRun& r);

// The blocks, and the domestic and foreign blocks appended.
void importBlocks(ImportRun& r);

// The target firm's bank accounts in the installation's BUCTY: its rows
// replaced by those of the MS-DOS "bucty.dbf", or by the identity's account.
// Rows without a company number, which every firm without one shares, are
// never removed; such a firm adds no account (bank, number, branch) they
// already hold.
void importBankAccounts(ImportRun& r);

// The register cash books of the MS-DOS registers (bpokl.dbf) in record
// order: the file of each, and the register code. A code that cannot name
// a file of the folder gives an empty path.
std::vector<std::pair<std::filesystem::path, std::string>> cashBooks(Session& s, const std::filesystem::path& folder);

// A number right-aligned in `width` characters.
std::string rightAligned(std::int64_t n, std::size_t width);

}  // namespace obr::transfer::dos
