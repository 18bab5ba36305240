#pragma once
// The table catalogue: every table of a firm folder and of the installation
// root, defined once. Creation, opening, upgrade and reindexing all work from
// here; no other code defines a table's layout.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/index.h"
#include "runtime/db/structure.h"
#include "runtime/db/value.h"

namespace obr::data {

enum class Folder {
  Firm,  // in each firm's data folder (and so in the template folder)
  Root,  // in the installation root, shared by every firm of the year
};

// An index tag. The key is built against the structure of the file actually
// opened, so a table of an earlier release with other field positions still
// gets the right keys.
struct TagSpec {
  std::string name;
  std::string expression;  // the key as written in the program's terms, for people reading the catalogue
  std::function<db::KeyFn(const db::Structure&)> key;
  bool descending = false;
  std::function<db::Predicate(const db::Structure&)> filter;  // rows left out of the tag; may be empty
  std::string field;  // a tag on one field's value: that field
  // Its numbers are computed in doubles, as other dBase programs compute
  // the expression (db::TagDef::binaryNumbers).
  bool binaryNumbers = false;

  db::TagDef build(const db::Structure& s) const;
};

// A seed row: field name -> value; fields not named stay blank.
using SeedRow = std::map<std::string, db::Value>;

struct TableSpec {
  std::string name;   // file stem as the program names it ("DENIK", "dphroz11")
  std::string alias;  // the work area it is opened under ("denik", "dphroz2")
  Folder folder = Folder::Firm;
  std::vector<db::FieldDef> fields;
  std::vector<TagSpec> tags;
  std::vector<SeedRow> seed;  // rows a new table is created with
  std::string note;           // what the table is for
  // Its tags live in a structural compound index file beside it (table
  // name + ".cdx"), as other programs of the system read them.
  bool indexFile = false;

  const TagSpec* tag(std::string_view name) const;
};

// Tag helpers for the common keys.
namespace tags {
// A tag on one field's value (texts as stored).
TagSpec field(std::string name, std::string_view fieldName, bool descending = false);
// A tag on the upper-cased text of a field.
TagSpec upper(std::string name, std::string_view fieldName);
// A tag whose key is the stored bytes of several fields one after another.
TagSpec fields(std::string name, std::vector<std::string> fieldNames, std::string expression = {});
}  // namespace tags

class Catalogue {
 public:
  // The catalogue of the program: every table, in a stable order.
  static const Catalogue& instance();

  void add(TableSpec t);
  const std::vector<TableSpec>& tables() const { return tables_; }
  // By name or alias, without regard to case; null when unknown.
  const TableSpec* find(std::string_view nameOrAlias) const;
  std::vector<const TableSpec*> inFolder(Folder f) const;

 private:
  std::vector<TableSpec> tables_;
};

// Each area of the program registers its tables in a function of its own.
void addRootTables(Catalogue& c);
void addJournalTables(Catalogue& c);
void addCodelistTables(Catalogue& c);
void addPartnerTables(Catalogue& c);
void addInvoiceTables(Catalogue& c);
void addJobTables(Catalogue& c);
void addCashTables(Catalogue& c);
void addBankTables(Catalogue& c);
void addPaymentTables(Catalogue& c);
void addAssetTables(Catalogue& c);
void addVatTables(Catalogue& c);
void addOutputTables(Catalogue& c);
void addLogbookTables(Catalogue& c);
void addTransferTables(Catalogue& c);


}  // namespace obr::data
