#pragma once
// The statement line that pays a foreign-currency invoice ("Zápis výpisu
// z banky zahraničí"): the amount paid in the invoice's currency and the
// payment date give the rate of that day, the amount in crowns and the
// exchange difference against the invoice's own rate, posted as a second
// journal row on "563.00" (loss) or "663.00" (gain).
//
// The rate at payment is always the rate for one unit of the currency (the
// listed rate divided by its unit, five places) as the invoice's `kurz` is
// stored, and every crown amount is ROUND(rate × amount, 2). The difference
// has one sign rule for every installation: (invoice rate − rate at payment)
// × currency paid; above 0 the payment costs fewer crowns than booked.
//
// An invoice without a currency amount has nothing to convert: it gets no
// difference and is marked by the crowns paid, as the CZK line marks it.
//
// The line is a journal row appended pending when the line opens and
// numbered "999999" while it is open (number proposals leave such rows
// out); its values live in `CurrencyLine` and go into the row on saving.
// A save stores the line, the invoice, the difference row and a cash-book
// copy together or none of them; a refused save keeps the line open as
// entered.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "bank/statement_line.h"
#include "runtime/date.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::bank {

inline constexpr const char* kExchangeLoss = "563.00";
inline constexpr const char* kExchangeGain = "663.00";
inline constexpr const char* kPendingNumber = "999999";
// The customers whose currency payments are also written into the cash
// register of the bank account.
inline constexpr int kCustomerDravoten = 316;
inline constexpr int kCustomer433 = 433;
inline constexpr int kCustomer440 = 440;
inline constexpr int kCustomerFesk = 98;  // a typed crown amount sets the rate

// "Zápis výpisu z banky zahraničí" + ten blanks + the first 30 characters of `qfirma`.
std::string currencyLineCaption(const SharedValues& v);

struct CurrencyLine {
  Purpose purpose = Purpose::Received;
  std::int64_t row = 0;      // the pending journal row
  std::int64_t invoice = 0;  // the invoice's row in its book
  Date statementDate;        // `qdatum` as the line opened

  // The invoice, read-only: "Částka celkem", "Měna", "Původní kurz",
  // "Zbývá uhradit", "Částka CZK celkem", "Částka CZK (zbývá)".
  Decimal foreignTotal, invoiceRate, foreignRest, czkTotal, czkRest;
  std::string currency;
  std::string vars, block, linkKey;

  // The payment: "Úhrada v měně", "Kurz při platbě", "Zaplaceno v Kč",
  // "Kurzový rozdíl " (signed).
  Decimal paid, rate, czk, difference;
  Date rateDate;  // "Ze dne": the statement date, after a recalculation the rate's date

  // The line; its amount in crowns is the crowns paid after each
  // recalculation and may be typed over.
  Date date;
  Decimal amount;
  std::string kind, number, text, debit, credit, centre;

  // The exchange-difference row, shown while its amount is not 0.
  Date differenceDate;
  std::string differenceText;
  Decimal differenceAmount;
  std::string differenceDebit, differenceCredit;

  Line proposal;  // "Návrh"

  // The accounts of an exchange loss and gain (`qmddph`, `qdaldph`).
  std::string lossAccount = kExchangeLoss;
  std::string gainAccount = kExchangeGain;

  bool hasForeignAmount() const { return !foreignTotal.isZero(); }
  bool differenceShown() const { return !differenceAmount.isZero(); }
};

// Opens the line on the invoice the book of `purpose` stands on (received
// or issued): accounts, amounts, the pending journal row, `qcisdokl`,
// `qdruhdokl`, `qvazkli`, `qmauhr`, `qmd`, `qdal`, `qmddph`, `qdaldph`. Nothing when the
// book stands on no invoice.
// `taxRecords`: the tax-records accounts of `qtypuce` "DE" apply.
std::optional<CurrencyLine> openCurrencyLine(Session& s, Purpose purpose, bool taxRecords = true);

// Leaving the payment date or the currency paid: the rate of the payment
// date for one unit, the crowns by it, the difference; "Ze dne" the rate's date.
void paymentLeft(Session& s, CurrencyLine& l);
// Leaving the rate at payment: the crowns and the difference by the typed rate.
void rateLeft(CurrencyLine& l);
// Leaving the crowns paid: the difference (customer 98: the rate from the crowns first).
void czkLeft(CurrencyLine& l, int customer);
// The difference's amount, whether its row shows, and its accounts by its sign.
void deriveDifference(CurrencyLine& l);

// Leaving the kind list: the bank account of the kind on the line's bank
// side, `qdruhdokl`, and the number proposal of the rows whose trimmed kind
// is the chosen code or its beginning, rows numbered "999999" left out.
void currencyKindLeft(Session& s, CurrencyLine& l, std::string_view kind);

// The highest number among the journal rows whose trimmed kind is the
// beginning of the trimmed `kind` (an empty kind included), rows numbered
// "999999" left out; digits.
std::string currencyKindNumber(db::Table& denik, std::string_view kind);

// The payment marking in the currency of the invoice row `book` stands on
// (under the caller's lock, from the stored values): paid in full when the
// currency paid completes the currency total, and then `jizuhr` the full
// crowns and `menjizuhr` the currency total; otherwise both raised, the
// crowns by the part at the invoice's own rate. An invoice without a
// currency amount is marked by the crowns paid as the CZK line marks it.
void markCurrencyPayment(db::Table& book, Book which, Decimal paid, Decimal czk, Date date);

// "Uložit": everything stored together; `qdatum` the statement date,
// `qcisdokl` the number, `qmd` and `qdal` the line's accounts. Refused: shown, the line pending again.
SaveOutcome saveCurrencyLine(Session& s, CurrencyLine& l);

// "Storno": the pending line dropped, the journal and the invoice as they
// were, `qdatum` the statement date again.
void cancelCurrencyLine(Session& s, const CurrencyLine& l);

}  // namespace obr::bank
