/*
 * Adds nothing to the catalogue it gets; the call has no effect.
 */
#include "data/catalogue.h"

namespace obr::data {

void addCashTables(Catalogue& c) {}

}  // namespace obr::data
