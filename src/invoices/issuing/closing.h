#pragma once
// "Konec" of the issuing form: storing the document being composed (its
// header `faktury`, its lines from the work table `fsoub` into `faktury2`,
// the totals of its VAT bands into the book row `odfa`) and recording it:
// by the quick posting of its two journal rows (`Qrzapfak`), or by handing
// it over to a recording form; a new issued cash document also goes into
// the cash book `POKLAD` of its block's register (`Qucetpok`).
//
//   std::string q = closingQuestion(cash, newDocument);        // asked by the form
//   ClosingResult r = storeClosing(session, newDocument);      // Yes
//   if (r.ok() && r.handOver == HandOver::Recording) { ... open A17FAV ...; cashEntryAfterRecording(session); }
//   discardClosing(session, newDocument);                      // No
//
// Whatever the closing stores it stores as one unit (the engine's
// multi-table commit): header, lines, book row, journal rows and cash-book
// row are all stored or none is. A failure is shown, this closing's lines,
// journal rows and cash-book row are taken back, and the header and book
// row keep what the user entered, so the form can stay open and try again.
// A new document's number is checked under the book's file lock; the cash
// book's numbers are drawn under its file lock, held until they are stored.
//
// The tables are the session's: `odfa` on the document's book row,
// `faktury`, `faktury2`, `fsoub`, `denik`, `doklady`, `bloky`, `poklad`,
// `bpokl`. The header may arrive uncommitted (the cash documents screen
// appends it without storing it).

#include <string>

#include "invoices/issued/customers.h"
#include "runtime/session.h"

namespace obr::invoices {

inline const std::string kNoHeader =
    "Chyba při zápisu faktury, zrušte případný zápis dokladu a zkuste fakturu vystavit znovu.";
inline const std::string kNoCashRegister = "Při zápisu do pokladny dle bloku, nebyla nalezena přísl. pokladna";

// The question of "Konec": " Chceš zapsat novou fakturu? " and its three siblings.
std::string closingQuestion(bool cash, bool newDocument);

// Which recording form takes the document over after it was stored.
enum class HandOver {
  None,
  Recording,   // A17FAV: a new document of a domestic or EU block, without quick posting
  Foreign,     // A17FAVZ: a new document of a foreign block ("2...")
  Correction,  // AU2FAVO: a correction with amounts, or any correction of a foreign block
};

struct ClosingResult {
  enum class Outcome { Stored, NoHeader, Failed } outcome = Outcome::Failed;
  HandOver handOver = HandOver::None;
  bool posted = false;          // the quick posting's rows were stored
  bool cashEntry = false;       // a cash-book row was stored with the document
  bool cashEntryAfter = false;  // the cash-book row is due once the recording form has closed
  bool fileOnly = false;        // a correction under `QJENSFA`: header and lines only
  std::string message;          // why not, as shown
  bool ok() const { return outcome == Outcome::Stored; }
};

// Whether a correction stores only the invoice file (header and lines),
// leaving the book row and the journal alone: `QJENSFA`, except at `kruv`.
bool correctionStoresFileOnly(const Session& s);

// "Yes". Sets `Qsave`, `Qvazkli`, the recapitulation, the posting defaults
// (`Qdruhdokl`, `Qmd`, `Qdal`, `Qgmd`, `Qgdal`, `Qucel1`) and the values
// the recording forms start from. Without a header: kNoHeader, nothing
// stored. A new document totalling 0 and a correction totalling 0 store
// header and lines only (the correction keeps its former amounts).
ClosingResult storeClosing(Session& s, bool newDocument);

// After the recording form A17FAV closed on a new cash document: its book
// row made current by `Qvazkli` and its cash-book row stored. False when
// nothing was written (no register for the block: kNoCashRegister shown;
// or the store failed, shown).
bool cashEntryAfterRecording(Session& s);

// "No": every pending change of `faktury2`, `faktury`, `denik` and `odfa`
// goes; a new document's book row without amounts is deleted and the
// deletion stored. A correction keeps its row whatever its amounts, and a
// header its caller stored stays as it was stored.
void discardClosing(Session& s, bool newDocument);

}  // namespace obr::invoices
