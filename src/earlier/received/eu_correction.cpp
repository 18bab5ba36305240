/*
 * Works out the EU correction's rules over the row it is handed: which blocks it accepts, the VAT
 * kind an empty one opens with, and the sums the screen shows.
 */
#include "earlier/received/eu_correction.h"

#include "invoices/received/invoice_entry.h"
#include "invoices/received/register_filter.h"
#include "runtime/text.h"

namespace obr::earlier::received {

namespace rec = invoices::received;

bool earlierEuBlock(int customer, std::string_view block) {
  const std::string_view b = text::trim(block);
  return b == "U" || (customer == rec::kCustomerIvb && b == "Y");
}

void openEuCorrection(db::Table& dofa) {
  if (!dofa.eof() && text::trim(dofa.text("dphrozli")).empty()) dofa.set("dphrozli", db::Value(kKindOutsideReturn));
}

EuCorrectionTotals euCorrectionTotals(const db::Table& dofa, bool customs) {
  EuCorrectionTotals t;
  const rec::Band bands[] = {rec::Band::Basic, rec::Band::Reduced, rec::Band::SecondReduced};
  const Decimal duty = dofa.number("dclo");
  t.exemptWithDuty = dofa.number("castka") + duty;
  t.bases = t.exemptWithDuty;
  Decimal domestic;
  for (int i = 0; i < 3; ++i) {
    const rec::Band b = bands[i];
    const bool imported = customs && b != rec::Band::SecondReduced;
    const Decimal base = dofa.number(imported ? rec::vatField(b, true) : rec::baseField(b));
    const Decimal vat = dofa.number(rec::vatField(b, false));
    t.band[i] = base + vat;
    t.bases += base;
    domestic += vat;
    t.euVat += dofa.number(rec::vatField(b, true));
  }
  // The self-assessed VAT stays out of the total: a basic base of 1000 with 210 domestic VAT, an
  // exempt base of 100 and 10 duty give bases of 1110 and a total of 1320.
  t.total = t.bases + domestic;
  return t;
}

int maskPlaces(std::string_view mask) {
  // A mask such as "99.9 " gives 1, because blanks after the last place are trimmed before
  // counting.
  const std::size_t point = mask.find('.');
  return point == std::string_view::npos ? 0 : static_cast<int>(text::trimRight(mask.substr(point + 1)).size());
}

}  // namespace obr::earlier::received
