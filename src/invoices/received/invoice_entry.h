#pragma once
// The entry of one received document, apart from its widgets: the VAT of
// each band, the journal amounts, the currency, the partner's data, the due
// dates and the duplicate checks. Everything works on the current, unsaved
// row of `dofa` and the entry's shared values.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::invoices::received {

inline const std::string kReverseChargeKind = "368";
inline const std::string kReverseChargeCredit = "343.20";
inline const std::string kNoReverseChargeChosen = "Není zvolena přenesená daňová povinnost";

enum class Band { Basic, Reduced, SecondReduced };

// What the entry keeps for the document being typed, besides its row.
struct EntryState {
  Decimal total[3];    // the band totals `Qsumdph2`, `Qsumdph1`, `QsumdphN`
  Decimal derivedBase; // the base last computed from a band total
  long long partnerDays = 0;
  bool reverseCharge = false;  // VAT kind 368: the VAT stands in the self-assessed fields
  Decimal shownBases;          // the EU and foreign entry: "Celkem" of the bases as last shown
};

const char* baseField(Band b);
// The VAT field of the band as the kind binds it: `dandph..` or, for 368, `cast..jcd`.
const char* vatField(Band b, bool reverseCharge);
Decimal bandRate(const SharedValues& v, Band b);

// Leaving a band total: the basic band takes any total but 0, the reduced
// ones only a total above 0; VAT from the total, base = total − VAT.
void totalLeft(Session& s, db::Table& dofa, EntryState& e, Band b, Decimal total);
// Leaving a base: unless it is the base just derived from the total, the VAT from the base.
void baseLeft(Session& s, db::Table& dofa, EntryState& e, Band b);
// Leaving a VAT amount: when base + VAT differs from the total, a CZK
// document gets a new total, a foreign-currency one a new base.
void vatLeft(db::Table& dofa, EntryState& e, Band b);
// `Qcelkemz` (the four bases) and `Qcelkemd` (the three VATs as bound); returned as their sum.
Decimal recomputeJournalAmounts(SharedValues& v, const db::Table& dofa, const EntryState& e);

// Leaving the VAT kind: 368 binds the VAT to the self-assessed fields, zeroes
// the charged VAT and credits the VAT row to "343.20"; another kind binds
// the charged VAT, zeroes the self-assessed one (but in the foreign block)
// and credits the VAT row to `Qdal`.
void vatKindLeft(SharedValues& v, db::Table& dofa, EntryState& e, std::string_view kind);

// Leaving the currency: empty or "CZK" gives rate 1; otherwise the rate of
// one unit at the date received (the list's rate divided by its unit).
// Only a currency the rate table `kurz` lists is taken: any other text (an
// amount typed into the wrong field, say) is refused with `refused` and
// leaves `mena` and `kurz` as they were, so that no document carries a
// currency that does not exist. `dated` when the list holds a rate: "ze
// dne" then shows its date `Qdatum`; a listed currency without a rate at
// the date gets the rate 1 and no date.
struct CurrencyOutcome {
  bool dated = false;
  std::string refused;  // the message; empty when the currency was taken
};
CurrencyOutcome currencyLeft(Session& s, db::Table& dofa, std::string_view currency);
// "Měna " + the currency + " není v kurzovním lístku."
std::string currencyNotListed(std::string_view currency);
// Leaving "Částka v měně": the CZK amount, rate × currency amount rounded to
// hundredths, into the exempt base (the basic band total for customers 91
// and 166, returned then for the caller to split).
std::optional<Decimal> currencyAmountLeft(Session& s, db::Table& dofa);

