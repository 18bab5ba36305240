// Tables of the jobs (contracts): the jobs with their plan and actual totals,
// the accounts of each job, and the template of accounts that jobs may use.
#include "data/catalogue.h"

namespace obr::data {

using db::FieldType;

namespace {

// Actual revenues less actual costs, the largest first.
TagSpec jobResult() {
  TagSpec t;
  t.name = "zrozdi";
  t.expression = "zvyno-znakl";
  t.descending = true;
  t.key = [](const db::Structure& s) -> db::KeyFn {
    int revenues = s.require("zvyno"), costs = s.require("znakl");
    return [revenues, costs](const db::Row& r) { return db::key::number(r.number(revenues) - r.number(costs)); };
  };
  return t;
}

}  // namespace

void addJobTables(Catalogue& c) {
  {
    // Job numbers are compared with the journal's 15-character job field; the
    // table is created with ten characters as the firm template has it.
    std::vector<db::FieldDef> f{{"zcislo", FieldType::Character, 10},
                                {"znazev", FieldType::Character, 25},
                                {"zobjednav", FieldType::Character, 20},
                                {"znzakaz", FieldType::Character, 30},  // customer name
                                {"zczakaz", FieldType::Numeric, 6},     // customer's partner number
                                {"zdatzah", FieldType::Date},
                                {"zdatuko", FieldType::Date},
                                {"zdatucuk", FieldType::Date},          // accounting close; empty while open
                                {"zstred", FieldType::Character, 4},
                                {"zpoznamka", FieldType::Memo},
                                {"zmarze", FieldType::Numeric, 3, 1}};  // margin in per cent
    for (const char* total : {"znakl", "zvyno", "znvyr", "zunvy", "znaklp", "zvynop", "znaklz", "znvyrm", "znvyrmm",
                              "znaklmz", "zplanpmn", "zplanpmv", "zskutpmn", "zskutpmv", "zvynopm"})
      f.push_back({total, FieldType::Numeric, 13, 2});
    c.add({
        .name = "zakazky",
        .alias = "zakazky",
        .folder = Folder::Firm,
        .fields = std::move(f),
        .tags = {tags::upper("zcislo", "zcislo"), tags::field("znazev", "znazev"),
                 tags::field("zobjednav", "zobjednav"), tags::field("zdatzah", "zdatzah"),
                 tags::field("znzakaz", "znzakaz"), jobResult(), tags::field("zvyno", "zvyno", true),
                 tags::field("zmarze", "zmarze", true)},
        .note = "zakázky s plánem a skutečností nákladů a výnosů",
    });
  }
  c.add({
      .name = "zakucty",
      .alias = "zakucty",
      .folder = Folder::Firm,
      .fields = {{"zcislo", FieldType::Character, 10},
                 {"zucet", FieldType::Character, 6},
                 {"zplan", FieldType::Numeric, 12, 2},
                 {"zskut", FieldType::Numeric, 12, 2},
                 {"zrozd", FieldType::Numeric, 12, 2},
                 {"zplanm", FieldType::Numeric, 12, 2},  // the same for the previous period
                 {"zskutm", FieldType::Numeric, 12, 2},
                 {"zrozdm", FieldType::Numeric, 12, 2},
                 {"nakvyn", FieldType::Character, 1}},   // N cost, V revenue, R and U work in progress
      .tags = {tags::fields("zucet", {"nakvyn", "zucet"}), tags::fields("cisuc", {"zcislo", "zucet"})},
      .note = "účty zakázek: plán, skutečnost a rozdíl",
  });
  c.add({
      .name = "vzakucty",
      .alias = "vzakucty",
      .folder = Folder::Firm,
      .fields = {{"ucet", FieldType::Character, 6},
                 {"nazev", FieldType::Character, 25},
                 {"nakvyn", FieldType::Character, 1},
                 {"stred", FieldType::Character, 4}},
      .tags = {tags::fields("vucet", {"nakvyn", "ucet"})},
      .note = "vzor účtů, které mohou zakázky používat",
  });
}

}  // namespace obr::data
