/*
 * Works out the columns and index orders a table has for a given customer number, starting from
 * copies of the catalogue's lists, so the catalogue itself never changes. Both public functions
 * match the table by name in any letter case: the address book ADRETE can gain columns and tags,
 * ADREPROV one column for a single customer. Merging columns never narrows a catalogued one or
 * changes its type, while a tag of the same name is replaced outright. A customer number without a
 * case of its own gets the catalogue's lists unchanged.
 */
#include "data/editions.h"

#include <algorithm>

#include "runtime/text.h"

namespace obr::data {

using db::FieldDef;
using db::FieldType;

namespace {

bool isTable(const TableSpec& t, std::string_view name) { return text::equalNoCase(t.name, name); }

// Columns of the address book that only some customers' editions have.
std::vector<FieldDef> partnerColumns(int qmain) {
  switch (qmain) {
    case customer::ipra:
      return {{"altfirma", FieldType::Character, 40},  // firm name for exports
              {"bezslevy", FieldType::Logical}};       // no discount
    case customer::tarv:
      return {{"sazba1", FieldType::Numeric, 8, 2},  // the customer's rates
              {"sazba2", FieldType::Numeric, 8, 2},
              {"sazba3", FieldType::Numeric, 8, 2},
              {"nabidka", FieldType::Logical},
              {"objc", FieldType::Character, 25}};
    case customer::ivb:
      return {{"ifa_nr", FieldType::Character, 10},
              {"street2", FieldType::Character, 35},
              {"po_box", FieldType::Character, 10},
              {"p_code_pob", FieldType::Character, 10},
              {"c_po_box", FieldType::Character, 40}};
    case customer::kestap:
      return {{"intcislo", FieldType::Numeric, 20}};  // partner numbers of the customer's other system
    default:
      return {};
  }
}

// Characters 2 to 4 of the note: the maker's own installation keeps a
// customer number of its own there.
TagSpec noteCode() {
  TagSpec t;
  t.name = "pmain";
  t.expression = "SUBSTR(poznamka,2,3)";
  t.key = [](const db::Structure& s) -> db::KeyFn {
    int i = s.require("poznamka");
    // The start is capped at the length of the value because substr throws when it lies past the
    // end. "A1234" gives "123", and an empty value gives an empty key.
    return [i](const db::Row& r) {
      std::string_view v = r.raw(i);
      return std::string(v.substr(std::min<std::size_t>(1, v.size()), 3));
    };
  };
  return t;
}

std::vector<TagSpec> partnerTags(int qmain) {
  if (qmain == customer::maker) return {noteCode()};
  if (qmain == customer::areaOrders)
    return {tags::fields("firma", {"oblast", "firma", "obec", "ulice"}),
            tags::fields("ulice", {"oblast", "obec", "ulice", "firma"}),
            tags::fields("obec", {"obec", "ulice", "firma"}), tags::field("datponav", "datponav")};
  return {};
}

void merge(std::vector<FieldDef>& into, const std::vector<FieldDef>& extra) {
  for (const FieldDef& e : extra) {
    auto it = std::find_if(into.begin(), into.end(),
                           [&](const FieldDef& f) { return text::equalNoCase(f.name, e.name); });
    // A column the catalogue already has gives way only to a wider one of the same type: 10
    // characters against 25 become 25, the reverse stays at 25. It is replaced in place, so the
    // order of the columns holds.
    if (it == into.end())
      into.push_back(e);
    else if (it->type == e.type && e.width > it->width)
      *it = e;
  }
}

}  // namespace

std::vector<FieldDef> editionFields(const TableSpec& t, int qmain) {
  std::vector<FieldDef> f = t.fields;
  if (isTable(t, "ADRETE")) merge(f, partnerColumns(qmain));
  if (isTable(t, "ADREPROV") && qmain == customer::ivb) merge(f, {{"zeme", FieldType::Character, 25}});
  return f;
}

std::vector<TagSpec> editionTags(const TableSpec& t, int qmain) {
  std::vector<TagSpec> out = t.tags;
  if (!isTable(t, "ADRETE")) return out;
  for (TagSpec& e : partnerTags(qmain)) {
    // The edition's tag takes the place of its namesake instead of joining it, so that one name
    // does not stand for two different keys.
    auto it = std::find_if(out.begin(), out.end(), [&](const TagSpec& x) { return text::equalNoCase(x.name, e.name); });
    if (it == out.end())
      out.push_back(std::move(e));
    else
      *it = std::move(e);
  }
  return out;
}

}  // namespace obr::data
