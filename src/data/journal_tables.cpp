// Tables of the journal and the chart of accounts.
#include "data/catalogue.h"
#include "runtime/conversions.h"

namespace obr::data {

using db::FieldType;

namespace {

// Kind followed by the numeric value of the document number plus 9000000 in
// seven characters, so that numbers of one kind sort by value.
TagSpec kindAndNumber() {
  TagSpec t;
  t.name = "druhdok";
  t.expression = "druhdok+STR(VAL(cisdokl)+9000000,7)";
  t.key = [](const db::Structure& s) -> db::KeyFn {
    int kind = s.require("druhdok"), number = s.require("cisdokl");
    return [kind, number](const db::Row& r) {
      return std::string(r.raw(kind)) + numberText(numericValue(r.raw(number)) + Decimal(9000000), 7);
    };
  };
  return t;
}

TagSpec numberValue() {
  TagSpec t;
  t.name = "cisdokl";
  t.expression = "VAL(cisdokl)";
  t.key = [](const db::Structure& s) -> db::KeyFn {
    int number = s.require("cisdokl");
    return [number](const db::Row& r) { return db::key::number(numericValue(r.raw(number))); };
  };
  return t;
}

}  // namespace

void addJournalTables(Catalogue& c) {
  c.add({
      .name = "DENIK",
      .alias = "denik",
      .folder = Folder::Firm,
      .fields = {{"datum", FieldType::Date},
                 {"druhdok", FieldType::Character, 4},
                 {"cisdokl", FieldType::Character, 10},
                 {"popis", FieldType::Character, 30},
                 {"castka", FieldType::Numeric, 12, 2},
                 {"md", FieldType::Character, 10},
                 {"dal", FieldType::Character, 10},
                 {"stredisko", FieldType::Character, 4},
                 {"blok", FieldType::Character, 2},
                 {"vars", FieldType::Character, 10},
                 {"ciszak", FieldType::Character, 15},
                 {"jmeno", FieldType::Character, 15},
                 {"kdy", FieldType::DateTime},
                 {"cstroje", FieldType::Character, 6},
                 {"mmemo", FieldType::Memo},
                 {"vazkli", FieldType::Character, 20}},
      .tags = {tags::field("datum", "datum"), kindAndNumber(), numberValue(), tags::field("popis", "popis"),
               tags::field("castka", "castka"), tags::field("md", "md"), tags::field("dal", "dal"),
               tags::field("stredisko", "stredisko"), tags::field("cstroje", "cstroje"),
               tags::field("vazkli", "vazkli")},
      .note = "účetní deník: jeden řádek na zaúčtování",
  });
}

}  // namespace obr::data
