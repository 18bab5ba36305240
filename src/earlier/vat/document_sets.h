#pragma once
// The documents of the invoice books a 2016 VAT period takes, by set. Every
// set is within the period (VAT date set and between its first and last
// day, both included); no block or cost centre is chosen:
//
//   all             the period alone
//   domestic        a block not beginning with "2", kind not 999 by value
//   foreign         a block beginning with "2"
//   EU              a block beginning with "U", kind not "999"
//   exempt-foreign  a kind beginning with "41", or "425" or "426"; any block
//
// The domestic set holds block "U" too (its blank-kind documents count in
// the domestic lines, though no list shows them).

#include <string_view>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/structure.h"
#include "vat/selection.h"

namespace obr::earlier::vat {

enum class DocumentSet { All, Domestic, Foreign, Eu, ExemptForeign };

struct DocumentSets {
  bool all = false, domestic = false, foreign = false, eu = false, exemptForeign = false;
  bool in(DocumentSet set) const;
};

// A document's sets from its VAT date, block and kind (blanks around them
// do not count).
DocumentSets setsOf(Date datum, std::string_view blok, std::string_view kind, Date from, Date to);
// Of a document read for the period (its kind trimmed).
DocumentSets setsOf(const obr::vat::VatDocument& d);

// A set as a condition over the rows of a book with the period bound into it.
db::Predicate documentSet(DocumentSet set, const db::Structure& book, Date from, Date to);

// The selection the 2016 run reads the books with: the period of `datod`
// and `datdo`, every block and cost centre.
obr::vat::Selection periodSelection(const SharedValues& v);

}  // namespace obr::earlier::vat
