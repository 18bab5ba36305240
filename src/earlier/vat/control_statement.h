#pragma once
// The sections of a 2016 control statement: the seven tables of the
// current processing (vat/control_statement.h: KHA1 ... KHB3 with their
// columns and the eight unrounded totals), with this generation's rules of
// which documents they hold. Every document of the period counts (no block
// or kind 999 condition); its total is the taxed bases and their tax in
// absolute value:
//
//   A.1  issued, kind 428            B.1  received, kind 368
//   A.2  received, kind 320, 330, 365 or 350
//   A.4  issued, blank kind, a VAT id, and a total of at least 10000 or
//        `kamkh` "A4"
//   A.5  issued, blank kind, `kamkh` blank, and a total below 10000 or
//        no VAT id; and one forced by "A4" that has no VAT id
//   B.2 / B.3  the same over received documents with "B2"
//
// A below-limit document that `kamkh` forces into another section stands
// in no table.

#include "vat/control_statement.h"

namespace obr::earlier::vat {

using obr::vat::Section;

bool inSection(Section section, const obr::vat::VatDocument& d);

}  // namespace obr::earlier::vat
