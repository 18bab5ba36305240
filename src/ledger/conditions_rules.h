#pragma once
// What the invoice book's conditions form does to the shared values, apart
// from its controls: opening, leaving the lists, the partner choice and
// "Návrat". The form itself only shows the controls and calls these.

#include <optional>
#include <string>
#include <string_view>

#include "ledger/book_conditions.h"
#include "runtime/db/table.h"

namespace obr::ledger {

// Which controls the form shows.
struct ConditionsLayout {
  bool unrealised = false;   // "Nerealizované": only when advance and final invoices are tracked
  bool withoutOrders = false;  // "Nezapl. bez PÚ": the received book only
  bool job = false;          // "Zakázka": the issued book of customer 3
  bool asAt = false;         // "K datumu": with `qfandoda`
  int centreRows = 37;
  bool english = false;
};
inline constexpr int kCustomerKruv = 368;  // its centre list drops down 20 rows
ConditionsLayout conditionsLayout(const SharedValues& v, Book book, int qmain);

// Opening: no centre rule yet, `Qdatum` today when the as-at date is shown.
void conditionsOpened(SharedValues& v, Date today);

// The caption "PODMÍNKY VÝBĚRU  -  " + firm + year, or its English one.
std::string conditionsCaption(const SharedValues& v);
// A caption of the form in the user's language (Czech text in, Czech out
// unless `qmutace` is "E" and the text has an English one).
std::string conditionsText(const SharedValues& v, std::string_view czech);

// The partner-name field: clearing it removes the partner condition.
void partnerNameLeft(SharedValues& v, std::string_view shownName);
// The picker left `Qodb`; the name of that partner and its mail address as the
// print dialog's recipient (`print::kMailRecipient`), or
// both empty when it is not found.
// The partner-codes edition takes no mail address (`Kept` leaves it alone).
enum class MailAddress { Taken, Kept };
void partnerChosen(SharedValues& v, db::Table& adresys, MailAddress mail = MailAddress::Taken);

// The centre list: its row's code, the text shown and the one-character rule.
void centreLeft(SharedValues& v, std::string_view rowCode, std::string_view shownText);

// "Označení měny" left with this text: a code becomes `Qmena`, an emptied
// field clears it.
void currencyLeft(SharedValues& v, std::string_view shownText);
// "Druh DPH" left: `chosen` is the code of a row the user chose (empty for
// the "any" row); merely passing through chooses nothing and keeps the value.
void vatKindLeft(SharedValues& v, const std::optional<std::string>& chosen);

// "OK" and "Návrat" ("Návrat" also takes `datdo` from the received book
// whichever book is shown).
void conditionsAccepted(SharedValues& v);
// A range of dates `datod`..`datdo` that ends before it starts selects no
// invoice: "OK" refuses it with this message and the form stays open.
inline const std::string kStartAfterEnd = "Datum od nesmí být pozdější než datum do.";
bool startAfterEnd(const SharedValues& v);
void conditionsReturned(SharedValues& v, db::Table& dofa);
// The invoice register's issued page before its loop over the partner-codes
// edition, and before each of its passes.
void presetPartnerCodesSearch(SharedValues& v, Date today);
void presetPartnerCodesPass(SharedValues& v);

// The latest `datvy` of the book, every row whatever its view; empty for an empty book.
Date latestIssueDate(db::Table& book);

}  // namespace obr::ledger
