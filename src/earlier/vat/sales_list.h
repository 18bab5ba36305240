#pragma once
// The EC sales list of the 2016 generation: the current computation
// (vat/sales_list.h) over two sections only, goods (kind 410, code "0")
// and services (kind 411, code "3"), the goods valued without the second
// reduced band. A row stays keyed by country, VAT number and supply code,
// so that goods are never declared as services.

#include "vat/sales_list.h"

namespace obr::earlier::vat {

obr::vat::SalesListOptions salesListOptions();

}  // namespace obr::earlier::vat
