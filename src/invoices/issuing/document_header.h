#pragma once
// The header of an issued document being composed: the book row `odfa` and
// the printable header `faktury` of one link key, as the issuing form edits
// them: the printed number, the customer taken from the address book, the
// defaults of the print language, and the currency and rate.
//
//   takePrintedNumber(session, odfa, faktury, "A24000042", newDocument);
//   takeCustomer(session, partner, odfa, faktury);
//   takeLanguage(session, "E", newDocument);
//
// Rates are kept for one unit of the currency (runtime/rates.h
// rateForOneUnit), so a currency listed per 100 converts at a hundredth.

#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::invoices {

// The book number in a printed number: the trimmed text up to its first
// "/", its leading digits (with `Qcifakbl` 1 after the letters of the block
// prefix), the last six of them: "123/24" 123, "1000045" 45, "A24000042"
// 42; a text without digits there 0.
long long printedNumber(std::string_view text, int qcifakbl);

// Leaving the number field: the book row's `porci`; for a new document a
// fresh link key (the block followed by the full number) in the book row,
// which is stored at once, and in the header; `cisfak` the trimmed text and
// `porcislo` the number. A correction keeps its key, so its journal rows
// stay attached. False, after the message of the failed store, when the
// book row could not be stored (it keeps the new values pending).
bool takePrintedNumber(Session& s, db::Table& odfa, db::Table& faktury, std::string_view text, bool newDocument);

// The customer `partner` of the address book (`adresys`) into the header
// and the book row: name, address, numbers, seat, the delivery address of
// its first establishment (`adreprov`; blank without one, and always for
// the installation `ivb`, 14), the constant symbol (the partner's or the
// print language row's `pmksmbl`) and, with due days, the due date from the
// issue date. A number the address book lacks clears the customer, the seat,
// the delivery address and the book row's partner, and the constant symbol
// takes the default. Returns whether the partner was found. `adresys` stays
// on the partner.
bool takeCustomer(Session& s, long long partner, db::Table& odfa, db::Table& faktury);

// The print language `QJAZYK` ("C", "E", "D"); for a new document the
// header takes that language's seven defaults from `faparam` (cleared when
// the language has no row). `faparam` keeps its current row.
void takeLanguage(Session& s, const std::string& language, bool newDocument);

// Opening: `Qmena` the book row's currency ("CZK" without one), `Qkurzh`
// its rate (1 for 0), `QFAKVKC` 1 when the currency's rate at the header's
// VAT date is 1, else 2. Returns whether the rate's date is to be shown.
bool openCurrency(Session& s, const db::Table& odfa, const db::Table& faktury);
// The currency chosen or the VAT date changed: `Qkurzh` the rate for one
// unit of `Qmena` at the header's VAT date, `QFAKVKC` by it. Returns whether
// the rate's date is to be shown (the rate is not 1).
bool rateAtVatDate(Session& s, const db::Table& faktury);

// The seven fields a print language gives a new header, with their `faparam` source.
struct LanguageDefault {
  const char* header;
  const char* faparam;
};
inline constexpr LanguageDefault kLanguageDefaults[] = {
    {"kons", "pmksmbl"},     {"formau", "pmforma"},     {"objedn", "pmobjedn1"}, {"podminky", "pmpodminky"},
    {"zp_dopr", "pmzp_dopr1"}, {"zp_dopr1", "pmzp_dopr2"}, {"zakazka", "pmzakazka"}};

}  // namespace obr::invoices
