#pragma once
// Taking received invoices and standalone payment templates into the
// payment order `VPRIKAZ`, one row a payment.
//
// A preparer loads the item values of one source into the shared values
// (`qnazev`, `qcastka`, `qvars`, `qkons`, `qspec`, `qdoduc`, `qswift`,
// `qporci`, `qaktivp` 1 invoice / 2 template, `qgorec`); the item dialog
// shows them; a row writer checks the payer account (the current `BUCTY`
// row), the symbols, the currency and the counter-account, asks before
// repeating a payment the archive `VPRIKARC` holds, and stores the order
// row together with its source's mark (the invoice's `pu` / `castkapcu`, or
// the template's `rezerva`): both or neither.
//
// An invoice's state: `castkapcu` (in CZK) grows by every take below the
// rest still to be placed; a take at or above the rest sets `pu`, and the
// invoice leaves the payables list.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::payments {

// The customer number whose installation chooses the accounts of every
// firm and carries the payee's bank name.
inline constexpr int kCustomerKruv = 368;

inline const std::string kOrderTitle = "Příkaz k úhradě";

// ---- the counter-account ------------------------------------------------------

struct CounterAccount {
  std::string prefix = std::string(6, ' ');  // `dpredc`
  std::string number = std::string(10, ' ');  // `ucubk`, right-aligned
  std::string bank = std::string(4, ' ');    // `ucbd`
  std::string error;                         // the message when refused
  bool refused() const { return !error.empty(); }
};
// Splits a payee's account as entered ("19-123456789/0100", a Czech IBAN
// without blanks ...) into prefix, number and bank code. It checks the
// structure only; a refusal carries "1Formalni chyba uctu:",
// "Formalni chyba uctu:" or "3Formalni chyba uctu:" followed by the account.
CounterAccount eikontuc(std::string_view account);

// ---- texts of an order row ----------------------------------------------------

// The amount in hundredths, right-aligned in twelve characters.
std::string orderAmountText(Decimal amount);
// A date as YYMMDD.
std::string orderDateText(Date d);
// What is wrong with the symbols of a payment: they go into fixed-width
// bank records, so the variable and specific symbol take at most ten
// digits, the constant one four, and nothing but digits. Empty when fine.
std::string symbolProblem(std::string_view vars, std::string_view kons, std::string_view spec);

// The total of the current received invoice: bases and VAT, without the
// customs duty.
Decimal invoiceTotal(const db::Table& dofa);

// Whether an order row pays an invoice of the firm `ico`: every row stores
// the company id of the firm open when it was written; a row without one
// (written by an older release) counts as the open firm's.
bool orderRowOfFirm(const db::Table& vprikaz, std::string_view ico);

// ---- preparers -------------------------------------------------------------------

// The current `dofa` row in CZK: the open amount total − `jizuhr`.
void eiprespu(Session& s);
// The current `dofa` row in its currency: `mencastka` − `menjizuhr`.
void eiprespu2(Session& s);
// The current `HRTIPU` row.
void eipresps(Session& s);

// ---- row writers -------------------------------------------------------------------

enum class TakeOutcome {
  Written,   // one new row, its source marked
  Refused,   // a message was shown, nothing written
  Declined,  // the user said no to the duplicate question
  Failed,    // the tables could not be stored; reported, nothing written
};

// The row of the item values in CZK (`eipresp1`) or in the invoice's
// currency (`eipresp2`); `id` goes into the row's `id`.
TakeOutcome eipresp1(Session& s, std::string_view id = {});
TakeOutcome eipresp2(Session& s, std::string_view id = {});

// The archive row of an earlier payment of the same amount (`pcst`),
// variable symbol and counter-account, when there is one: its date.
std::optional<Date> archivedPayment(Session& s, std::string_view pcst, std::string_view vars,
                                    std::string_view doduc);

}  // namespace obr::payments
