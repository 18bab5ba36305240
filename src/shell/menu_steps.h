#pragma once
// What the commands of the main menu do before they open a screen of
// another subsystem and after it has closed: the shared values
// they set, the filters they remove, the tables and cursors they prepare.
// The screens themselves, and the opening of the firm's tables, are the
// menu's (shell/screens/main_menu.h).

#include <string>
#include <vector>

#include "payments/payables.h"
#include "runtime/db/structure.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::shell {

inline const std::string kCounting = " Počítám... ";
inline const std::string kRestoreAddressBook = "Chceš obnovit i adresář ?";
// The login that sees the entries meant for the maker's staff.
inline constexpr std::string_view kMasterLogin = "MISTR";

// The number of a customer constant ("vorn" 99); 0 for a name that is none.
int customerConstant(std::string_view name);

// ---- what the menu offers ----------------------------------------------------

// The journal, unless the installation does invoicing only (`Qjenfak`).
bool journalOffered(const Session& s);
// The cash-flow forecast of the bank commands, likewise.
bool cashFlowOffered(const Session& s);
// A cash-only installation (`qjenpok`) is offered the cash commands only.
bool cashOnly(const Session& s);
// Cancelling of old invoices: only for the customer `zitar` and the login MISTR.
bool oldInvoicesOffered(const Session& s);
// The data checks open their menus only when `Qdphkpgm` is on.
bool dataChecksOn(const Session& s);
// The consolidation runs for the maker's own installation only, and only
// when the open firm is the centre of its group (`qcentr` of its row of the
// firm list).
bool consolidationWanted(Session& s);

// ---- before and after ----------------------------------------------------------

// Removes the record filters of the invoice books `dofa` and `odfa` where open.
void clearInvoiceFilters(Session& s);
// The journal from the menu is the journal for work: `Qpracden` true.
void prepareJournal(Session& s);
// The outputs menu: invoice filters removed, `Qpracden` false.
void prepareOutputs(Session& s);
// The invoice register: `Qblok` "1", `Qvybvse` 1.
void prepareInvoiceRegister(Session& s);
// Cash documents: `qblok` "1".
void prepareCashDocuments(Session& s);
// Bank statements: the document number, block, account, symbol, text,
// centre, amount and number conditions emptied, `qdrblok` and `qvybvse` 4.
void prepareStatements(Session& s);
// The selection values of the payment orders (set before the payables
// screen opens and again after it has closed).
void presetPaymentOrders(Session& s);

// The ageing of the unpaid received invoices, which the payables screen
// and its search compute the same way.
using payments::PayablesAgeing;
using payments::payablesAgeing;

// Before the payables screen: the preset values, `dofa` restricted to the
// invoices neither paid nor wholly in payment orders, its ageing as of
// `datdo` in the shared values, `dofa` on its first row and the payment
// orders `VPRIKAZ` selected.
void preparePayables(Session& s);

// The day rows of the cash-flow forecast, cursor CASHFL.
const std::vector<db::FieldDef>& cashFlowFields();
// Before the forecast: an empty CASHFL, the standing payments CASHSP of the
// firm folder made when missing and opened afresh with buffering, CASHFL
// selected.
void prepareCashFlow(Session& s);

// Before the asset register: the assets `EZAKPRO` selected and `qdatum`
// the depreciation date of its current row.
void prepareAssets(Session& s);

// Before the year transfer: the firm list opened a second time as USER1,
// `ODKUD` blank; after it, USER1 and the previous year's list OLDUSER closed.
void prepareYearTransfer(Session& s);
void finishYearTransfer(Session& s);

// After a restore: puts the address book back from the copy ADREZAL that
// the backup left in the firm folder, all its rows replacing the
// installation's address book ADRETE. False, changing nothing, when the
// folder holds no such copy. Throws db::DbError when the address book
// cannot be had for exclusive use.
bool restoreAddressBook(Session& s);

}  // namespace obr::shell
