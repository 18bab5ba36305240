#include "data/catalogue.h"

namespace obr::data {

void addInvoiceTables(Catalogue& c) {}

}  // namespace obr::data