// The partner pick: the partner's constant symbol (else `qkonsym`), due
// days and due date, account, BIC, number, subject and journal text, VAT
// number and country, from the current row of the address book `adresys`.
void partnerPicked(Session& s, db::Table& dofa, const db::Table& adresys, EntryState& e);
// Leaving the number: `Qcisdokl` the number, the due date from the partner's days.
void numberLeft(SharedValues& v, db::Table& dofa, const EntryState& e);
// Leaving the date received: due date by the partner's days, else `Qsplpocd`.
void receivedLeft(SharedValues& v, db::Table& dofa, const EntryState& e);
// Leaving the VAT date: `ZDATUM`, the date received and `datkh` take it.
void vatDateLeft(SharedValues& v, db::Table& dofa);

// The duplicate check of the variable symbol over the committed rows of the
// second, unbuffered view of the book: the question to ask, or nothing.
// Writes `vars`, `doduc` and `evidcislo` of the document either way.
std::optional<std::string> symbolLeft(Session& s, db::Table& dofa, db::Table& view, std::string_view symbol);

// The second duplicate check, on leaving "DIČ": for `lomdar` (91) and 433
// a stored row whose variable symbol has the same numeric value, whatever
// its supplier; otherwise, with account and symbol both filled, a row with
// the same symbol and account (case ignored). The question to ask, or
// nothing; writes `vars` and `doduc` (not `evidcislo`) either way.
std::optional<std::string> vatIdLeft(Session& s, db::Table& dofa, db::Table& view, std::string_view symbol);
// That check with its test chosen: `numeric`, a stored row whose variable
// symbol has the same numeric value (leading zeros and what follows the
// digits ignored), whatever its supplier; otherwise, with account and symbol
// both filled, the same symbol and account (case ignored). Writes `vars` and
// `doduc` either way.
std::optional<std::string> duplicateQuestion(db::Table& dofa, db::Table& view, std::string_view symbol, bool numeric);

// The document's nature, fixed when it was prepared: `zpupla` "U" an
// invoice, "H" a cash document; a row without it goes by the kind (F or D
// an invoice). A journal kind chosen under "Doklad" changes only the kind
// of its journal rows, never whether the document is paid on its date.
bool invoiceDocument(const db::Table& dofa, std::string_view kind);

// Leaving "Středisko:": the centre into `Qstre` and the document's `stredisko`.
void centreLeft(SharedValues& v, db::Table& dofa, std::string_view centre);

// The posting option a document starts with (`Qnenulo`): for an
// invoicing-only user (`Qjenfak`) and under tax records (`QTYPUCE` "DE")
// 1 for a kind beginning with H, else 2 (the book only); otherwise 1.
void startPostingOption(SharedValues& v);

// What the entry shows of its journal section, by the option, the amounts
// and the firm's settings.
struct JournalSection {
  bool shown = true;    // date, kind, number, text, amount, MD, DAL
  bool vatRow = false;  // the VAT row's text, amount, MD and DAL
  bool accrual = false; // "Rozlišení"
  bool job = false;     // "Zakázka:"
};
// The section is hidden for an invoice kept in the book only (`Qnenulo` 2)
// and under tax records; its VAT row is shown when a VAT amount (as the kind
// binds them) is not 0, but not for a cash document under tax records.
JournalSection journalSection(const SharedValues& v, const db::Table& dofa, const EntryState& e);

// The highest numeric journal number of a kind in a block, plus one, over
// the whole journal (the journal keeps its place).
std::string nextJournalNumber(db::Table& denik, std::string_view kind, std::string_view block);

// Leaving "Doklad" on `kind`: `Qucel1` "DPH na vstupu"; the accounts of the
// kind in `doklady`, then the block's (`Qblok` in `bloky`); the VAT row
// credited to "343.20" for the reverse charge, else to the base row's
// credit; `Qdruhdokl` the kind as `doklady` stores it. FD and HP keep the
// document's number as the journal number; any other kind gets the next
// journal number of the kind in the block, which the save draws again under
// the journal's lock.
void journalKindLeft(Session& s, const db::Table& dofa, db::Table& doklady, db::Table& bloky, db::Table& denik,
                     const EntryState& e, std::string_view kind);

}  // namespace obr::invoices::received
