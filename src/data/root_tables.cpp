// Tables of the installation root, shared by every firm of the year: the firm
// lists, the parameters of the installation, users and element security,
// login tracing, interface texts, exchange rates, bank accounts, payment
// orders and the counters; and the firm's own parameter table, which has the
// layout of the installation's. The address book is in partner_tables.cpp.
#include "data/catalogue.h"

namespace obr::data {

using db::FieldType;

namespace {

// One layout for the firm lists of every task: a row per firm, whose field
// names are also the names of the shared values that choosing the firm fills.
std::vector<db::FieldDef> firmListFields() {
  return {{"qdirfir", FieldType::Character, 8},    // firm folder under the root, a letter and a number ("P1")
          {"qfirma", FieldType::Character, 20},    // name as shown in captions
          {"qfirma1", FieldType::Character, 40},
          {"qfirma2", FieldType::Character, 40},
          {"qjmeno", FieldType::Character, 40},
          {"qulice", FieldType::Character, 30},
          {"qobec", FieldType::Character, 30},
          {"qpsc", FieldType::Character, 8},
          {"qico", FieldType::Character, 10},
          {"qdic", FieldType::Character, 14},
          {"qdico", FieldType::Character, 14},
          {"qucet", FieldType::Character, 22},
          {"qbucty", FieldType::Character, 22},
          {"qbanka", FieldType::Character, 20},
          {"qpoboc", FieldType::Character, 14},
          {"qtypuce", FieldType::Character, 2},     // "PU" double entry, "DE" tax records
          {"qoznfir", FieldType::Character, 5},     // group mark of a consolidation
          {"qcentr", FieldType::Logical}};          // centre of a consolidation group
}

// The parameter tables of the installation (USERPAR) and of a firm
// (USERPAR1): one row per shared value, named by its key, with the value in
// the field of its type.
std::vector<db::FieldDef> parameterFields() {
  return {{"qnaz", FieldType::Character, 10},   // key: the shared value's name
          {"typ", FieldType::Character, 1},     // D date, N number, T text, L logical, O picture
          {"popis", FieldType::Character, 80},  // description shown by the parameter editors
          {"valchar", FieldType::Character, 100},
          {"valnum", FieldType::Numeric, 15, 4},
          {"valdate", FieldType::Date},
          {"vallog", FieldType::Logical},
          {"valobj", FieldType::General}};
}

// Numbered interface texts per language (MUTACEU for the screens, MUTACE for
// the prints).
std::vector<db::FieldDef> translationFields() {
  return {{"mutace", FieldType::Character, 1},  // "C", "E", "D"
          {"cistex", FieldType::Numeric, 5},
          {"text", FieldType::Character, 100}};
}

}  // namespace

void addRootTables(Catalogue& c) {
  c.add({
      .name = "U2USER",
      .alias = "u2user",
      .folder = Folder::Root,
      .fields = firmListFields(),
      .note = "seznam firem podvojného účetnictví; jeho pole plní sdílené údaje zvolené firmy",
  });
  c.add({
      .name = "UCUSER",
      .alias = "ucuser",
      .folder = Folder::Root,
      .fields = firmListFields(),
      .note = "seznam firem daňové evidence (čte jej kontrola použití partnera)",
  });
  c.add({
      .name = "SRUSER",
      .alias = "sruser",
      .folder = Folder::Root,
      .fields = firmListFields(),
      .note = "seznam firem skladu a prodeje (čte jej kontrola použití partnera)",
  });
  c.add({
      .name = "USERPAR",
      .alias = "userpar",
      .folder = Folder::Root,
      .fields = parameterFields(),
      .tags = {tags::upper("qnaz", "qnaz")},
      .note = "systémové parametry instalace; každý řádek je sdílená hodnota pojmenovaná klíčem qnaz",
  });
  c.add({
      .name = "USERPAR1",
      .alias = "userpar1",
      .folder = Folder::Firm,
      .fields = parameterFields(),
      .tags = {tags::upper("qnaz", "qnaz")},
      .note = "uživatelské parametry firmy; každý řádek je sdílená hodnota pojmenovaná klíčem qnaz",
  });
  c.add({
      .name = "TAG1",
      .alias = "tag1",
      .folder = Folder::Root,
      // No password is kept, only its salted slow hash; the rights go
      // through the installation's cipher, and a seal made with the
      // installation's key covers the login, hash, rights and account, so
      // a row changed outside the program is not accepted.
      .fields = {{"jmeno", FieldType::Character, 15},    // login
                 {"heslo", FieldType::Character, 128},   // Argon2id hash of the password
                 {"prava", FieldType::Character, 10},    // one right (0-3) per task: MZ, U2, UC, SR, OP
                 {"osjmeno", FieldType::Character, 32},  // the system account the user works under
                 {"pecet", FieldType::Character, 64}},   // seal of the row
      .tags = {tags::upper("jmeno", "jmeno")},
      .note = "uživatelé: přihlašovací jméno, otisk hesla, práva k úlohám (šifrovaně), účet systému a pečeť",
  });
  c.add({
      .name = "SECUR",
      .alias = "secur",
      .folder = Folder::Root,
      .fields = {{"uloha", FieldType::Character, 2},      // task whose screens hold the element ("U2")
                 {"element", FieldType::Character, 120},  // form and control path joined by points
                 {"popis", FieldType::Character, 60}},
      .tags = {tags::upper("element", "element")},
      .note = "katalog prvků obrazovek, které lze uživatelům zakázat",
  });
  c.add({
      .name = "DENY",
      .alias = "deny",
      .folder = Folder::Root,
      .fields = {{"jmeno", FieldType::Character, 15},     // login
                 {"uloha", FieldType::Character, 2},      // task code ("U2")
                 {"adresar", FieldType::Character, 8},    // firm folder the denial holds in; blank: every folder
                 {"element", FieldType::Character, 120},
                 {"zpusob", FieldType::Character, 1}},    // "S" hidden, "Z" disabled
      .tags = {tags::fields("jmeno", {"jmeno", "uloha", "adresar"})},
      .note = "zákazy prvků obrazovek pro uživatele v adresáři firmy",
  });
  c.add({
      .name = "AUSER",
      .alias = "auser",
      .folder = Folder::Root,
      .fields = {{"jmeno", FieldType::Character, 15},
                 {"celejm", FieldType::Character, 40},
                 {"funkce", FieldType::Character, 30},
                 {"telefon", FieldType::Character, 20},
                 {"mail", FieldType::Character, 50}},
      .tags = {tags::upper("jmeno", "jmeno")},
      .note = "osobní údaje uživatelů",
  });
  c.add({
      .name = "LOGGED",
      .alias = "logged",
      .folder = Folder::Root,
      .fields = {{"jmeno", FieldType::Character, 15},     // login
                 {"uloha", FieldType::Character, 2},
                 {"pocitac", FieldType::Character, 30},   // computer name
                 {"winjmeno", FieldType::Character, 30},  // the system account the program runs under
                 {"adresar", FieldType::Character, 8},    // firm folder being worked in
                 {"zamek", FieldType::Character, 60},     // lock file of this run in the folder "logged"
                 {"pid", FieldType::Numeric, 10},         // process of this run on that computer
                 {"prihlasen", FieldType::DateTime}},
      .tags = {tags::upper("jmeno", "jmeno")},
      .note = "sledování přihlášení: jeden řádek na běžící program",
  });
  c.add({
      .name = "MUTACE",
      .alias = "mutace",
      .folder = Folder::Root,
      .fields = translationFields(),
      .tags = {tags::field("cistex", "cistex")},
      .note = "číslované texty tisků podle jazyka",
  });
  c.add({
      .name = "MUTACEU",
      .alias = "mutaceu",
      .folder = Folder::Root,
      .fields = translationFields(),
      .tags = {tags::field("cistex", "cistex")},
      .note = "číslované texty obrazovek podle jazyka",
  });
  c.add({
      .name = "objsave",
      .alias = "objsave",
      .folder = Folder::Root,
      .fields = {{"identifier", FieldType::Character, 60},  // class name of the object
                 {"identtyp", FieldType::Character, 1},     // "C": per class
                 {"property", FieldType::Character, 40},
                 {"typ", FieldType::Character, 1},          // C, N, D, T, L as the property's type
                 {"content", FieldType::Character, 254},
                 {"precision", FieldType::Numeric, 2}},
      .tags = {tags::upper("identifier", "identifier")},
      .note = "uložená nastavení obrazovek podle objektu",
  });
  c.add({
      .name = "TISKY",
      .alias = "tisky",
      .folder = Folder::Root,
      .fields = {{"nazreport", FieldType::Character, 30},
                 {"popis", FieldType::Character, 60},
                 {"tiskarna", FieldType::Character, 60},
                 {"kopie", FieldType::Numeric, 2}},
      .tags = {tags::upper("nazreport", "nazreport")},
      .note = "sestavy a jejich tiskárny",
  });
  c.add({
      .name = "KURZ",
      .alias = "kurz",  // opened a second time as "kurz1" for duplicate searches
      .folder = Folder::Root,
      .fields = {{"mena", FieldType::Character, 5},
                 {"stat", FieldType::Character, 15},
                 {"jednotka", FieldType::Numeric, 8, 3},  // units the rate is quoted for
                 {"kurz", FieldType::Numeric, 8, 5},      // CZK for `jednotka` units
                 {"znacka", FieldType::Character, 1},
                 {"nakup", FieldType::Numeric, 8, 5},
                 {"prodej", FieldType::Numeric, 8, 5},
                 {"stred", FieldType::Numeric, 8, 5},
                 {"datum", FieldType::Date}},             // the rate holds from this date
      .tags = {tags::field("datum", "datum")},
      .note = "kurzovní lístek instalace: jeden řádek na měnu a datum",
  });
  c.add({
      .name = "BUCTY",
      .alias = "bucty",
      .folder = Folder::Root,
      // All text; rows are found by a sequential search and belong to the
      // firm whose company id stands in `ico`.
      .fields = {{"ubanka", FieldType::Character, 16},
                 {"upoboc", FieldType::Character, 14},
                 {"ubucet", FieldType::Character, 22},
                 {"upozn", FieldType::Character, 10},
                 {"uvpcesta", FieldType::Character, 50},
                 {"uvpbanka", FieldType::Character, 10},
                 {"uvpmadat", FieldType::Character, 10},
                 {"uvpdal", FieldType::Character, 10},
                 {"uvpbank", FieldType::Character, 4},
                 {"uvpzprac", FieldType::Character, 1},
                 {"uvpucet", FieldType::Character, 22},
                 {"umznk", FieldType::Character, 20},
                 {"ukody", FieldType::Character, 1},
                 {"upucesta", FieldType::Character, 50},
                 {"umena", FieldType::Character, 4},
                 {"uswift", FieldType::Character, 12},
                 {"uiban", FieldType::Character, 30},
                 {"ico", FieldType::Character, 10},
                 {"ucet", FieldType::Character, 22},
                 {"cklienta", FieldType::Character, 10},
                 {"nazev", FieldType::Character, 20},
                 {"oddo", FieldType::Character, 6},
                 {"klicp", FieldType::Character, 6},
                 {"klics", FieldType::Character, 6},
                 {"kodbanky", FieldType::Character, 4},
                 {"kodpob", FieldType::Character, 3},
                 {"kodpor", FieldType::Character, 3},
                 {"kdatpor", FieldType::Character, 6}},
      .note = "vlastní bankovní účty všech firem instalace (vlastník podle ico) a nastavení bankovních souborů",
  });
  c.add({
      .name = "VPRIKAZ",
      .alias = "vprikaz",
      .folder = Folder::Root,
      .fields = {{"nazev", FieldType::Character, 30},
                 {"castka", FieldType::Numeric, 15, 2},
                 {"dats", FieldType::Date},
                 {"doduc", FieldType::Character, 35},
                 {"vars", FieldType::Character, 10},
                 {"kons", FieldType::Character, 6},
                 {"spec", FieldType::Character, 10},
                 {"ppredu", FieldType::Character, 6},
                 {"pciuc", FieldType::Character, 22},
                 {"pivlbank", FieldType::Character, 4},
                 {"pdats", FieldType::Character, 6},
                 {"ptypu", FieldType::Character, 1},
                 {"ppredpu", FieldType::Character, 6},
                 {"puc", FieldType::Character, 22},
                 {"pindbank", FieldType::Character, 4},
                 {"pcst", FieldType::Character, 12},
                 {"pvar", FieldType::Character, 10},
                 {"pcon", FieldType::Character, 6},
                 {"ppspec", FieldType::Character, 10},
                 {"cestapr", FieldType::Character, 20},
                 {"recnopr", FieldType::Numeric, 10},
                 {"gorec", FieldType::Numeric, 10},
                 {"sgorec", FieldType::Numeric, 10},
                 {"pbanka", FieldType::Character, 16},
                 {"ppoboc", FieldType::Character, 14},
                 {"pbucet", FieldType::Character, 35},
                 {"pcislo", FieldType::Numeric, 6},
                 {"id", FieldType::Character, 3},
                 {"piban", FieldType::Character, 34},
                 {"pbic", FieldType::Character, 34},
                 {"porci", FieldType::Numeric, 6},
                 {"mena", FieldType::Character, 3},
                 {"prijbank", FieldType::Character, 30},
                 // The table serves every firm of the installation: the
                 // company id of the firm whose invoice a row pays.
                 {"icofirmy", FieldType::Character, 20}},
      .tags = {tags::fields("vpucet", {"pivlbank", "ppredu", "pciuc"})},
      .note = "příkaz k úhradě: jeden řádek na platbu; soubor kořene instalace",
  });
  c.add({
      .name = "MAXID",
      .alias = "maxid",
      .folder = Folder::Root,
      .fields = {{"promenna", FieldType::Character, 30}, {"hodnota", FieldType::Integer}},
      .tags = {tags::field("promenna", "promenna")},
      .note = "pojmenované čítače (velkými písmeny), mění se pod zámkem souboru; ADRESYS-DODAVATEL čísluje partnery",
  });
}

}  // namespace obr::data
