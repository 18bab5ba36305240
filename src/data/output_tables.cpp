// Tables of the accounting outputs and the data checks: the statement line
// tables, the reminder signatures, the findings table and the day tables of
// the checks.
#include <string>
#include <vector>

#include "data/catalogue.h"

namespace obr::data {

using db::FieldDef;
using db::FieldType;

namespace {

constexpr FieldType C = FieldType::Character, N = FieldType::Numeric, D = FieldType::Date, L = FieldType::Logical;

// Statement values are whole crowns, or whole thousands of crowns.
FieldDef statementValue(std::string name) { return {std::move(name), N, 15, 0}; }

// An account list: entries ending in ";" ("011;015;016;").
constexpr int kAccountList = 150;

// The columns of a statement line that both statements share.
std::vector<FieldDef> lineColumns() {
  return {{"oznac", C, 12},  // "C.II.1.5.1."
          {"text", C, 80},
          {"text2", C, 80},
          {"cradku", C, 3},
          {"sumrad", L},
          {"text4", C, 200},  // sum formula: "e[1]-e[80]+e[100]"
          {"cvypu", N, 3},
          {"cvyps", N, 3},
          {"kdatu", D}};
}

std::vector<FieldDef> balanceSheetLine() {
  std::vector<FieldDef> f = lineColumns();
  f.push_back({"aktiva", L});
  for (const char* list : {"tbrutto", "tkorekce", "tnetto"}) f.push_back({list, C, kAccountList});
  for (const char* v : {"brutto", "korekce", "netto", "mbrutto", "mkorekce", "mnetto", "cbrutto", "ckorekce", "cnetto",
                        "cmbrutto", "cmkorekce", "cmnetto", "brutto2", "korekce2", "netto2", "mbrutto2", "mkorekce2",
                        "mnetto2"})
    f.push_back(statementValue(v));
  return f;
}

std::vector<FieldDef> profitAndLossLine() {
  std::vector<FieldDef> f = lineColumns();
  f.push_back({"tsledo", C, kAccountList});
  for (const char* v : {"sledo", "minul", "csledo", "cminul", "sledo2", "minul2"}) f.push_back(statementValue(v));
  return f;
}

// An abbreviated line names the full-layout line whose values it prints.
std::vector<FieldDef> abbreviated(std::vector<FieldDef> f) {
  f.push_back({"radekplne", C, 3});
  return f;
}

// A kept statement carries its name ("VZOR" for the template) and its year.
std::vector<FieldDef> kept(std::vector<FieldDef> f) {
  f.push_back({"ucel", C, 20});
  f.push_back({"rok", C, 4});
  return f;
}

void addStatements(Catalogue& c) {
  // The rows of these tables are the statutory lines; they come with the
  // firm's template folder. Aliases are those the statements work under.
  c.add({
      .name = "VROZ",
      .alias = "u2rozvcwq",
      .fields = balanceSheetLine(),
      .tags = {tags::field("cvypu", "cvypu"), tags::field("cvyps", "cvyps")},
      .note = "rozvaha v plném rozsahu: řádek na záznam, účty nebo vzorec součtu",
      .indexFile = true,
  });
  c.add({
      .name = "VZZ",
      .alias = "u2ziskcwq",
      .fields = profitAndLossLine(),
      .tags = {tags::field("zcvypu", "cvypu"), tags::field("zcvyps", "cvyps")},
      .note = "výkaz zisku a ztráty v plném rozsahu",
      .indexFile = true,
  });
  c.add({
      .name = "VROZZ",
      .alias = "vrozz",
      .fields = abbreviated(balanceSheetLine()),
      .note = "rozvaha ve zkráceném rozsahu; hodnoty z řádku plného rozsahu radekplne",
      .indexFile = true,
  });
  c.add({
      .name = "VZZZ",
      .alias = "vzzz",
      .fields = abbreviated(profitAndLossLine()),
      .note = "výkaz zisku a ztráty ve zkráceném rozsahu",
      .indexFile = true,
  });
  c.add({
      .name = "VROZHIST",
      .alias = "u2rozvctq",
      .fields = kept(balanceSheetLine()),
      .tags = {tags::fields("irozvc", {"ucel", "rok"})},
      .note = "uložené rozvahy podle názvu a roku",
      .indexFile = true,
  });
  c.add({
      .name = "VZZHIST",
      .alias = "u2ziskctq",
      .fields = kept(profitAndLossLine()),
      .tags = {tags::fields("iziskc", {"ucel", "rok"})},
      .note = "uložené výkazy zisku a ztráty podle názvu a roku",
      .indexFile = true,
  });
}

// Findings are listed by the size of a difference whatever its sign.
TagSpec absoluteAmount(std::string field) {
  TagSpec t;
  t.name = field;
  t.expression = "ABS(" + field + ")";
  t.key = [field](const db::Structure& s) -> db::KeyFn {
    int i = s.require(field);
    return [i](const db::Row& r) { return db::key::number(r.number(i).abs()); };
  };
  return t;
}

// The findings of the data checks: the journal side (dn...) and the document side (do...).
std::vector<FieldDef> findingFields() {
  return {{"popis1", C, 60},     {"dnvazkli", C, 20},   {"dncastka", N, 14, 2},  {"dnpopis", C, 50},
          {"dndatum", D},        {"dndruhdok", C, 6},   {"dncisdokl", C, 10},    {"dnmd", C, 10},
          {"dndal", C, 10},      {"dnblok", C, 2},      {"dnstredisk", C, 4},    {"dopredmet", C, 50},
          {"doporci", N, 6},     {"dodatum", D},        {"dodatvy", D},          {"docastka", N, 14, 2},
          {"docastka23", N, 12, 2}, {"docastka5", N, 12, 2}, {"dodandph23", N, 12, 2}, {"dodandph5", N, 12, 2},
          {"dodatspl", D},       {"dodatzapl", D},      {"doblok", C, 2},        {"dostredisk", C, 4},
          {"dovazkli", C, 20},   {"dozpupla", C, 1}};
}

void addChecks(Catalogue& c) {
  c.add({
      .name = "U2TXTCH",
      .alias = "u2txtch",
      .fields = findingFields(),
      .tags = {absoluteAmount("dncastka"), absoluteAmount("docastka")},
      .note = "nálezy kontrol dat: strana deníku (dn...) a strana dokladu (do...)",
  });
  c.add({
      .name = "U2TXTCH1",
      .alias = "u2txtch1",
      .fields = findingFields(),
      .note = "uchovaný výpis nálezů kontrol dokladů, jeden pro všechny uživatele firmy",
  });
  std::vector<FieldDef> day = {{"datum", D}};
  for (const char* v : {"md", "vyszap", "rozdm", "rozdmdc", "dal", "zappri", "rozdd", "rozddc", "rozdcel", "fsaldo",
                        "usaldo", "rozdsal", "mrozdsal"})
    day.push_back({v, N, 12, 2});
  c.add({
      .name = "KOSALDO",
      .alias = "kosaldo",
      .fields = std::move(day),
      .note = "dny účetního období pro kontroly pohledávek a závazků po dnech",
  });
  c.add({
      .name = "U2CASH",
      .alias = "u2cash",
      .fields = {{"datum", D},
                 {"castkap", N, 13, 2},
                 {"castkav", N, 13, 2},
                 {"castkar", N, 13, 2},
                 {"castkau", N, 13, 2},
                 {"druhp", C, 3},
                 {"porcip", N, 6},
                 {"predmetp", C, 20},
                 {"druhv", C, 3},
                 {"porciv", N, 6},
                 {"predmetv", C, 20}},
      .note = "tabulka obrazovky Cash flow; po přípravě obsahuje jednu prázdnou větu",
  });
}

}  // namespace

void addOutputTables(Catalogue& c) {
  addStatements(c);
  c.add({
      .name = "upompod",
      .alias = "upompod",
      .fields = {{"nazev1", C, 50}, {"nazev2", C, 50}, {"nazev3", C, 50}, {"nazev4", C, 50}},
      .note = "podpisové řádky upomínek a potvrzení salda",
  });
  // Opened and closed by its view alone; nothing of the program fills it.
  c.add({
      .name = "U2CASFW",
      .alias = "u2casfw",
      .fields = {{"oznac", C, 12}, {"text", C, 80}, {"sledo", N, 15, 0}},
      .note = "výkaz cash flow: označení řádku, položka výkazu, částka v tisících Kč",
  });
  addChecks(c);
}

}  // namespace obr::data
