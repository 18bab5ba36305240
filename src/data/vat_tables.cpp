// Tables of the VAT processing: return records, the return-line grid, the
// control-statement sections, the EC sales list and the reverse-charge
// records statement.
#include <string>
#include <vector>

#include "data/catalogue.h"

namespace obr::data {

using db::FieldDef;
using db::FieldType;

namespace {

// A field definition reads name, type, width and decimals; a date needs no width. The width of a
// DBF numeric counts the sign and the decimal point too: 13 with 2 decimals leaves ten positions
// before the point, and 12 with 2 leaves nine, so 999999999.99 is the largest value there.
constexpr FieldType C = FieldType::Character, N = FieldType::Numeric, D = FieldType::Date;

// Every value of a return is whole crowns or a percentage, stored with two places.
FieldDef returnValue(std::string name) { return {std::move(name), N, 13, 2}; }

// The value fields of a return record: named after the line, with the column
// letter a (base), b (tax or deduction in full) or c (restricted deduction)
// where the line has several columns.
std::vector<FieldDef> returnValues() {
  std::vector<FieldDef> f;
  // The thirteen bases come first and the thirteen taxes after them, unlike the earlier layout's
  // table further down, where `a` and `b` alternate line by line. Code that goes by column
  // position therefore cannot serve both tables.
  for (int line = 1; line <= 13; ++line) f.push_back(returnValue("i" + std::to_string(line) + "a"));
  for (int line = 1; line <= 13; ++line) f.push_back(returnValue("i" + std::to_string(line) + "b"));
  for (int line = 20; line <= 26; ++line) f.push_back(returnValue("i" + std::to_string(line)));
  for (int line = 30; line <= 34; ++line) f.push_back(returnValue("i" + std::to_string(line)));
  for (int line = 40; line <= 44; ++line)
    for (const char* col : {"a", "b", "c"}) f.push_back(returnValue("i" + std::to_string(line) + col));
  for (const char* n : {"i45b", "i45c", "i46b", "i46c", "i47a", "i47b", "i47c", "i50", "i51a", "i51b", "i52a", "i52b",
                        "i53a", "i53b"})
    f.push_back(returnValue(n));
  for (int line = 60; line <= 66; ++line) f.push_back(returnValue("i" + std::to_string(line)));
  return f;
}

void addReturnRecords(Catalogue& c) {
  // These widths are what a new file gets. The structure upgrade adds missing columns and widens
  // narrower ones, so a larger width set here reaches an existing file at its next reindex, while
  // a smaller one does not shrink it.
  std::vector<FieldDef> f = {
      {"obdobi", C, 2},     {"ucel", C, 10},       {"finurad", C, 20},   {"pracoviste", C, 20}, {"dic", C, 15},
      {"ico", C, 11},       {"mesic", C, 2},       {"ctvrtleti", C, 1},  {"rok", C, 4},         {"jmeno", C, 11},
      {"prijmeni", C, 10},  {"titul", C, 4},       {"obchjmeno", C, 37}, {"obchjmeno1", C, 25}, {"dodatek", C, 11},
      {"obec", C, 35},      {"ulice", C, 27},      {"fax", C, 12},       {"psc", C, 5},         {"telef", C, 11},
      {"email", C, 50},     {"iddats", C, 10},     {"jstat", C, 25},     {"statist1", C, 37},   {"datdod", D},
      {"datod1", D},        {"datdo1", D},         {"kodzast", C, 2},    {"typzast", C, 1},     {"prijmeni1", C, 25},
      {"datnarzast", C, 10}, {"identzast", C, 26}, {"jmeno1", C, 11},    {"postaveni", C, 37},  {"datum", D},
      {"sestavil", C, 50},  {"telefon", C, 15},    {"zast", C, 12},      {"adresa", C, 10},     {"okres", C, 24},
      {"i1", C, 1},
  };
  // The 74 value columns follow the 41 header columns, 115 in all. The temporary vector lives
  // until the loop ends, so its elements can be moved out one by one.
  for (auto& v : returnValues()) f.push_back(std::move(v));
  // No seed is given, so a new table starts without rows; the template row that the note mentions
  // is not made here.
  c.add({
      .name = "DPH11",
      .alias = "dph",
      .folder = Folder::Firm,
      .fields = std::move(f),
      .note = "přiznání k DPH: věta na období (obdobi) a druh (ucel); první věta je šablona hlavičky",
  });
}

// The grid rows of a new return-line table: headings (blank codes) between
// the lines, and each line with its row code and line number. Lines 42 and 51
// have two rows; row codes 240 and 245 serve two lines each.
struct GridRow {
  // Code and line number are kept as text because a heading has neither; they go to columns 4 and
  // 5 characters wide.
  const char* code;  // sloup
  const char* line;  // sloup1
  // Must fit the 150 characters of its column.
  const char* text;  // textd
};

const GridRow kReturnGrid[] = {
    {"", "", "I. Zdanitelná plnění"},
    {"", "", "Uskutečněná zdanitelná plnění v tuzemsku"},
    {"210", "1", "Dodání zboží nebo poskytnutí služeb s místem plnění v tuzemsku - základní sazba"},
    {"215", "2", "Dodání zboží nebo poskytnutí služeb s místem plnění v tuzemsku - snížená sazba"},
    {"", "", "Pořízení zboží z jiného členského státu"},
    {"220", "3", "Pořízení zboží z jiného členského státu - základní sazba"},
    {"225", "4", "Pořízení zboží z jiného členského státu - snížená sazba"},
    {"", "", "Přijetí služeb od osoby registrované k dani v jiném členském státě"},
    {"230", "5", "Přijetí služby s místem plnění podle § 9 odst. 1 - základní sazba"},
    {"235", "6", "Přijetí služby s místem plnění podle § 9 odst. 1 - snížená sazba"},
    {"", "", "Dovoz zboží"},
    {"260", "7", "Dovoz zboží podle § 23 - základní sazba"},
    {"265", "8", "Dovoz zboží podle § 23 - snížená sazba"},
    {"", "", "Pořízení nového dopravního prostředku"},
    {"255", "9", "Pořízení nového dopravního prostředku"},
    {"", "", "Režim přenesení daňové povinnosti (§ 92a) - odběratel"},
    {"240", "10", "Odběratel zboží nebo příjemce služeb - základní sazba"},
    {"245", "11", "Odběratel zboží nebo příjemce služeb - snížená sazba"},
    {"", "", "Ostatní zdanitelná plnění, u kterých je povinen přiznat daň příjemce (§ 108)"},
    {"240", "12", "Ostatní zdanitelná plnění pro příjemce - základní sazba"},
    {"245", "13", "Ostatní zdanitelná plnění pro příjemce - snížená sazba"},
    {"", "", "II. Ostatní plnění a plnění s místem plnění mimo tuzemsko s nárokem na odpočet daně"},
    {"410", "20", "Dodání zboží do jiného členského státu"},
    {"411", "21", "Poskytnutí služeb s místem plnění v jiném členském státě (§ 102 odst. 1 písm. d) a odst. 2)"},
    {"430", "22", "Vývoz zboží"},
    {"425", "23", "Dodání nového dopravního prostředku osobě neregistrované k dani v jiném členském státě"},
    {"426", "24", "Zasílání zboží do jiného členského státu"},
    {"428", "25", "Režim přenesení daňové povinnosti (§ 92a) - dodavatel zboží nebo poskytovatel služeb"},
    {"440", "26", "Ostatní uskutečněná plnění s nárokem na odpočet daně"},
    {"", "", "III. Doplňující údaje"},
    {"347", "30", "Třístranný obchod - pořízení zboží prostřední osobou"},
    {"427", "31", "Třístranný obchod - dodání zboží prostřední osobou"},
    {"830", "32", "Dovoz zboží osvobozený podle § 71g"},
    {"840", "33", "Oprava výše daně u pohledávek v insolvenčním řízení (§ 44) - věřitel"},
    {"842", "34", "Oprava výše daně u pohledávek v insolvenčním řízení (§ 44) - dlužník"},
    {"", "", "IV. Nárok na odpočet daně"},
    {"", "", "Z přijatých zdanitelných plnění od plátců"},
    {"310", "40", "Přijatá zdanitelná plnění v tuzemsku - základní sazba"},
    {"315", "41", "Přijatá zdanitelná plnění v tuzemsku - snížená sazba"},
    {"", "", "Z dovozu zboží, u něhož je daň vyměřena celním úřadem"},
    {"340", "42", "Dovoz zboží - základní sazba"},
    {"345", "42", "Dovoz zboží - snížená sazba"},
    {"", "", "Ze zdanitelných plnění vykázaných na řádcích 3 až 13"},
    {"320", "43", "Plnění z řádků 3 až 13 - základní sazba"},
    {"325", "44", "Plnění z řádků 3 až 13 - snížená sazba"},
    {"370", "45", "Korekce odpočtů daně podle § 75, § 77, § 79 až § 79e"},
    {"390", "46", "Odpočet daně celkem (součet řádků 40 až 45)"},
    {"391", "47", "Hodnota pořízeného majetku vymezeného v § 4 odst. 4 písm. d) a e)"},
    {"", "", "V. Krácení nároku na odpočet daně"},
    {"530", "50", "Plnění osvobozená od daně bez nároku na odpočet daně"},
    {"520", "51", "Plnění nezapočítávaná do výpočtu koeficientu (§ 76 odst. 4) - s nárokem na odpočet"},
    {"540", "51", "Plnění nezapočítávaná do výpočtu koeficientu (§ 76 odst. 4) - bez nároku na odpočet"},
    {"550", "52", "Koeficient a vypočtená část odpočtu daně v krácené výši"},
    {"560", "53", "Vypořádání odpočtu daně (§ 76 odst. 7 až 10)"},
    {"", "", "VI. Výpočet daně"},
    {"570", "60", "Úprava odpočtu daně (§ 78 až § 78d)"},
    {"600", "61", "Vrácení daně (§ 84)"},
    {"730", "62", "Daň na výstupu"},
    {"750", "63", "Odpočet daně"},
    {"753", "64", "Vlastní daňová povinnost"},
    {"754", "65", "Nadměrný odpočet"},
    {"780", "66", "Rozdíl oproti poslední známé dani při podání dodatečného daňového přiznání"},
};

void addReturnGrid(Catalogue& c) {
  std::vector<SeedRow> seed;
  for (const auto& r : kReturnGrid) {
    // Headings go through the same steps and get the eight zeros too, so an amount cannot tell a
    // heading from a line; the blank code can.
    SeedRow row{{"sloup", r.code}, {"sloup1", r.line}, {"textd", r.text}};
    // A new grid holds zeros, not blanks, so that its first display and print
    // read as an empty return.
    for (const char* amount : {"zakl", "danvs", "danvy", "danc", "danvskr", "castzapl", "koefic", "odpocd"})
      row[amount] = Decimal(0);
    seed.push_back(std::move(row));
  }
  // The seed is written when the file is created, and `createTable` leaves an existing file alone,
  // so a text changed above does not reach an existing grid that way. `koefic`, 8 wide with 6
  // decimals, has one digit before the point: 1.000000 fits, a percentage such as 95 does not.
  // `zakl` takes whole numbers, the other amounts two decimals.
  c.add({
      .name = "DPHZDP11",
      .alias = "dphzdp",
      .folder = Folder::Firm,
      .fields = {{"sloup", C, 4},
                 {"sloup1", C, 5},
                 {"textd", C, 150},
                 {"zakl", N, 13, 0},
                 {"danvs", N, 13, 2},
                 {"danvy", N, 13, 2},
                 {"danc", N, 13, 2},
                 {"danvskr", N, 13, 2},
                 {"castzapl", N, 13, 2},
                 {"koefic", N, 8, 6},
                 {"odpocd", N, 13, 2}},
      .seed = std::move(seed),
      .note = "řádky přiznání k DPH naposledy zpracovaného období; řádek se hledá podle kódu nebo čísla řádku",
  });
}

void addEcSalesList(Catalogue& c) {
  // Many column names are shared with DPH11, but not all widths: `fax` has 9 characters here
  // against 12, `jstat` 12 against 25, `prijmeni` 21 against 10. A text that fits one header may
  // not fit the other. `ctvtleti` here and `ctvrtleti` there are different names, so a copy by
  // equal names passes them over.
  c.add({
      .name = "U2SH2DPH",
      .alias = "u2sh2dph",
      .folder = Folder::Firm,
      .fields = {{"obdobi", C, 2},     {"ucel", C, 10},     {"finurad", C, 20},   {"dic", C, 14},
                 {"mesic", C, 2},      {"ctvtleti", C, 1},  {"rok", C, 4},        {"zast", C, 12},
                 {"jmeno", C, 11},     {"prijmeni", C, 21}, {"titul", C, 4},      {"obchjmeno1", C, 25},
                 {"obchjmeno", C, 37}, {"adresa", C, 10},   {"dodatek", C, 11},   {"obec", C, 35},
                 {"psc", C, 5},        {"telef", C, 11},    {"ulice", C, 27},     {"fax", C, 9},
                 {"okres", C, 24},     {"jstat", C, 12},    {"statist1", C, 37},  {"statist2", C, 37},
                 {"jmeno1", C, 11},    {"prijmeni1", C, 25}, {"postaveni", C, 37}, {"datum", D},
                 {"i1", C, 1},         {"sestavil", C, 50}, {"telefon", C, 15},   {"datdod", D}},
      .note = "hlavičky souhrnného hlášení; první věta je šablona",
  });
  // The rows carry no period, so they cannot be told apart by period and the table serves one at a
  // time. `cisrad` ends at 99 and `pocpln` at 99999.
  c.add({
      .name = "U2SH3DPH",
      .alias = "u2sh3dph",
      .folder = Folder::Firm,
      .fields = {{"cisrad", N, 2},
                 {"kodzeme", C, 3},
                 {"dic", C, 15},
                 {"kodpln", C, 2},
                 {"pocpln", N, 5},
                 {"celkhod", N, 12, 2}},
      .note = "řádky souhrnného hlášení zpracovaného období",
  });

  // These are 27 states, without the Czech Republic itself. Greece has its VAT prefix EL, not the
  // ISO code GR. GB stays because earlier periods still need it. Croatia stands last, which is
  // also where the structure upgrade appends it to a table that lacks it; the upgrade looks for
  // the code HR, so that code must stay the same in both places.
  const char* const states[][2] = {
      {"BELGIE", "BE"},      {"DÁNSKO", "DK"},      {"NĚMECKO", "DE"},     {"ESTONSKO", "EE"},
      {"ŘECKO", "EL"},       {"ŠPANĚLSKO", "ES"},   {"FRANCIE", "FR"},     {"IRSKO", "IE"},
      {"ITÁLIE", "IT"},      {"KYPR", "CY"},        {"LOTYŠSKO", "LV"},    {"LITVA", "LT"},
      {"LUCEMBURSKO", "LU"}, {"MAĎARSKO", "HU"},    {"MALTA", "MT"},       {"NIZOZEMSKO", "NL"},
      {"RAKOUSKO", "AT"},    {"POLSKO", "PL"},      {"PORTUGALSKO", "PT"}, {"SLOVINSKO", "SI"},
      {"SLOVENSKÁ REPUBLIKA", "SK"}, {"ŠVÉDSKO", "SE"}, {"FINSKO", "FI"}, {"VELKÁ BRITÁNIE", "GB"},
      {"BULHARSKO", "BG"},   {"RUMUNSKO", "RO"},    {"CHORVATSKO", "HR"},
  };
  std::vector<SeedRow> seed;
  // `pozn` is not seeded and stays blank. The longest name, SLOVENSKÁ REPUBLIKA, has 19 characters
  // and just fits the 20 of `nazevz`.
  for (const auto& s : states) seed.push_back({{"nazevz", s[0]}, {"kodzeme", s[1]}});
  // The table belongs to the firm folder, so every firm has its own copy, and a reindex adds
  // Croatia to the current firm's copy alone.
  c.add({
      .name = "U2EUDIC",
      .alias = "u2eudic",
      .folder = Folder::Firm,
      .fields = {{"nazevz", C, 20}, {"kodzeme", C, 2}, {"pozn", C, 20}},
      .seed = std::move(seed),
      .note = "členské státy EU s kódem země pro DIČ",
  });
}

// The control-statement sections, rebuilt from the invoice books by every VAT
// computation. Document numbers keep the width of their book: 20 characters in
// the issued book, 60 in the received one.
void addControlStatement(Catalogue& c) {
  // The shared definitions keep a column equally wide in every section that carries it; a change
  // here changes all of those sections.
  const FieldDef base1{"zakl_dane1", N, 12, 2}, base2{"zakl_dane2", N, 12, 2}, base3{"zakl_dane3", N, 12, 2};
  const FieldDef tax1{"dan1", N, 12, 2}, tax2{"dan2", N, 12, 2}, tax3{"dan3", N, 12, 2};
  const FieldDef kind{"dphrozli", C, 3}, partner{"dodal", N, 5};
  // Both definitions use the column name `c_evid_dd`, so code can read the number the same way in
  // each section. Only the width differs: a number of 35 characters fits KHB2 but not KHA4.
  const FieldDef issuedNumber{"c_evid_dd", C, 20}, receivedNumber{"c_evid_dd", C, 60};

  // The seven sections name no folder and so take the default of the catalogue entry. A.1 has a
  // base but no tax column, because under the reverse charge it is the customer who accounts for
  // the tax. A.1 and B.1 are dated by `duzp`, the other five by `dppd`.
  c.add({.name = "KHA1",
         .alias = "kha1",
         .fields = {issuedNumber, {"dic_odb", C, 12}, {"duzp", D}, {"kod", C, 3}, base1},
         .note = "kontrolní hlášení A.1: přenesená daňová povinnost - dodavatel"});
  // An A section, yet with the 60-character number: its documents are received ones.
  c.add({.name = "KHA2",
         .alias = "kha2",
         .fields = {kind, receivedNumber, {"dppd", D}, {"k_stat", C, 2}, {"vatid_dod", C, 12}, base1, base2, base3,
                    tax1, tax2, tax3},
         .note = "kontrolní hlášení A.2: pořízení, u kterých daň přiznává plátce"});
  c.add({.name = "KHA4",
         .alias = "kha4",
         .fields = {kind, issuedNumber, {"dppd", D}, {"dic_odb", C, 12}, base1, base2, base3, tax1, tax2, tax3,
                    {"kod_rezim", C, 1}, {"zdph_44", C, 1}, partner},
         .note = "kontrolní hlášení A.4: vydané doklady nad limit"});
  // The columns of A.4 without `kod_rezim` and `zdph_44`; code that fills both sections must leave
  // those two out here.
  c.add({.name = "KHA5",
         .alias = "kha5",
         .fields = {kind, issuedNumber, {"dppd", D}, {"dic_odb", C, 12}, base1, base2, base3, tax1, tax2, tax3,
                    partner},
         .note = "kontrolní hlášení A.5: ostatní vydané doklady"});
  // The customer's side has three bases and three taxes where A.1 has a single base. Like A.1 it
  // lacks `dphrozli` and `dodal`, so code that groups by either column cannot treat all sections
  // alike.
  c.add({.name = "KHB1",
         .alias = "khb1",
         .fields = {receivedNumber, {"dic_dod", C, 12}, {"duzp", D}, {"kod", C, 3}, {"pomer", C, 1},
                    {"zdph_44", C, 1}, base1, base2, base3, tax1, tax2, tax3},
         .note = "kontrolní hlášení B.1: přenesená daňová povinnost - odběratel"});
  c.add({.name = "KHB2",
         .alias = "khb2",
         .fields = {kind, receivedNumber, {"dppd", D}, {"dic_dod", C, 12}, base1, base2, base3, tax1, tax2, tax3,
                    {"pomer", C, 1}, {"zdph_44", C, 1}, partner},
         .note = "kontrolní hlášení B.2: přijaté doklady nad limit"});
  // The columns of B.2 without `pomer` and `zdph_44`. `dodal` is five digits wide, so partner
  // numbers up to 99999 fit.
  c.add({.name = "KHB3",
         .alias = "khb3",
         .fields = {kind, receivedNumber, {"dppd", D}, {"dic_dod", C, 12}, base1, base2, base3, tax1, tax2, tax3,
                    partner},
         .note = "kontrolní hlášení B.3: ostatní přijaté doklady"});
}

void addReverseChargeStatement(Catalogue& c) {
  // Every column of this table and of the next is text, numbers included, so values must be
  // formatted before they are stored and compare as text: "10" comes before "9" unless it is
  // padded.
  c.add({
      .name = "DPHEVD",
      .alias = "dphevd",
      .folder = Folder::Firm,
      .fields = {{"ctvrt", C, 1},
                 {"dokument", C, 3},
                 {"k_uladis", C, 3},
                 {"mesic", C, 2},
                 {"rok", C, 4},
                 {"typ_vypisu", C, 1},
                 {"c_ufo", C, 3},
                 {"dic", C, 10},
                 {"typ_ds", C, 1},
                 {"klic", C, 10}},
      .note = "hlavička výpisu z evidence pro přenesenou daňovou povinnost",
  });
  // `klic` is the one column this table has in common with DPHEVD, ten characters wide in both, so
  // a change of its width has to be made in both. The base in `zakl_dane` is text of 16
  // characters, unlike the numeric bases of the control statement.
  c.add({
      .name = "DPHEVD_E",
      .alias = "dphevd_e",
      .folder = Folder::Firm,
      .fields = {{"d_uskut_pl", C, 10},
                 {"dic_dod", C, 10},
                 {"kod_predpl", C, 1},
                 {"roz_pl", C, 16},
                 {"roz_pl_j", C, 10},
                 {"zakl_dane", C, 16},
                 {"klic", C, 10},
                 {"radek", C, 3}},
      .note = "řádky výpisu z evidence pro přenesenou daňovou povinnost",
  });
}

// The line table of the earlier return layout that the earlier line sums
// recompute: lines 1 to 12 with bases and taxes, lines 40 to 47 with three
// columns, the coefficient line and the result lines.
void addEarlierReturnLines(Catalogue& c) {
  // The loops and the list give 58 columns, all 13 wide with 2 decimals like those of DPH11.
  std::vector<FieldDef> f;
  for (int line = 1; line <= 12; ++line)
    for (const char* col : {"a", "b"}) f.push_back(returnValue("i" + std::to_string(line) + col));
  // All eight lines get three columns, so `i45a` and `i46a` exist here though DPH11 has neither.
  for (int line = 40; line <= 47; ++line)
    for (const char* col : {"a", "b", "c"}) f.push_back(returnValue("i" + std::to_string(line) + col));
  for (const char* n : {"i52a", "i52b", "i53b"}) f.push_back(returnValue(n));
  for (int line = 60; line <= 66; ++line) f.push_back(returnValue("i" + std::to_string(line)));
  c.add({
      .name = "U2VY9DPH",
      .alias = "u2vy9dph",
      .folder = Folder::Firm,
      .fields = std::move(f),
      .note = "řádky přiznání k DPH dřívějšího vzoru",
  });
}

}  // namespace

// The one function here that other files can call; its helpers are local to this file, so a new
// VAT table reaches the catalogue only through a helper called from here. Table creation and the
// reindex both work from the catalogue, so a table left out is neither made nor upgraded by them.
void addVatTables(Catalogue& c) {
  addReturnRecords(c);
  addReturnGrid(c);
  addEcSalesList(c);
  addControlStatement(c);
  addReverseChargeStatement(c);
  addEarlierReturnLines(c);
}

}  // namespace obr::data
