/*
 * Holds the single list of table definitions and turns their tag descriptions into index tags for
 * a file at hand. The first call of instance() runs every area's registration function, and add()
 * checks each table before taking it. Tags keep functions instead of field positions; build() runs
 * them against the structure of the opened file.
 */
#include "data/catalogue.h"

#include "runtime/db/error.h"
#include "runtime/text.h"

namespace obr::data {

db::TagDef TagSpec::build(const db::Structure& s) const {
  db::TagDef t;
  // A tag with `field` set is built from that field and its own `key` is not run here. Any other
  // tag must have `key` set, as calling an empty std::function throws.
  if (!field.empty()) {
    t = db::TagDef::onField(s, name, field, descending);
  } else {
    t.name = name;
    t.key = key(s);
    t.descending = descending;
  }
  t.expression = expression;
  t.binaryNumbers = binaryNumbers;
  if (filter) t.filter = filter(s);
  return t;
}

const TagSpec* TableSpec::tag(std::string_view n) const {
  for (const auto& t : tags)
    if (text::equalNoCase(t.name, n)) return &t;
  return nullptr;
}

namespace tags {

TagSpec field(std::string name, std::string_view fieldName, bool descending) {
  std::string f(fieldName);
  TagSpec t;
  t.name = std::move(name);
  t.expression = f;
  t.field = f;
  t.descending = descending;
  t.key = [f](const db::Structure& s) { return db::TagDef::onField(s, f, f).key; };
  return t;
}

TagSpec upper(std::string name, std::string_view fieldName) {
  std::string f(fieldName);
  TagSpec t;
  t.name = std::move(name);
  t.expression = "UPPER(" + f + ")";
  t.key = [f](const db::Structure& s) -> db::KeyFn {
    int i = s.require(f);
    return [i](const db::Row& r) {
      return db::key::upperText(r.text(i), r.structure().field(i).width);
    };
  };
  return t;
}

TagSpec fields(std::string name, std::vector<std::string> fieldNames, std::string expression) {
  TagSpec t;
  t.name = std::move(name);
  // Without a given expression the names are joined: `nazpok` and `nazev` give "nazpok+nazev".
  if (expression.empty())
    for (std::size_t i = 0; i < fieldNames.size(); ++i) expression += (i ? "+" : "") + fieldNames[i];
  t.expression = std::move(expression);
  t.key = [fieldNames](const db::Structure& s) -> db::KeyFn {
    std::vector<int> idx;
    for (const auto& f : fieldNames) idx.push_back(s.require(f));
    return [idx](const db::Row& r) {
      std::string k;
      for (int i : idx) k += r.raw(i);
      return k;
    };
  };
  return t;
}

}  // namespace tags

void Catalogue::add(TableSpec t) {
  // An empty alias is not looked up, or two tables without one would count as duplicates.
  if (find(t.name) || (!t.alias.empty() && find(t.alias)))
    throw db::DbError(db::ErrorKind::Usage, {}, "Tabulka " + t.name + " je v katalogu dvakrát");
  db::Structure::fromDefs(t.fields);  // refuses a bad definition at once
  tables_.push_back(std::move(t));
}

const TableSpec* Catalogue::find(std::string_view n) const {
  // The pointer returned points into `tables_`, so a later add() may invalidate it.
  for (const auto& t : tables_)
    if (text::equalNoCase(t.name, n) || text::equalNoCase(t.alias, n)) return &t;
  return nullptr;
}

std::vector<const TableSpec*> Catalogue::inFolder(Folder f) const {
  std::vector<const TableSpec*> out;
  for (const auto& t : tables_)
    if (t.folder == f) out.push_back(&t);
  return out;
}

const Catalogue& Catalogue::instance() {
  // Built once, on first use; the order of the calls is the order of tables().
  static const Catalogue c = [] {
    Catalogue cat;
    addRootTables(cat);
    addJournalTables(cat);
    addCodelistTables(cat);
    addPartnerTables(cat);
    addInvoiceTables(cat);
    addJobTables(cat);
    addCashTables(cat);
    addBankTables(cat);
    addPaymentTables(cat);
    addAssetTables(cat);
    addVatTables(cat);
    addOutputTables(cat);
    addLogbookTables(cat);
    addTransferTables(cat);
    return cat;
  }();
  return c;
}

}  // namespace obr::data
