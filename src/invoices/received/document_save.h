#pragma once
// The save of a received document ("Uložit" of the entry): its journal rows
// (one base row, one VAT row), the allocation of the base over a clearing
// account, an asset card, the payment of a cash document in the cash book,
// the document itself, and the next document on the same screen.
//
// Everything the save writes is stored as one unit by the multi-table
// commit, while the book's file lock is held: the document's number is
// checked there (a proposed number another user stored meanwhile, or one
// the block holds, gives way to the next by the numbering rule; a number
// the user typed stays), and so are the journal number of kinds other than
// FD and HP, the cash-book numbers and the asset card's `evcis`. A failed
// store stores nothing, takes back the rows it added and leaves the
// document pending for another try.

#include <functional>
#include <optional>
#include <string>

#include "invoices/received/invoice_entry.h"
#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::invoices::received {

inline const std::string kAllocateQuestion = "Chceš rozúčtovat ?";
inline const std::string kAssetQuestion = "Chceš zapsat do evidence DHM ?";
inline const std::string kCashQuestion = "Chceš zapsat zaplacení do pokladny ?";
inline const std::string kNotSaved = "Doklad nebyl uložen, nic z něj nebylo zapsáno. Doklad zůstává na obrazovce.";
inline const std::string kBookLockedForSave =
    "Kniha přijatých faktur je zamčena jiným uživatelem, doklad nelze uložit. Zkuste to znovu.";

// One line of an allocation, as the allocation dialog returns it.
struct AllocationLine {
  Decimal amount;
  std::string debit, credit, centre, text, kind, number, job;
};

// What the save asks on its way; each empty function answers No (or, for
// the popup, opens nothing).
struct SaveDialogs {
  std::function<void()> reverseChargeDetails;  // the popup `pdp` on the document
  std::function<bool(const std::string&)> ask;   // a yes/no question, No preselected
  // The allocation dialog for the next line, proposed with the remainder;
  // nothing when the user cancels it.
  std::function<std::optional<AllocationLine>(const AllocationLine& proposed)> allocationLine;
  bool assetCardScreen = false;  // the asset card can be opened: its question comes
};

struct SaveInput {
  EntryState entry;
  bool b2 = false;             // " do KH nad limit 10000.- (B2)"
  long long proposedNumber = 0;  // the number proposed for the document (0: none proposed)
  db::Predicate admitted;        // the register's filter, for numbering by the highest number
  // The EU save at `ivb` in the earlier edition: the base and VAT rows carry
  // the supplier's group-reporting codes (`are9`, `co16`, `pgc28` of its
  // partner row) and the accounts' (`Qdc8`, `Qdc8dal`).
  bool reportingCodes = false;
  // The earlier entries number the next cash document as an invoice is
  // numbered (by `Qprcifak`), over the block's cash documents.
  bool cashByNumbering = false;
  // The earlier foreign entry keeps the amount in the currency whatever the
  // currency is (the EU save clears it for crowns and for no currency).
  bool keepCurrencyAmount = false;
};

struct SaveResult {
  bool ok = false;
  long long number = 0;        // as stored
  std::string linkKey;
  std::string renumbered;      // the message when the proposed number gave way
  int journalRows = 0;
  bool assetCard = false;      // an asset card was added (its screen opens on `ezakpro`)
  bool cashRow = false;
  int splitLines = 0;          // split rows stored after the document (EU and foreign save)
  long long nextNumber = 0;    // of the next document, appended and pending
};

// Whether an account is a long-term asset account (classes 01 and 02).
bool assetAccount(std::string_view account);

// The save of the current document of `dofa` as the entry left it (the shared
// values of the journal section: `Qdruhdokl`, `Qcisdokl`, `ZDATUM`, `Qucel`,
// `Qucel1`, `Qcelkemz`, `Qcelkemd`, `Qmd`, `Qdal`, `Qgmd`, `Qgdal`,
// `Qpracuc`, `Qblok`, `Qnenulo`, ...). On success the next document is
// appended (pending) and current.
SaveResult saveDocument(Session& s, db::Table& dofa, const SaveInput& in, const SaveDialogs& dialogs);

// ---- the save of an EU or foreign received document --------------------------
//
// The document's VAT is self-assessed: its journal rows are the base row
// (`Qmd`/`Qdal`, `Qcelkemz`) and, when `Qcelkemd` is not 0, one VAT row
// (`Qgmd`/`Qgdal`), both dated with the document's VAT date `datum` (the
// journal date shown on the screen dates none). They are written unless the
// document is kept in the book only (`Qnenulo` 2, `Qjenfak`, an advance
// block without `QFAZDODE`). The document, its journal rows and, for a cash
// document paid in the cash book, its cash-book row are stored as one unit
// under the book's lock, the number checked there as the domestic save
// checks it. Then the split ("Chceš rozúčtovat ?", asked also when no
// journal rows were written) moves parts of the base from its debit to
// the accounts chosen, each part stored as it is entered; the base row keeps
// the whole amount. A debit (the last split's) on an asset account asks for
// an asset card, stored on its own for its screen. The next document of the
// block is then appended: VAT kind `nextVatKind`, the currency of the rate
// list's current row, the rate 0 until a currency is chosen.

inline const std::string kImportAssetQuestion = "Chceš zapsat do evidence DIM ?";
inline const std::string kAssetCardNotSaved = "Karta majetku nebyla uložena, doklad a jeho zápisy v deníku zůstaly.";

struct ImportSaveDialogs {
  std::function<bool(const std::string&)> ask;  // a yes/no question (the caller picks the preselected answer)
  // Opens the allocation line form on the journal's pending line (journal/allocation.h).
  std::function<void()> allocationLine;
  bool assetCardScreen = false;  // the asset card can be opened: its question comes
};

SaveResult saveImportDocument(Session& s, db::Table& dofa, const SaveInput& in, const ImportSaveDialogs& dialogs,
                              const std::string& nextVatKind);
// The group-reporting codes of `reportingCodes` on the journal's current row.
void markReportingCodes(Session& s, const db::Table& dofa, db::Table& denik);

// "Konec" answered Yes: the bare document row stored, its number checked
// under the lock as a save checks it; no journal rows, no next document.
SaveResult storeBareDocument(Session& s, db::Table& dofa, const SaveInput& in);

}  // namespace obr::invoices::received
