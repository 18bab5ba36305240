#pragma once
// Recording an issued document (an invoice "FO  " or an issued cash
// document "HV  ") in the issued-invoice book `odfa` and its postings in the
// journal `denik`: the amounts of the VAT bands as they are entered, the
// default accounts, the VAT kinds offered, the journal rows of a save, the
// next number of a series, the pairing with an advance invoice, and the
// store of the book row with its journal rows as one unit.
//
//   Accounts a = defaultAccounts(doklady, "FO  ", &bloky);
//   std::vector<JournalRow> rows = journalRows(posting);   // what a save writes
//   StoreResult r = storeDocument(session, odfa, denik, rows, NumberCheck::Yes);
//
// The number of a document is checked under the book's file lock against
// the other stored documents of its block and kind (invoices and cash
// documents apart) in the same lock that stores it, so two users saving one
// number at once store it once.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::invoices {

// ---- the amounts of a band -------------------------------------------------

// One VAT band of the entry: the VAT-inclusive amount the user may type
// (`gross`), the base and the VAT.
struct BandEntry {
  Decimal gross, base, vat;
};

// Leaving a band's fields. `basic` is the basic band, whose VAT-inclusive
// amount may be negative and whose base and VAT close small differences to
// it; the reduced bands take a positive VAT-inclusive amount only.
void grossLeft(BandEntry& b, bool basic, Decimal rate, Decimal qzaokc = 2);
void baseLeft(BandEntry& b, bool basic, Decimal rate, Decimal qzaokc = 2);
void vatLeft(BandEntry& b, bool basic);

// ---- accounts and VAT kinds --------------------------------------------------

struct Accounts {
  std::string md, dal, gmd, gdal;  // base row, VAT row
  std::string clearing = "395.00";
};

// From the `doklady` row of the kind (trimmed codes compared; `pmd`, `pdal`,
// `pmddph`, `pdaldph`, the clearing account `pucprac` or "395.00"), then the
// block's accounts where they are set: receivable `pohimp`, revenue
// `vynimp`, output VAT `dpvimp`. `bloky` stands on the document's block.
// The tables keep their rows.
Accounts defaultAccounts(db::Table& doklady, std::string_view kind, const db::Table* bloky);

inline const std::string kReverseChargeDebit = "343.10";
inline constexpr std::string_view kReverseChargeKind = "428";
// The VAT row's debit: "343.10" for the reverse charge (kind "428"), else the base row's debit.
std::string vatDebit(const Accounts& a, std::string_view vatKind);

// Saving a reverse-charge document ("428") opens the dialog `pdp` for the
// commodity codes that need its extent: a trimmed code that occurs within
// "135" ("1", "3", "5", "13"; not "4", "1a", "11", nor an empty code).
bool opensReverseChargeDialog(std::string_view vatKind, std::string_view code);
inline const std::string kNoReverseCharge = "Není zvolena přenesená daňová povinnost";
// Leaving the commodity code list: the message when the kind is no reverse charge.
std::optional<std::string> reverseChargeCodeRefused(std::string_view vatKind);

// The VAT kinds offered for a document of the block: the EU output kinds
// (`ev`) in block "U" (for `ivb`, 14: block "Y"); for `fesk` (98) "530",
// "540", blank, "410" and "411" (a correction without "411"); otherwise the
// domestic output kinds (`tv`); trimmed codes in the table's order.
std::vector<std::string> vatKinds(db::Table& dphroz2, std::string_view block, int qmain, bool correction);
// Whether the block holds EU documents for the installation.
bool euBlock(std::string_view block, int qmain);

// The variable symbol (and evidence number) of a number in a block:
// trimmed `vblok` + trimmed `vrok` + the number in six digits.
std::string variableSymbol(std::string_view vblok, std::string_view vrok, long long number);

// ---- currency -------------------------------------------------------------------

// Leaving the currency list: "CZK" (also for no currency) at 1, any other
// currency at its rate for one unit on the date (runtime/rates.h
// rateForOneUnit, which also sets `qdatum`), so a currency listed per 100
// converts at a hundredth.
struct CurrencyRate {
  std::string currency;
  Decimal rate = 1;
  bool dated = false;  // "ze dne" with `qdatum` is shown
};
CurrencyRate currencyChosen(Session& s, std::string_view currency, Date date);
// The exempt base of an amount in the currency: amount × the rate for one unit, to hundredths.
Decimal baseFromCurrency(Decimal amount, Decimal rateForOneUnit);

// ---- the journal rows of a save ----------------------------------------------

struct Posting {
  bool cash = false;           // a cash document ("HV  "), not an invoice
  std::string kind = "FO  ";   // `Qdruhdokl`
  std::string number;          // `Qcisdokl`
  Date date;                   // the journal date
  std::string text;            // `Qucel`
  std::string vatText = "DPH na výstupu";  // `Qucel1`
  Accounts accounts;
  Decimal bases, vat;          // `Qcelkemz`, `Qcelkemd`
  std::string centre, block, vars, vazkli, job;
  std::string derozlis;        // the credit of a payment under tax records
  int option = 1;              // `Qnenulo`: 1 book and journal, 2 book only
  bool taxRecords = false;     // `qtypuce` "DE"
  bool advanceBlock = false;   // `bloky.zaloha`
  bool postAdvances = false;   // `QFAZDODE`
  bool jobs = false;           // `QZAKAZKY`
  int qmain = 0;
};

