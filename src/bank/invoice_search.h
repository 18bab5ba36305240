#pragma once
// The searches of the two invoice pages of the statement screen: "Hledat
// platbu" (amount, variable symbol, number or text of the payment, through
// the dialog "u2nacvu1") and "Hledat" (through the invoice register's
// conditions dialog "u2pdmfap"). Each turns the search values into a
// predicate over the page's book, the values read once and bound into it,
// which the list filter adds to its own conditions.
//
// Dates compare as the books store them: an empty date lies before every
// other, so an empty From date sets no lower bound, and an empty To date
// keeps only rows whose date is empty.

#include <string>

#include "bank/statement_lists.h"
#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/structure.h"
#include "runtime/shared_values.h"

namespace obr::bank {

inline constexpr int kCustomerIpra = 45;   // "Hledat platbu" starts on the variable symbol
inline constexpr int kCustomer438 = 438;   // the issued page's symbol matches at its start

// "Hledat platbu" before its dialog: the number and the amounts 0, the
// text and the symbol empty; on the issued page also the dates (none, today).
void presetFindPayment(SharedValues& v, Book which, Date today);
// "Hledat" before its dialog: the same, the dates on both pages, no search.
void presetConditions(SharedValues& v, Date today);

// "Hledat platbu" after its dialog: `qvarsyv` and `qretezv` set, the search
// returned; null when no condition is present.
db::Predicate findPaymentSearch(SharedValues& v, const db::Structure& book, Book which, int customer);
// "Hledat" after the conditions dialog (`qdrdatum` the kind of date,
// `qvybvse` the paid state); null when no condition is present.
db::Predicate conditionsSearch(SharedValues& v, const db::Structure& book, Book which, int customer);

// Whether a number, an amount in CZK, a text or a symbol was asked for:
// the list then goes to its first invoice.
bool searchNarrows(const SharedValues& v);

}  // namespace obr::bank
