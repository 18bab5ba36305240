// Tables of the program's own maintenance: the record of fetched updates.
#include "data/catalogue.h"

namespace obr::data {

using db::FieldType;

void addTransferTables(Catalogue& c) {
  c.add({
      .name = "UPDINFO",
      .alias = "updinfo",
      .folder = Folder::Root,
      .fields = {{"ident", FieldType::Character, 20},
                 {"datinst", FieldType::Date},
                 {"datdown", FieldType::Date},
                 {"md5sum", FieldType::Character, 32},
                 {"locpath", FieldType::Character, 200}},
      .note = "stažené aktualizace: identifikátor velkými písmeny, datum instalace a stažení, MD5, cesta",
  });
}

}  // namespace obr::data
