#pragma once
// The recording form and the correction form of an issued document, apart
// from their widgets: what leaving each field does to the book row `odfa`
// and the shared values of the journal part, the form's opening state, and
// the save of a recorded document (its journal rows stored with the book row
// as one unit, then the next document of the run prepared) or of a
// corrected one. The rules of amounts, accounts, numbers and storing are
// recording.h's; this file applies them to the row on the screen.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "invoices/issued/recording.h"
#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::invoices {

enum class IssuedBand { Basic, Reduced, SecondReduced };

const char* issuedBaseField(IssuedBand b);  // castka23, castka5, castkan
const char* issuedVatField(IssuedBand b);   // dandph23, dandph5, dandphn
Decimal issuedBandRate(const SharedValues& v, IssuedBand b);  // Qsazba2, Qsazba1, QsazbaN

// What the recording form keeps for the document being typed, besides its row.
struct IssuedEntry {
  Decimal gross[3];          // the VAT-inclusive amounts of the taxed bands (the last is `qsumdphn`)
  long long partnerDays = 0; // the picked partner's term, forgotten when the number is left
};

// ---- leaving the fields of the recording form -----------------------------------

// The VAT-inclusive amount, the base or the VAT of a band left (band entry of recording.h).
void issuedGrossLeft(Session& s, db::Table& odfa, IssuedEntry& e, IssuedBand b);
void issuedBaseLeft(Session& s, db::Table& odfa, IssuedEntry& e, IssuedBand b);
void issuedVatLeft(db::Table& odfa, IssuedEntry& e, IssuedBand b);
// `Qcelkemz` (the four bases) and `Qcelkemd` (the three VATs); returns their sum.
Decimal issuedRecount(SharedValues& v, const db::Table& odfa);
bool documentHasVat(const db::Table& odfa);

// "Pořadové číslo" left: `Qcisdokl` the number, the variable symbol and
// evidence number of the block (`bloky` on it), the due date after
// `Qsplpocd` days; a partner's term picked earlier is forgotten.
void issuedNumberLeft(SharedValues& v, db::Table& odfa, const db::Table& bloky, IssuedEntry& e);
// The VAT date left (after its range check): the journal date and the issue
// date become it, in an advance block today.
void issuedVatDateLeft(SharedValues& v, db::Table& odfa, bool advanceBlock, Date today);
// Coming into the issue date: with the date check on the journal date takes
// it; the due date is the issue date + the partner's term, else `Qsplpocd`.
void issuedIssueDateEntered(SharedValues& v, db::Table& odfa, const IssuedEntry& e);
// The partner `adresys` stands on was picked: its registration number,
// name as the subject, number, VAT id split into country and id; the
// recording form (`dueFromTerm`) also takes its term for the due date.
void issuedPartnerPicked(SharedValues& v, db::Table& odfa, const db::Table& adresys, IssuedEntry& e, bool dueFromTerm);
// The VAT id left: an empty country code becomes "CZ" outside block "U".
void issuedVatIdLeft(db::Table& odfa);

// The "Doklad" list left on a kind: its default accounts (then the
// block's), the VAT row's debit by the VAT kind, its text "DPH na výstupu",
// and for a kind other than FO and HV the journal number after the highest
// of that kind. `doklady` ends on the kind.
void documentKindChosen(Session& s, db::Table& doklady, const db::Table* bloky, db::Table& denik,
                        std::string_view kind, std::string_view vatKind);
// The VAT kind list left on `kind` (nothing: no kind chosen, the document
// keeps its own); the reverse charge "428" debits the VAT row to "343.10".
void issuedVatKindLeft(SharedValues& v, db::Table& odfa, const std::optional<std::string>& kind, bool recording);

// ---- opening ---------------------------------------------------------------------

struct IssuedOpening {
  std::vector<std::string> kinds;  // the VAT kinds offered
  std::optional<std::size_t> kindAt;  // where the list stands (none: on no kind)
  bool cash = false;            // a cash document (`Qdruhdokl` not beginning with F or O)
  bool advanceBlock = false;    // `bloky.zaloha`
  bool journalHidden = false;   // invoicing only, tax records, or an advance block not posted
  bool rozlisShown = false;     // tax records
  std::string caption;
};

// The recording form's opening on the document `odfa` stands on: the VAT
// kinds (an EU document without a kind gets the first), the VAT date
// cleared where nothing is posted, the journal date, the posting option
// `Qnenulo`, `Qgmd` = `Qmd`, `Qvazkli` blank; `doklady` on the kind.
IssuedOpening openIssuedDocument(Session& s, db::Table& odfa, const db::Table& bloky, db::Table& dphroz2,
                                 db::Table& doklady);

// ---- saving ------------------------------------------------------------------------

struct IssuedSaveResult {
  StoreResult store;
  bool posted = false;             // a base row was written: the allocation may follow
  std::int64_t baseRow = 0;        // the stored base row of the journal
  long long number = 0;            // the document stored
  std::string linkKey;
  // What the journal part had before the save, given back after it.
  std::string kind, md, dal;
};

