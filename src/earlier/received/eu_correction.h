#pragma once
// The earlier EU correction "au2fapoe" of one stored received document of
// the EU block, which no menu opens: the current EU correction with the
// blocks it takes, the kind an unclassified document opens with and the
// totals below. It writes no journal rows; the document's rows are corrected
// by hand in the journal's view.

#include <string>
#include <string_view>

#include "runtime/db/table.h"
#include "runtime/decimal.h"

namespace obr::earlier::received {

// The kind of a document kept out of the VAT return, which a document
// without a kind takes on opening.
inline const std::string kKindOutsideReturn = "999";

// The blocks the correction takes: "U" everywhere, "Y" too at `ivb`.
bool earlierEuBlock(int customer, std::string_view block);

// The document as the correction opens it: an empty VAT kind set to
// kKindOutsideReturn in the row's buffer (a revert takes it back).
void openEuCorrection(db::Table& dofa);

// The read-only sums of the correction over the current row.
struct EuCorrectionTotals {
  Decimal band[3];         // basic, reduced, second reduced: the base and its domestic VAT
  Decimal exemptWithDuty;  // the exempt base and the customs duty
  Decimal bases;           // every base and the customs duty
  Decimal euVat;           // the self-assessed VAT of every band
  Decimal total;           // the bases and the domestic VAT
};

// `customs`: a customs-declaration record, whose basic and reduced bases
// the screen edits in their self-assessed fields. The second reduced band
// counts in every sum like the other two.
EuCorrectionTotals euCorrectionTotals(const db::Table& dofa, bool customs);

// The places after the point of a display mask ("99": none, "99.9": one).
int maskPlaces(std::string_view mask);

}  // namespace obr::earlier::received
