#include "data/catalogue.h"

namespace obr::data {

void addCodelistTables(Catalogue& c) {}

}  // namespace obr::data
