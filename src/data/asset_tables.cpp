#include "data/catalogue.h"

namespace obr::data {

void addAssetTables(Catalogue& c) {}

}  // namespace obr::data
