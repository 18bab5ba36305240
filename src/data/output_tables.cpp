#include "data/catalogue.h"

namespace obr::data {

void addOutputTables(Catalogue& c) {}

}  // namespace obr::data
