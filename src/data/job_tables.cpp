#include "data/catalogue.h"

namespace obr::data {

void addJobTables(Catalogue& c) {}

}  // namespace obr::data
