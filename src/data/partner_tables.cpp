// The address book of the installation root: partners, their establishments,
// contact persons and actions. One address book serves every firm and every
// task of the installation; it is opened once and stays open for the run.
#include "data/catalogue.h"

namespace obr::data {

using db::FieldType;

namespace {

// The partner layout of the standard edition. Some customer editions have
// further columns or other widths; the structure upgrade adds those there.
std::vector<db::FieldDef> partnerFields() {
  return {{"dodavatel", FieldType::Numeric, 5},  // partner number, from the counter ADRESYS-DODAVATEL
          {"firma", FieldType::Character, 40},
          {"jmeno", FieldType::Character, 40},   // contact name
          {"titul", FieldType::Character, 25},
          {"ulice", FieldType::Character, 30},   // invoicing address
          {"psc", FieldType::Character, 8},
          {"obec", FieldType::Character, 30},
          {"zeme", FieldType::Character, 20},
          {"sulice", FieldType::Character, 30},  // registered seat
          {"spsc", FieldType::Character, 8},
          {"sobec", FieldType::Character, 30},
          {"szeme", FieldType::Character, 20},
          {"telcislo", FieldType::Character, 31},
          {"fax", FieldType::Character, 12},
          {"mail1", FieldType::Character, 50},
          {"mail", FieldType::Memo},             // further contacts
          {"mailpo", FieldType::Character, 50},  // address for order confirmations
          {"www", FieldType::Character, 50},
          {"ico", FieldType::Character, 10},
          {"dico", FieldType::Character, 14},    // VAT number with the two-letter country prefix
          {"bucet", FieldType::Character, 35},   // bank account or IBAN
          {"penustav", FieldType::Character, 31},
          {"bic", FieldType::Character, 35},
          {"konst", FieldType::Character, 6},
          {"splat", FieldType::Numeric, 3},      // days to pay
          {"cdodav", FieldType::Character, 10},  // our supplier number at the partner
          {"velikost", FieldType::Character, 10},
          {"intcislo", FieldType::Numeric, 5},
          {"kategorie", FieldType::Character, 2},
          {"oblast", FieldType::Character, 15},
          {"region", FieldType::Character, 20},
          {"zamerfir", FieldType::Character, 20},
          {"uzivatel", FieldType::Character, 15},
          {"poznamka", FieldType::Character, 31},
          {"poznamka1", FieldType::Memo},
          {"smlrabat", FieldType::Numeric, 5, 2},
          {"vybrat", FieldType::Logical},        // selection mark shared by every user
          {"neaktiv", FieldType::Logical},
          {"zahotove", FieldType::Logical},
          {"neprubez", FieldType::Logical},
          {"dlkacena", FieldType::Logical},
          {"kredit", FieldType::Numeric, 10},
          {"elfakt", FieldType::Logical},
          {"datprnav", FieldType::Date},         // first contact
          {"datponav", FieldType::Date},         // last contact
          {"rozhoduje", FieldType::Memo},        // the deciding contact person
          {"are9", FieldType::Character, 6},     // group-reporting codes of the parent group
          {"co16", FieldType::Character, 2},
          {"pgc28", FieldType::Character, 3}};
}

}  // namespace

void addPartnerTables(Catalogue& c) {
  c.add({
      .name = "ADRETE",
      .alias = "adresys",
      .folder = Folder::Root,
      .fields = partnerFields(),
      .tags = {tags::field("dodavatel", "dodavatel"), tags::upper("firma", "firma"), tags::field("ico", "ico")},
      .note = "adresář obchodních partnerů instalace (klíč dodavatel)",
  });
  c.add({
      .name = "ADREPROV",
      .alias = "adreprov",
      .folder = Folder::Root,
      .fields = {{"firma", FieldType::Character, 30},
                 {"dodatek", FieldType::Character, 25},
                 {"jmeno", FieldType::Character, 25},
                 {"ulice", FieldType::Character, 30},
                 {"obec", FieldType::Character, 30},
                 {"psc", FieldType::Character, 8},
                 {"telcislo", FieldType::Character, 31},
                 {"fax", FieldType::Character, 12},
                 {"poznamka", FieldType::Character, 30},
                 {"dodavatel", FieldType::Numeric, 5},
                 {"uniklic", FieldType::Integer},  // key: highest of the table (deleted rows too) + 1
                 {"mail1", FieldType::Character, 50},
                 {"mail", FieldType::Memo},
                 {"zeme", FieldType::Character, 20}},
      .tags = {tags::field("dodavatel", "dodavatel"), tags::field("uniklic", "uniklic")},
      .note = "provozovny partnerů; reindexace maže řádky bez názvu a balí tabulku",
  });
  c.add({
      .name = "ADREKOS",
      .alias = "adrekos",
      .folder = Folder::Root,
      .fields = {{"kosoba", FieldType::Integer},  // key: highest of the table (deleted rows too) + 1
                 {"zakaznik", FieldType::Numeric, 5},
                 {"prijmeni", FieldType::Character, 20},
                 {"jmeno", FieldType::Character, 20},
                 {"titul", FieldType::Character, 10},
                 {"funkce", FieldType::Character, 20},
                 {"mail1", FieldType::Character, 50},
                 {"tel", FieldType::Character, 15},
                 {"mobtel", FieldType::Character, 15},
                 {"fax", FieldType::Character, 15},
                 {"mail", FieldType::Memo},
                 {"pravomoc", FieldType::Character, 10},
                 {"posldatum", FieldType::Date},
                 {"vzdelani", FieldType::Character, 20},
                 {"ostatni", FieldType::Memo},
                 {"zaliby", FieldType::Memo},
                 {"vybrat", FieldType::Logical},
                 {"idprovoz", FieldType::Integer},  // 0 = head office, else the establishment's uniklic
                 {"zakkarta", FieldType::Character, 10}},
      .tags = {tags::field("prijmeni", "prijmeni"), tags::field("zakaznik", "zakaznik"),
               tags::field("kosoba", "kosoba"), tags::field("zakkarta", "zakkarta")},
      .note = "kontaktní osoby partnerů; reindexace tabulku nebalí",
  });
  c.add({
      .name = "ADREKON",
      .alias = "adrekon",
      .folder = Folder::Root,
      .fields = {{"zakaznik", FieldType::Numeric, 5}, {"stav", FieldType::Character, 1}},
      .tags = {tags::field("zakaznik", "zakaznik")},
      .note = "akce s partnery; převod roku nepřenáší řádky ve stavu F",
  });
  c.add({
      .name = "ADRAKT",
      .alias = "adrakt",
      .folder = Folder::Root,
      .fields = partnerFields(),
      .note = "nové adresy ve tvaru adresáře k načtení do adresáře; program do ní nezapisuje",
  });
}

}  // namespace obr::data
