// Tables of the installation root, shared by every firm of the year.
#include "data/catalogue.h"

namespace obr::data {

using db::FieldType;

void addRootTables(Catalogue& c) {
  c.add({
      .name = "MAXID",
      .alias = "maxid",
      .folder = Folder::Root,
      .fields = {{"promenna", FieldType::Character, 30}, {"hodnota", FieldType::Integer}},
      .tags = {tags::field("promenna", "promenna")},
      .note = "pojmenované čítače (velkými písmeny), mění se pod zámkem souboru",
  });
}

}  // namespace obr::data
