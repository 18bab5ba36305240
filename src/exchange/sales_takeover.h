#pragma once
// The takeover of issued invoices from the sales task of the same
// installation (one customer's): the firm's issued book `odfa` is made to
// follow the sales task's table `s1/odfa.dbf` under the installation root.
// Invoices both have (the first book row of a variable symbol) are
// overwritten but for their reminder dates, new ones are appended, paid
// invoices of kind "@" leave the sales table, and the book's invoices whose
// variable symbol the sales table no longer holds are deleted whatever the
// answer to the question, so the book follows the sales table. Rows are
// written one by one as they are changed, as the sales task writes its own.
//
//   TakeoverResult r = takeOverSalesInvoices(session);
//
// The branch takeover copies the invoices of partners from 20000 up out of a
// branch's sales table, matched by link key, and deletes nothing.

#include <filesystem>
#include <string>

#include "runtime/session.h"

namespace obr::exchange {

inline const std::string kTakeoverLoading = "Čekej prosím, načítám soubor OdFA  ....";
inline const std::string kTakeoverQuestion = "Chceš převádět vystavené faktury z odbytu ?";
inline const std::string kTakeoverAdded = "Přidáno do odfa z odbytu ";
inline const std::string kBranchQuestion = "Chceš převádět vystavené faktury na pobočku ?";
inline const std::string kBranchAdded = "Přidáno do odfa z pobočky ";
// The installation setting naming the branch folder, and its default.
inline const std::string kBranchFolderValue = "QPOBOCKA";
inline const std::string kDefaultBranchFolder = "POBOCKA";

struct TakeoverResult {
  bool done = false;
  int appended = 0, overwritten = 0;
  int removedFromSales = 0;  // paid invoices of kind "@"
  int deleted = 0;           // book rows the sales table no longer holds
  std::string message;       // why it stopped
};

// `odfa.dbf` in the folder `s1` of the installation root.
std::filesystem::path salesTable(const Session& s);
// `odfa.dbf` in the branch folder (the setting `QPOBOCKA`, on the drive of
// the installation root), the year (the four characters of the root's path
// from its first "20") and `s1`.
std::filesystem::path branchSalesTable(const Session& s);

TakeoverResult takeOverSalesInvoices(Session& s);
TakeoverResult takeOverBranchInvoices(Session& s);

}  // namespace obr::exchange
