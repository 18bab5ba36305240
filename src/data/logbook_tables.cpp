#include "data/catalogue.h"

namespace obr::data {

void addLogbookTables(Catalogue& c) {}

}  // namespace obr::data