// The posting option a document starts with: for an invoicing-only user
// and under tax records 1 for a cash document and 2 for an invoice, else 1.
int defaultOption(bool invoicingOnly, bool taxRecords, bool cash);
// Whether the document is posted at all (an advance block while advance
// invoices are not posted keeps no VAT date and no posting).
bool posted(const Posting& p);

struct JournalRow {
  Date datum;
  std::string druhdok, cisdokl, popis, md, dal, stredisko, blok, vars, vazkli, ciszak;
  Decimal castka;
  bool operator==(const JournalRow&) const = default;
};

// What a save writes: the base row and, with VAT, one VAT row for all the
// bands; under tax records the credit is `derozlis`; a document not posted
// gets only the payment row of a cash document under tax records.
std::vector<JournalRow> journalRows(const Posting& p);

// Appends the rows to the journal, unsaved, stamped with the login and now
// (with `lastStampedOnly` only the last row, as the earlier entry form does).
void appendJournalRows(Session& s, db::Table& denik, const std::vector<JournalRow>& rows, bool lastStampedOnly = false);

// ---- numbers -------------------------------------------------------------------

// The next number of the block's invoices (or cash documents): with
// `Qprcifak` 1 the number of the last such row in entry order, otherwise the
// highest number of such rows with a VAT date; plus one. The book's filter
// is set aside for the search; its filter, order and row are put back.
long long nextNumber(db::Table& odfa, std::string_view block, bool cash, int qprcifak);

// Whether another stored row of the book (not `ownRecno`) has the number in
// the block among the documents of its kind.
bool numberTaken(db::Table& odfa, std::string_view block, bool cash, long long number, std::int64_t ownRecno);

inline const std::string kNumberTakenStart = "Číslo dokladu ";
std::string numberTakenMessage(long long number, std::string_view block);

// The next document of the run after a save, appended and left unsaved:
// the next number of the block and kind, the centre, today's dates (a cash
// document also paid today and due today, an invoice due after `days`),
// and a fresh link key of the block and number. Returns its number.
struct NextDocument {
  std::string block, centre;
  bool cash = false;
  int qprcifak = 0;
  int days = 0;  // `Qsplpocd`
};
long long prepareNextDocument(Session& s, db::Table& odfa, const NextDocument& next);

// Leaving the recording form ("Konec", "Storno"): every unsaved change of
// the book goes, so a prepared row never stored disappears; no stored
// document is deleted, whatever its amounts. True when a prepared row went.
bool leaveUnsaved(db::Table& odfa);

// ---- advance pairing ---------------------------------------------------------------

struct AdvancePairing {
  enum class Outcome { Missing, AlreadyFinal, Paired } outcome = Outcome::Missing;
  std::string message;
  bool emptyDebits = false;  // the advance has no payment date: the debits are entered again
};

// Leaving "Záloha poř.číslo" of the document on which `odfa` stands: the
// advance `number` in the linked advance block `spojblok`. A free advance
// (also a paired one when `pairAgain`, as the correction does) gets this
// document's number in `porcifa` and gives it its subject, partner and
// payment date; a paired one is refused unless `pairAgain`. The book's
// filter and row are put back; nothing is stored.
AdvancePairing pairAdvance(db::Table& odfa, std::string_view spojblok, long long number, bool pairAgain);

// ---- storing -------------------------------------------------------------------------

enum class NumberCheck { No, Yes };

struct StoreResult {
  enum class Outcome { Stored, NumberTaken, Locked, Failed } outcome = Outcome::Failed;
  std::string message;
  bool ok() const { return outcome == Outcome::Stored; }
};

inline const std::string kBookLocked = "Kniha vydaných dokladů je právě používána, zkuste uložit znovu";
inline const std::string kNotStored = "Doklad nebyl uložen, zápis do knihy a deníku byl vrácen";
inline const std::string kConflictTitle = " Stejná data opravuje ještě někdo jiný ";
inline const std::string kOverwriteQuestion = "Mám jeho opravu přepsat ?";

// Stores the current book row with the journal rows appended for it (the
// pending rows of `denik`) as one unit under the book's file lock, after
// checking its number when asked. A row another user changed meanwhile is
// overwritten only when the user says so ("Mám jeho opravu přepsat ?").
// When anything cannot be stored nothing is: the failure is shown, the
// journal rows this save appended are taken back and the book row keeps
// its entries pending.
StoreResult storeDocument(Session& s, db::Table& odfa, db::Table& denik, NumberCheck check);

// The same for a document kept in more tables: every pending row of the
// book and of `together` is stored as one unit, or none is. When it cannot
// be, the tables of `takenBack` lose this save's pending rows (the others,
// the book among them, keep their entries for another try).
StoreResult storeDocument(Session& s, db::Table& odfa, const std::vector<db::Table*>& together,
                          const std::vector<db::Table*>& takenBack, NumberCheck check);

}  // namespace obr::invoices
