/*
 * Starts from the current computation's defaults and replaces only two options, so the others
 * follow it.
 */
#include "earlier/vat/sales_list.h"

namespace obr::earlier::vat {

obr::vat::SalesListOptions salesListOptions() {
  obr::vat::SalesListOptions o;
  o.sections = {{"410", "0"}, {"411", "3"}};
  o.goodsWithoutSecondBand = true;
  return o;
}

}  // namespace obr::earlier::vat