// "Uložit" of the recording form up to the allocation: `datkh`, the due
// date of a cash document, `kamkh` (`a4` ticked), the stamp, then the
// journal rows of the posting (recording.h journalRows) stored with the
// book row as one unit, the number checked under the book's lock. A failure
// stores nothing and leaves the document and the shared values as they were.
IssuedSaveResult saveIssuedDocument(Session& s, db::Table& odfa, db::Table& denik, const db::Table& bloky, bool a4);

// After the save (and its allocation): the journal part given back (the
// block's receivable as the debit when it has one), `Qporci`, the next
// document of the block and kind appended unsaved, the journal part
// emptied for it. Returns the next number.
long long prepareNextIssued(Session& s, db::Table& odfa, const db::Table& bloky, const IssuedSaveResult& saved,
                            IssuedEntry& e);

// ---- the correction ----------------------------------------------------------------

struct CorrectionTotals {
  Decimal band[3];  // base + VAT of each taxed band
  Decimal exempt, bases, vat, total;
};
CorrectionTotals correctionTotals(const db::Table& odfa);

// A base left in the correction: only while `QPRIDEJ` is true its VAT
// follows from the base; otherwise bases and VAT are taken as typed.
void correctionBaseLeft(Session& s, db::Table& odfa, IssuedBand b);

// The VAT date left in the correction: `datkh` takes it, in every block.
void correctionVatDateLeft(db::Table& odfa);
// The currency list left in the correction: whatever the currency (also
// CZK) its rate on the VAT date, for one unit.
void correctionCurrencyLeft(Session& s, db::Table& odfa, std::string_view currency);

// "Uložit" of the correction: `kamkh` ("A4" when ticked; a reverse-charge
// document never), the stamp, then the book's changes (the document and a
// paired advance) stored; another user's change of the row is overwritten
// only when the user says so. `qdphroz` three blanks after a store.
StoreResult saveCorrection(Session& s, db::Table& odfa, db::Table& denik, bool a4);

// ---- the earlier entry form "au2favvy" -----------------------------------------------
//
// The edition of the recording form kept for the earlier cash-documents
// screen: the same fields and steps as above except where these say.

// Its opener's new issued cash document of block `Qblok`: the journal part
// of kind "HV" (its accounts from `doklady` when the task is "U2"), a new
// unsaved book row numbered after the highest cash document of the block,
// of the centre `Qstre`, dated today, with a fresh link key; `Qnenulo` 2
// for an invoicing-only user, else 1; `Qcisdokl` the number right-aligned in
// six. Returns the number.
long long prepareEarlierCashDocument(Session& s, db::Table& odfa, db::Table& doklady);

// The reverse-charge codes the form offers, in place of the table of codes.
const std::vector<std::string>& earlierReverseChargeCodes();
// What a choice leaves in the document: the first two characters of the trimmed choice ("1 ", "11").
std::string earlierReverseChargeCode(std::string_view choice);
inline const std::string kEarlierCodeRefused = "Není správně zadán kód PDP, nelze uložit.";
// Whether a reverse-charge document (VAT kind `reverseCharge`: "428" issued,
// "368" received) may not be saved with its trimmed code: only 1, 3, 4, 5
// and 13 of the codes offered may (a part of "1345"); an empty code may not
// either.
bool earlierCodeRefused(std::string_view vatKind, std::string_view code,
                        std::string_view reverseCharge = kReverseChargeKind);

// The variable symbol a save gives a document while `Qvars` is empty: the
// number without leading blanks, the last two digits of today's year and,
// with `Qcifakbl` 1, the trimmed block, run together.
std::string earlierVariableSymbol(std::string_view number, Date today, std::string_view block, int qcifakbl);

// Whether the opening shows the journal's VAT row: VAT in the basic or the
// reduced band (the second reduced band alone does not show it).
bool earlierVatRowShown(const db::Table& odfa);

// The opening (also after each save): the recording form's VAT kinds and
// posting fields, but the debit and credit the defaults of the kind ("FO"
// for a kind beginning with "F", else "HV"), the VAT debit `Qgmd` as it is,
// `Qnenulo` 2 for an invoicing-only user and 1 otherwise, and no tax records.
IssuedOpening openEarlierIssuedDocument(Session& s, db::Table& odfa, const db::Table& bloky, db::Table& dphroz2,
                                        db::Table& doklady);

// "Doklad" left on a kind: the four accounts of the kind, the block's
// receivable `pohimp` (where set) as both debits; `Qpracuc` and the journal
// number as the recording form sets them. Nothing else.
void earlierDocumentKindChosen(Session& s, db::Table& doklady, const db::Table& bloky, db::Table& denik,
                               std::string_view kind);

// "Uložit" once the reverse-charge code has passed: the variable symbol
// (while `Qvars` is empty), the book row stamped, and the base and VAT rows
// only when the user is not invoicing only, the block is no advance block
// (or advance invoices are posted) and `Qnenulo` is 1; then the control
// statement's mark too, and the user and time in the last journal row only.
// The book row and its journal rows are stored as one unit, the number
// checked under the book's lock; a failure stores nothing.
struct EarlierSaveResult {
  IssuedSaveResult saved;
  bool closes = false;  // a reverse-charge document: the form closes after it
};
EarlierSaveResult saveEarlierIssuedDocument(Session& s, db::Table& odfa, db::Table& denik, const db::Table& bloky,
                                            bool a4);

}  // namespace obr::invoices
