#pragma once
// Foreign received invoices (block "2", suppliers outside the EU): the new
// invoice of the register's foreign tab, the amount of its correction, the
// revaluation of unpaid invoices at an entered rate, and the ties between
// invoices and the customs-declaration records kept beside them in `dofa`
// (rows whose `jcdozn` is "JCD").

#include <optional>
#include <string>
#include <string_view>

#include "invoices/received/new_invoice.h"
#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::invoices::received {

inline const std::string kForeignVatKind = "340";
inline const std::string kNoForeignBlock = "Není nastaven blok zahraničních faktur";
inline const std::string kCustomsMark = "JCD";

// Whether a block is a foreign one (its code begins with "2").
bool foreignBlock(std::string_view block);
// Whether a row of the book is a customs-declaration record (`jcdozn` beginning with "JCD").
bool customsRecord(const db::Row& r);
bool customsRecord(const db::Table& dofa);

// The accounts of a document kind in `doklady` (`pmd`, `pdal`, `pmddph`,
// `pdaldph`, `pucprac`), the kind compared trimmed and upper-cased; nothing
// when the kind is not there.
struct KindAccounts {
  std::string debit, credit, vatDebit, vatCredit, clearing;
};
std::optional<KindAccounts> accountsOfKind(db::Table& doklady, std::string_view kind);
// Whether the document kind `Qdruhdokl` is an invoice's (beginning with "F"
// or "D"); any other is a received cash document's.
bool invoiceKindChosen(const SharedValues& v);
// The base row's accounts of the foreign entry and correction: `Qmd`,
// `Qdal`, `Qmddph`, `Qdaldph` from the kind "DZ  " for an invoice
// (`Qdruhdokl` beginning with "F" or "D"), from "HP  " otherwise.
void takeForeignBaseAccounts(Session& s);

// The number of a new foreign invoice of the block: the highest among the
// block's invoices with a VAT date that are not cash documents nor customs
// records and that `admitted` (the register's filter) lets through, plus
// one, in either numbering mode. The book keeps its place.
long long nextForeignNumber(db::Table& dofa, std::string_view block, const db::Predicate& admitted);

// "Přidat" of the foreign tab: `QPRIDEJ`, `Qdruhdokl` "DZ  ", `Qucel1`, the
// accounts of the document kind "DZ  " (the block's do not apply), the
// number, and a pending row of block "2" dated and received today, due
// after `Qsplpocd` days, `zpupla` "U", the VAT kind "340", a new link key
// and no control-statement date; `Qcisdokl` the number.
NewInvoice appendForeignInvoice(Session& s, db::Table& dofa, const db::Predicate& admitted);

// The earlier edition's "Přidat " and "Oprava " of the foreign tab, which
// open the earlier foreign entry: both act only while the tab's block
// `Qblok` is "2", otherwise they change nothing and the caller tells
// kNoEarlierForeignBlock.
inline const std::string kNoEarlierForeignBlock = " Není nastaven blok 2 - zahraničí";
inline const std::string kEarlierForeignVatText = "DPH zahraničí";
bool earlierForeignBlock(const SharedValues& v);
// "Přidat ": `qpridej`, the VAT kinds `dphroz2` on "340", the rates `kurz`
// on the first currency beginning with "USD", `Qpracuc`, `Qmd`, `Qdal` of
// the kind "DZ", the VAT row from the block's input VAT `dpnimp` to its
// output VAT `dpvimp`, `Qdruhdokl` "DZ", `Qucel1` "DPH zahraničí"; the
// number by `Qprcifak` among the block's invoices (customs records apart;
// `admitted` is the register's filter); a pending row with it, the block,
// centre `Qstre`, dated and received today, due after `Qsplpocd` days,
// `zpupla` "U", a new link key, the currency of that rate row and the VAT
// kind "340"; `Qcisdokl` the number right-aligned in 6 characters.
// Nothing outside block "2".
std::optional<NewInvoice> appendEarlierForeignInvoice(Session& s, db::Table& dofa, const db::Predicate& admitted);
// "Oprava " on the current invoice: `qpridej` false, `Qdruhdokl` "DZ",
// `Qdphroz` the invoice's VAT kind; false (nothing set) outside block "2".
bool prepareEarlierForeignEdit(Session& s, const db::Table& dofa);
// The register's filter without the customs records, over which the
// earlier foreign entry numbers its invoices.
db::Predicate foreignInvoicesOnly(db::Predicate admitted);

