#include "data/catalogue.h"

namespace obr::data {

void addPartnerTables(Catalogue& c) {}

}  // namespace obr::data
