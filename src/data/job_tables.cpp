// Tables of the jobs (contracts): the jobs with their plan and actual totals,
// the accounts of each job, and the template of accounts that jobs may use.
#include "data/catalogue.h"

namespace obr::data {

using db::FieldType;

namespace {

// Actual revenues less actual costs, the largest first; worked out in
// doubles, as other dBase programs work out the expression.
TagSpec jobResult() {
  TagSpec t;
  t.name = "zrozdi";
  t.expression = "zvyno-znakl";
  t.descending = true;
  t.binaryNumbers = true;
  t.key = [](const db::Structure& s) -> db::KeyFn {
    int revenues = s.require("zvyno"), costs = s.require("znakl");
    return [revenues, costs](const db::Row& r) {
      return db::key::binaryNumber(db::key::binary(r.number(revenues)) - db::key::binary(r.number(costs)));
    };
  };
  return t;
}

// The accounts a new firm's jobs may use: the usual cost and revenue
// accounts of a small firm and the two work-in-progress kinds.
std::vector<SeedRow> jobAccountTemplate() {
  static const char* const kRows[][3] = {
      {"501.00", "Spotřeba materiálu", "N"},      {"502.00", "Spotřeba energie", "N"},
      {"504.00", "Prodané zboží", "N"},           {"511.00", "Opravy a udržování", "N"},
      {"512.00", "Cestovné", "N"},                {"518.00", "Ostatní služby", "N"},
      {"521.00", "Mzdové náklady", "N"},          {"524.00", "Zákonné soc. pojištění", "N"},
      {"538.00", "Ostatní daně a poplatky", "N"}, {"548.00", "Ostatní provozní náklady", "N"},
      {"551.00", "Odpisy majetku", "N"},          {"601.00", "Tržby za vlastní výrobky", "V"},
      {"602.00", "Tržby z prodeje služeb", "V"},  {"604.00", "Tržby za zboží", "V"},
      {"648.00", "Ostatní provozní výnosy", "V"}, {"121.00", "Nedokončená výroba", "R"},
      {"123.00", "Výrobky", "U"}};
  std::vector<SeedRow> rows;
  for (const auto& r : kRows) rows.push_back({{"ucet", r[0]}, {"nazev", r[1]}, {"nakvyn", r[2]}});
  return rows;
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
      .seed = jobAccountTemplate(),
      .note = "vzor účtů, které mohou zakázky používat",
  });
}

}  // namespace obr::data
