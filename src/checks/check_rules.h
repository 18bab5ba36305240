#pragma once
// The three ways the data checks compare texts (accounts, blocks, kinds),
// and the amounts of an invoice-book row they sum.
//
//   agrees("321", "321.00")       true: equal over the shorter length
//   beginsWith("321", "321.00")   false: "321" is shorter than the pattern
//   occursWithin("p", "1AP")      true: a piece of the text, case ignored
//
// Every comparison trims both texts first.

#include <string_view>

#include "runtime/date.h"
#include "runtime/decimal.h"

namespace obr::checks {

// Equal over the length of the shorter one: a shorter text stands for every
// text that begins with it, and an empty text agrees with every text.
bool agrees(std::string_view a, std::string_view b);
// The text's first characters are the whole pattern; an empty pattern
// begins every text.
bool beginsWith(std::string_view text, std::string_view pattern);
// The piece occurs within the text, letters compared without regard to
// case; an empty piece never occurs.
bool occursWithin(std::string_view piece, std::string_view text);

// Both ends included; an empty date is earlier than every date, so an empty
// start takes empty dates too.
inline bool inRange(Date d, Date from, Date to) { return d >= from && d <= to; }

// The amounts of one row of an invoice book.
struct DocumentAmounts {
  Decimal castka, castka23, castka5, castkan;
  Decimal dandph23, dandph5, dandphn;
  Decimal dclo;  // customs duty; received documents only

  Decimal vat() const { return dandph23 + dandph5 + dandphn; }
  // Every base and every VAT amount.
  Decimal total() const { return castka + castka23 + castka5 + castkan + vat(); }
};

}  // namespace obr::checks
