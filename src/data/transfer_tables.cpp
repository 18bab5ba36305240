#include "data/catalogue.h"

namespace obr::data {

void addTransferTables(Catalogue& c) {}

}  // namespace obr::data
