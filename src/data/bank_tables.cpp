/*
 * Registers no tables: the catalogue passed in is left unchanged.
 */
#include "data/catalogue.h"

namespace obr::data {

void addBankTables(Catalogue& c) {}

}  // namespace obr::data
