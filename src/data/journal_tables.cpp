// Tables of the journal and the chart of accounts: the journal itself, the
// chart with its account kinds, the registered posting pairs, the payroll
// staging table and the monthly analysis.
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

// Link key, debit, credit and centre, each without its blanks: the imports
// find a posting they wrote before by it.
TagSpec linkAndAccounts() {
  TagSpec t;
  t.name = "vyhled";
  t.expression = "ALLTRIM(vazkli)+ALLTRIM(md)+ALLTRIM(dal)+ALLTRIM(stredisko)";
  t.key = [](const db::Structure& s) -> db::KeyFn {
    std::vector<int> idx{s.require("vazkli"), s.require("md"), s.require("dal"), s.require("stredisko")};
    return [idx](const db::Row& r) {
      std::string k;
      for (int i : idx) k += text::trim(r.raw(i));
      return k;
    };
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
                 {"vazkli", FieldType::Character, 20},
                 {"obdobi", FieldType::Numeric, 6},    // batch number of an import
                 {"dodph", FieldType::Logical},
                 {"tuzzah", FieldType::Character, 1},
                 {"pc6", FieldType::Character, 4},     // group-reporting codes of the parent group
                 {"dc8", FieldType::Character, 2},
                 {"dc8dal", FieldType::Character, 2},
                 {"are9", FieldType::Character, 6},
                 {"co16", FieldType::Character, 2},
                 {"gc27", FieldType::Character, 3},
                 {"pgc28", FieldType::Character, 3},
                 {"recid", FieldType::Integer}},       // row identity, never copied to another row
      .tags = {tags::field("datum", "datum"), kindAndNumber(), numberValue(), tags::field("popis", "popis"),
               tags::field("castka", "castka"), tags::field("md", "md"), tags::field("dal", "dal"),
               tags::field("stredisko", "stredisko"), tags::field("cstroje", "cstroje"),
               tags::field("vazkli", "vazkli"), linkAndAccounts()},
      .note = "účetní deník: jeden řádek na zaúčtování",
  });
  c.add({
      .name = "rozvrh",
      .alias = "rozvrh",
      .folder = Folder::Firm,
      .fields = {{"ucet", FieldType::Character, 10},  // three places, the point, up to six places
                 {"nazev", FieldType::Character, 40},
                 {"nazeve", FieldType::Character, 30},
                 {"nazevd", FieldType::Character, 30},
                 {"druh", FieldType::Character, 1},      // N, V, A, P; blank for class 7
                 {"vyslrozv", FieldType::Character, 1},  // D, V profit and loss; R balance sheet
                 {"stranazu", FieldType::Character, 1},  // M debit, D credit
                 {"zustatek", FieldType::Numeric, 14, 2},
                 {"pzustatek", FieldType::Numeric, 15, 2},
                 {"md", FieldType::Numeric, 15, 2},      // turnovers filled by the outputs
                 {"dal", FieldType::Numeric, 15, 2},
                 {"stredisko", FieldType::Character, 4},
                 {"sa7", FieldType::Character, 8},       // the parent group's account
                 {"pc6", FieldType::Character, 4},
                 {"dc8", FieldType::Character, 2},
                 {"dc8dal", FieldType::Character, 2},
                 {"are9", FieldType::Character, 6},
                 {"co16", FieldType::Character, 2},
                 {"gc27", FieldType::Character, 3},
                 {"pgc28", FieldType::Character, 3}},
      .tags = {tags::field("urzvhv", "ucet"), tags::field("ucet", "ucet")},
      .note = "účtový rozvrh; řádky s prázdným účtem se při otevření firmy mažou",
  });
  c.add({
      .name = "druhu",
      .alias = "druhu",
      .folder = Folder::Firm,
      .fields = {{"druh", FieldType::Character, 1}, {"nazev", FieldType::Character, 20}},
      // The kinds the chart page offers; 2 and 1 are stored as N and V.
      .seed = {{{"druh", std::string("N")}, {"nazev", std::string("Náklady")}},
               {{"druh", std::string("V")}, {"nazev", std::string("Výnosy")}},
               {{"druh", std::string("A")}, {"nazev", std::string("Aktiva")}},
               {{"druh", std::string("P")}, {"nazev", std::string("Pasiva")}},
               {{"druh", std::string("2")}, {"nazev", std::string("Náklady nedaňové")}},
               {{"druh", std::string("1")}, {"nazev", std::string("Výnosy nedaňové")}}},
      .note = "druhy účtů nabízené stránkou rozvrhu; řádky přicházejí se složkou firmy",
  });
  c.add({
      .name = "souvztah",
      .alias = "souvztah",
      .folder = Folder::Firm,
      .fields = {{"smd", FieldType::Character, 10}, {"sdal", FieldType::Character, 10}},
      .note = "již použité souvztažnosti (MD - DAL); prohledávají se postupně",
  });
  c.add({
      .name = "denpr",
      .alias = "denpr",
      .folder = Folder::Firm,
      .fields = {{"datum", FieldType::Date},
                 {"druhdok", FieldType::Character, 4},
                 {"cisdokl", FieldType::Character, 6},
                 {"popis", FieldType::Character, 30},
                 {"castka", FieldType::Numeric, 13, 2},
                 {"md", FieldType::Character, 10},
                 {"dal", FieldType::Character, 10},
                 {"stredisko", FieldType::Character, 4}},
      .note = "zaúčtování mezd připravená úlohou MZ k převodu do deníku",
  });
  // The monthly analysis: result rows and the control rows that fill them.
  {
    std::vector<db::FieldDef> f{{"název", FieldType::Character, 80}};
    for (int m = 1; m <= 12; ++m) f.push_back({"m" + std::to_string(m), FieldType::Numeric, 15, 2});
    for (int m = 1; m <= 12; ++m) f.push_back({"c" + std::to_string(m), FieldType::Numeric, 15, 2});
    f.push_back({"rec1", FieldType::Numeric, 10});
    f.push_back({"rec2", FieldType::Numeric, 10});
    c.add({
        .name = "analyza",
        .alias = "analyza",
        .folder = Folder::Firm,
        .fields = std::move(f),
        .tags = {tags::field("název", "název")},
        .note = "výsledky měsíční analýzy: hodnoty měsíců a průběžné součty",
    });
  }
  c.add({
      .name = "ridanal",
      .alias = "ridanal",
      .folder = Folder::Firm,
      // The grid of control rows shows the columns in this order.
      .fields = {{"spustit", FieldType::Logical},
                 {"název", FieldType::Character, 80},
                 {"cesta", FieldType::Character, 100},
                 {"podminky", FieldType::Character, 200},
                 {"kamjeste", FieldType::Character, 80},
                 {"znamenko", FieldType::Character, 1},
                 {"datum", FieldType::Character, 10},
                 {"castka", FieldType::Character, 200},
                 {"soubor", FieldType::Character, 30},
                 {"kamjeste1", FieldType::Character, 80},
                 {"znamenko1", FieldType::Character, 1},
                 {"recid", FieldType::Integer}},
      .note = "řídicí řádky měsíční analýzy, v pořadí zápisu",
  });
}

}  // namespace obr::data
