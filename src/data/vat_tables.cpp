#include "data/catalogue.h"

namespace obr::data {

void addVatTables(Catalogue& c) {}

}  // namespace obr::data
