#include "data/catalogue.h"

namespace obr::data {

void addPaymentTables(Catalogue& c) {}

}  // namespace obr::data
