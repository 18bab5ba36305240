/*
 * Names, lays out and creates the tables of a transfer folder. The column lists come from the firm
 * catalogue, so a layout changed there changes newly made transfer tables too. Creation builds a
 * table specification from the file name and those columns, then replaces the file on disk.
 */
#include "exchange/transfer_set.h"

#include "data/catalogue.h"
#include "data/tables.h"

namespace obr::exchange {

std::string transferFileName(TransferTable which) {
  switch (which) {
    case TransferTable::Rows: return "odfapr.dbf";
    case TransferTable::RowsCopy: return "odfapr1.dbf";
    case TransferTable::Headers: return "faktpr.dbf";
    case TransferTable::Lines: return "fakt2pr.dbf";
  }
  return {};
}

std::filesystem::path transferPath(TransferTable which, const std::filesystem::path& folder) {
  return folder / transferFileName(which);
}

std::vector<db::FieldDef> transferFields(TransferTable which) {
  const data::Catalogue& c = data::Catalogue::instance();
  switch (which) {
    // The firm's own `odfapr` stages more columns than a transfer set carries.
    case TransferTable::Rows:
    case TransferTable::RowsCopy: return c.find("odfapr1")->fields;
    case TransferTable::Headers:
    case TransferTable::Lines: {
      std::vector<db::FieldDef> f = c.find(which == TransferTable::Headers ? "faktury" : "faktury2")->fields;
      bool hasRecid = false;
      for (const db::FieldDef& d : f) hasRecid = hasRecid || d.name == "recid";
      // Added only when the catalogue layout lacks it, so the column is not listed twice.
      if (!hasRecid) f.push_back({"recid", db::FieldType::Integer});
      return f;
    }
  }
  return {};
}

void createTransferTable(TransferTable which, const std::filesystem::path& folder) {
  data::TableSpec spec;
  const std::string name = transferFileName(which);
  // Drops the four characters of ".dbf": "faktpr.dbf" becomes "faktpr".
  spec.name = name.substr(0, name.size() - 4);
  spec.alias = spec.name;
  spec.fields = transferFields(which);
  // A file that does not exist is no error here.
  std::filesystem::remove(transferPath(which, folder));
  data::createTable(spec, folder);
}

}  // namespace obr::exchange
