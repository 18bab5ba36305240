#pragma once
// What the earlier statement screen u2vypuc hands to its line forms and
// which form each payment opens: the CZK line u2vuzap2, the currency line
// u2vuzapk, the advance line u2vuzap4, and on the page of other payments
// u2vuzap6 at lomdar and vorn, whose lines all start from the kind and
// number the sequence began with.

#include <string>
#include <string_view>

#include "bank/statement_lists.h"
#include "runtime/db/table.h"

namespace obr::earlier::bank {

using obr::bank::Book;

enum class InvoiceAction {
  Czk,          // "Platba v CZK"
  Currency,     // "Platba v jiné měně"
  WithAdvance,  // "Platba i záloh" of the issued invoices
  DueClick,     // a click into the issued invoice's "Splatnost"
};

enum class LineFormName { Czk, Currency, Advance };

// The installations whose CZK payment of a foreign invoice opens the
// currency line (the advance payment: all of them but 440).
inline constexpr int kCustomer433 = 433;
inline constexpr int kCustomer440 = 440;

// A CZK invoice: its rate is empty or 1.
bool czkInvoice(const db::Table& book);

LineFormName routeInvoicePayment(Book which, InvoiceAction action, bool czk, bool advanceBlock, int qmain);

// The hand-off of a payment of the invoice the book stands on: "FD"/"FO",
// or "DZ"/"OZ" for a block beginning with "2", the number, "-" and the
// subject; still to pay: received in CZK the bands, duty and rounding less
// what is paid, received in a currency without the rounding, issued the
// bands less what is paid.
obr::bank::HandOff earlierHandOff(const db::Table& book, Book which, InvoiceAction action);

// The line's document kind: the one in force kept where the action keeps it
// (padded "VU  " when there is none), "VU" where it does not.
std::string earlierKind(std::string_view inForce, Book which, InvoiceAction action);

// The page of other payments keeps the kind and number a sequence began with.
bool keepsSequence(int qmain);

}  // namespace obr::earlier::bank