// The journal key of the foreign tab's "Deník": a customs record's
// `jcdvazkli` when it has one, otherwise the row's own `vazkli`.
std::string journalKeyOf(const db::Table& dofa);

// ---- the correction's amount -----------------------------------------------------------------

// "Celkem Kč" of the correction: the four bases together (an invoice of the
// entry keeps its crowns in the band bases, one of the correction in `castka`).
Decimal correctionTotal(const db::Table& dofa);
// A new amount in crowns: the first base that is not 0 (`castka`,
// `castka23`, `castka5`, `castkan`) changes by the difference, so the
// invoice's crowns are the new amount; with every base 0 `castka` takes it.
void setCorrectionTotal(db::Table& dofa, const Decimal& total);
// Clicking into the correction's "Variabilní symbol" with the account and
// the symbol filled in: a stored row (the corrected invoice among them,
// read through the unfiltered `view`) whose `vars` is the symbol, upper
// case, and whose `doduc` is empty or begins the typed account; the
// question to ask, or nothing.
std::optional<std::string> correctionSymbolQuestion(const db::Table& dofa, db::Table& view);
// The customs-declaration number the correction stores: 0 blanks `jcdozn`,
// another number is its text; a customs record itself keeps "JCD".
// `jcdvazkli` is not changed.
void storeDeclarationNumber(db::Table& dofa, long long number);
// The declaration number of an invoice as the correction shows it (0 when blank or not a number).
long long declarationNumberOf(const db::Table& dofa);

// ---- revaluation -------------------------------------------------------------------------------

inline const std::string kRevaluationNoCurrency = "Není zvolena měna, přepočet nelze provést";
inline const std::string kRevaluationNoRate = "Kurz musí být větší než 0, přepočet nelze provést";
inline constexpr int kRevaluationRight = 3;

struct Revaluation {
  Date from, to;         // received date `datvy`
  std::string currency;  // `mena` beginning with it (trimmed, upper case)
  Decimal rate;          // for one unit of the currency
  std::string block;     // "1..." every block but the foreign ones, else the blocks beginning with it
};

struct RevaluationResult {
  int changed = 0;
  Decimal formerUnpaid, newUnpaid, difference;
  std::string message;  // what the user is told at the end
};

// Why a revaluation cannot run (no currency chosen, a rate not above 0), or nothing.
std::optional<std::string> revaluationRefusal(const Revaluation& r);

// Whether a row of the book is one the revaluation works on: received in
// the period, of the block and currency, unpaid, with an amount in the currency.
bool revalued(const db::Row& r, const Revaluation& in);

// Revalues the unpaid invoices of the table selected in the session (the
// received or the issued book): each row whose total at the rate differs
// from its total in crowns gets the new total into its first base that is
// not 0 (a VAT base less the band's VAT, which stays), the paid amount at
// the rate in `jizuhr`, the rate in `kurz`, and is committed at once; a row
// that cannot be committed is reported and the rest go on. The table keeps
// its filter, order and row. Nothing changes when revaluationRefusal
// refuses; the message is then the refusal.
RevaluationResult revalue(Session& s, db::Table& book, const Revaluation& in);

// ---- customs-declaration links -----------------------------------------------------------------

// The customs records tied to the invoice with link key `invoiceKey`.
db::Predicate declarationsOfInvoice(const db::Structure& book, std::string invoiceKey);
// The foreign invoices (not customs records) tied to the customs record
// `declarationKey`, or in assignment mode those tied to none.
db::Predicate invoicesOfDeclaration(const db::Structure& book, bool assignment, std::string declarationKey);
// Ties the current invoice to a customs record: `jcdozn` its number (text,
// at most 8 characters), `jcdvazkli` its link key. Not committed.
void tieToDeclaration(db::Table& dofa, long long declarationNumber, std::string_view declarationKey);

}  // namespace obr::invoices::received
