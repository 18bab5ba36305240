#pragma once
// The firm's own bank accounts (`BUCTY` of the installation root, one row a
// account, owned by the firm whose company id stands in `ico`): the payer
// account of a payment order, the day's order-file number, the banking
// settings' preparation, the private key part kept unreadable, and the
// upgrade `oprbanka` that moves an older firm's own table into the root's.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::payments {

// The payer account of an order row as the current account row gives it.
struct PayerAccount {
  std::string text;      // `qbucet`: `uvpucet`/`uvpbank`, or `ubucet`
  std::string bank;      // `qmcbanka`: the four characters after the slash
  std::string number;    // `qpciuc`: at most ten characters before the slash
  std::string prefix;    // `qppredu`: six characters (blanks without a prefix)
  std::string branch;    // `qpobo`
  std::string bankName;  // `qbanka`
  std::string currency;  // `umena`, trimmed ("" counts as CZK)
};

inline const std::string kNoAccount = "Není číslo účtu nebo kod banky";
inline const std::string kNoAccountTitle = "Chyba nastavení účtu";

// The trimmed `uvpucet`, a slash and the trimmed `uvpbank` when `uvpucet`
// is filled, otherwise the trimmed `ubucet`.
std::string payerAccountText(const db::Table& bucty);
// The payer account of the current row, or nothing when it has no
// four-character bank code after its slash and does not begin like an IBAN
// (or is empty). A printed account with a dash is split at the dash like a
// counter-account: "19-2000145399/0800" gives the prefix "000019" and the
// number "2000145399".
std::optional<PayerAccount> payerAccount(const db::Table& bucty);
// Whether an account's currency `umena` is the crown: blank or "CZK".
bool isCrownAccount(std::string_view umena);

// ---- the day's order-file number -------------------------------------------

struct FileNumber {
  std::string kodpor;   // three characters, right-aligned
  std::string kdatpor;  // ddmmyy
};
// The number the next order file of `today` gets: the first three
// characters of `oddo` when `kdatpor` is another day, else `kodpor` + 1.
FileNumber nextFileNumber(std::string_view oddo, std::string_view kodpor, std::string_view kdatpor, Date today);
// Advances the current account row's number and commits the row at once,
// over other users' changes; the writers of order files call it before
// they write. The number given, or nothing when the row could not be stored.
std::optional<std::string> advanceFileNumber(Session& s, db::Table& bucty);

// ---- the banking settings ---------------------------------------------------

// What the bank-accounts page does before it opens the banking settings of
// the current row: only for mode "I" or "B" (else the message
// "<uvpucet, trimmed> nemá kód I nebo B" is the result and nothing changes), it
// copies `uvpucet` into `ucet` and `uvpbank` into `kodbanky`, presets
// `oddo` "816850" and `kodpob` "180" for banks 0100 and 0600, and commits
// the row over other users' changes. An empty result means the form may
// open.
std::string prepareBankingSettings(Session& s, db::Table& bucty);

// The private part of the bank's key, `klics`, lies in a table that every
// user of the installation may read: it is kept through the installation's
// reversible transform, in the field's width. `key` is the installation's.
std::string hideBankKey(std::string_view plain, std::string_view key);
std::string revealBankKey(std::string_view stored, std::string_view key);
// Sets the current row's `klics` to the typed key (through the transform).
// A key that replaces another also takes the former one from the images of
// the row as it was that the engine keeps beside the table.
void setBankKey(db::Table& bucty, std::string_view plain, std::string_view key);

// ---- upgrade ----------------------------------------------------------------

// Moves the firm's older own BUCTY.DBF (open as "bucty" for exclusive use,
// the firm folder current, `qico` set) into the root's: missing columns
// added, the older banking settings of KBPARIE (in the firm folder, or only
// in `qprpath` when that is set) laid over every row copied, rows of
// accounts the firm already has left out, then the older files erased
// (BUCTY.DBF and KBPARIE.DBF only). The root table is made from the older
// structure when it is missing and written unbuffered. A copied `klics`
// (kept readable by the older releases) is stored through the transform
// with `key`. Every table it touched is closed afterwards. Throws
// db::DbError when a table cannot be opened or changed.
void oprbanka(Session& s, std::string_view key);

}  // namespace obr::payments
