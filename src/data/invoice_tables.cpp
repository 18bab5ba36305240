// The invoice books and what hangs on them: received and issued invoice
// books, the printable header and lines of an issued document with its print
// defaults and texts, the transfer files between installations, the cash book,
// the payment templates and standing payments, and the statement-file tables
// whose items are paired with the books.
#include "data/catalogue.h"
#include "runtime/conversions.h"

namespace obr::data {

using db::FieldType;

namespace {

// Trimmed block followed by the number plus 9000000 in seven digits: the
// documents of one block in the order of their numbers.
TagSpec blockAndNumber() {
  // A computed tag states its key twice: as a dBase expression in text and as a function that
  // computes it. The two have to describe the same key, so a change to one needs the same change
  // to the other. The function comes in two stages: the outer one looks up the field positions
  // once for a structure, and the inner one uses them for each row.
  TagSpec t;
  t.name = "porci";
  t.expression = "ALLTRIM(blok)+STR(porci+9000000,7)";
  // Adding 9000000 gives a number of up to six digits exactly seven, so that keys compared as text
  // follow the numbers: in block "FV", 12 becomes "FV9000012" and 999999 becomes "FV9999999". The
  // block is trimmed, so a one-letter block gives a shorter key, "F9000012". A seek has to build
  // its key in the same way, offset and trimming included.
  t.key = [](const db::Structure& s) -> db::KeyFn {
    int block = s.require("blok"), number = s.require("porci");
    return [block, number](const db::Row& r) {
      return std::string(text::trim(r.raw(block))) + numberText(r.number(number) + Decimal(9000000), 7);
    };
  };
  return t;
}

// The document's total: the sum of the named amounts, added up as other
// dBase programs add the expression (in doubles, left to right), so that
// the key a program seeks for a total is the one the index holds.
TagSpec total(std::vector<std::string> amounts) {
  // The tag is named castka, like the field of the exempt base, but its key is the sum of all the
  // amounts passed in. Code that seeks on it must therefore pass a document's whole total, not the
  // value of that one field.
  TagSpec t;
  t.name = "castka";
  // Joins the names with plus signs and puts none before the first: "castka" and "castka23" give
  // "castka+castka23". The names stand in the order in which the key function adds them.
  for (std::size_t i = 0; i < amounts.size(); ++i) t.expression += (i ? "+" : "") + amounts[i];
  t.binaryNumbers = true;
  // The list must name at least one amount, because the sum starts from its first element without
  // a test. The order of adding is part of the key: in doubles 0.1 + 0.2 + 0.3 and 0.3 + 0.2 + 0.1
  // differ in the last bits, so a total added up in another order can miss its row.
  t.key = [amounts](const db::Structure& s) -> db::KeyFn {
    std::vector<int> idx;
    for (const auto& a : amounts) idx.push_back(s.require(a));
    return [idx](const db::Row& r) {
      double sum = db::key::binary(r.number(idx.front()));
      for (std::size_t k = 1; k < idx.size(); ++k) sum += db::key::binary(r.number(idx[k]));
      return db::key::binaryNumber(sum);
    };
  };
  return t;
}

// The numeric value of a text field, as document numbers are read.
TagSpec valueOf(std::string name, std::string field) {
  TagSpec t;
  t.name = std::move(name);
  t.expression = "VAL(" + field + ")";
  // Orders a character field by the number it holds: "9" comes before "10", where a plain
  // character tag would put "10" first. The key is a number, so a seek on such a tag needs a
  // number and not the field's text.
  t.key = [field](const db::Structure& s) -> db::KeyFn {
    int i = s.require(field);
    return [i](const db::Row& r) { return db::key::number(numericValue(r.raw(i))); };
  };
  return t;
}

// The exempt base, the three taxed bases and their three VAT amounts, which together make a
// document's total. The issued book uses the list as it stands and the received book extends a
// copy. Reordering the names alters the tag expression and can alter the last bits of the sums, so
// existing indexes would no longer agree with newly computed keys.
const std::vector<std::string> kBandAmounts{"castka", "castka23", "castka5", "castkan",
                                            "dandph23", "dandph5", "dandphn"};

// Fields both invoice books have, with the same meaning and width.
std::vector<db::FieldDef> bookFields() {
  // The common start of both books, and through issuedBookFields of the invoice transfer tables as
  // well, so a column added here reaches all of them. A column whose width differs between the
  // books stays out: evidcislo has 60 characters in the received book and 20 in the issued one. An
  // amount of width 12 with 2 decimals goes up to 999999999.99, since the decimal point takes one
  // of the places.
  return {{"zpupla", FieldType::Character, 1},  // "U" invoice, "H" cash document
          {"blok", FieldType::Character, 2},
          {"porci", FieldType::Numeric, 6},     // number within the block
          {"stredisko", FieldType::Character, 4},
          {"predmet", FieldType::Character, 30},
          {"dodal", FieldType::Numeric, 5},     // partner number of the address book
          {"ico", FieldType::Character, 10},
          {"dic", FieldType::Character, 12},    // VAT number without the country
          {"kstatu", FieldType::Character, 2},
          {"vars", FieldType::Character, 10},
          {"kons", FieldType::Character, 4},
          {"datvy", FieldType::Date},           // received or issued
          {"datum", FieldType::Date},           // VAT date
          {"datspl", FieldType::Date},
          {"datzapl", FieldType::Date},         // fully paid; empty = unpaid
          {"datkh", FieldType::Date},           // control-statement date
          {"datjcd", FieldType::Date},
          {"castka", FieldType::Numeric, 12, 2},  // exempt base
          {"castka23", FieldType::Numeric, 12, 2},
          {"castka5", FieldType::Numeric, 12, 2},
          {"castkan", FieldType::Numeric, 12, 2},
          {"dandph23", FieldType::Numeric, 12, 2},
          {"dandph5", FieldType::Numeric, 12, 2},
          {"dandphn", FieldType::Numeric, 12, 2},
          {"dclo", FieldType::Numeric, 12, 2},    // customs duty
          {"jizuhr", FieldType::Numeric, 12, 2},  // paid so far in CZK
          {"mena", FieldType::Character, 5},
          {"kurz", FieldType::Numeric, 10, 5},
          {"mencastka", FieldType::Numeric, 12, 2},
          {"menjizuhr", FieldType::Numeric, 12, 2},
          {"dphrozli", FieldType::Character, 3},  // VAT kind, a code of dphroz2
          {"dphroz3", FieldType::Character, 3},   // reverse-charge commodity code
          {"plneni", FieldType::Numeric, 16},
          {"kamkh", FieldType::Character, 2},     // forced control-statement section
          {"kratit", FieldType::Logical},
          {"ciszak", FieldType::Character, 15},
          {"komuodkoho", FieldType::Character, 30},
          {"derozlis", FieldType::Character, 10},
          {"druhvyd", FieldType::Character, 1},
          {"nedobytne", FieldType::Character, 1},  // "*" uncollectible
          {"jcdozn", FieldType::Character, 8},
          {"jcdvazkli", FieldType::Character, 20},
          {"poznamka", FieldType::Character, 20},
          {"rezerva", FieldType::Character, 10},   // third character blank = in no payment order
          {"vazkli", FieldType::Character, 20},
          {"jmeno", FieldType::Character, 15},
          {"kdy", FieldType::DateTime}};
}

// The received book's own columns follow the shared ones. They cover what paying a supplier needs,
// such as the account, the amount for payment orders and the dates of release and sending, and the
// self-assessed VAT and import bases, which are kept apart from the seven amounts of the total.
std::vector<db::FieldDef> receivedBookFields() {
  std::vector<db::FieldDef> f = bookFields();
  std::vector<db::FieldDef> own{{"evidcislo", FieldType::Character, 60},
                                {"doduc", FieldType::Character, 35},  // supplier's account or IBAN
                                {"bic", FieldType::Character, 34},
                                {"ss", FieldType::Character, 10},
                                {"cast23jcd", FieldType::Numeric, 12, 2},  // self-assessed VAT
                                {"cast5jcd", FieldType::Numeric, 12, 2},
                                {"castnjcd", FieldType::Numeric, 12, 2},
                                {"castjcd23z", FieldType::Numeric, 12, 2},  // import bases of a customs declaration
                                {"castjcd5z", FieldType::Numeric, 12, 2},
                                {"zaokfa", FieldType::Numeric, 12, 2},
                                {"pu", FieldType::Logical},               // whole unpaid amount in payment orders
                                {"castkapcu", FieldType::Numeric, 12, 2},  // amount in payment orders
                                {"datuvol", FieldType::Date},             // released for payment
                                {"datpu", FieldType::Date},               // sent to the bank
                                {"cestapj", FieldType::Character, 40}};   // scanned copy
  // The lists are joined without looking for duplicates, so a name must not stand both here and in
  // bookFields.
  f.insert(f.end(), own.begin(), own.end());
  return f;
}

// The transfer tables start from this list too: a column added here appears in odfapr, odfapr1 and
// odfaprerr besides the issued book. porcifa has the six digits of porci, so it can hold the
// number of any row it is paired with.
std::vector<db::FieldDef> issuedBookFields() {
  std::vector<db::FieldDef> f = bookFields();
  std::vector<db::FieldDef> own{{"evidcislo", FieldType::Character, 20},
                                {"porcifa", FieldType::Numeric, 6},  // paired advance or final invoice
                                {"dodlist", FieldType::Character, 10},
                                {"evcastjcd", FieldType::Numeric, 12, 2},
                                {"danjcd23", FieldType::Numeric, 12, 2},
                                {"danjcd5", FieldType::Numeric, 12, 2},
                                {"castjcd23", FieldType::Numeric, 12, 2},
                                {"castjcd5", FieldType::Numeric, 12, 2},
                                {"zaloha", FieldType::Numeric, 12, 2},
                                {"menzaloha", FieldType::Numeric, 12, 2},
                                {"datu1", FieldType::Date},  // reminders I, II, III
                                {"datu2", FieldType::Date},
                                {"datu3", FieldType::Date},
                                {"zaplozn", FieldType::Character, 1},
                                {"formau", FieldType::Character, 12}};
  f.insert(f.end(), own.begin(), own.end());
  return f;
}

// A transfer row is an issued-book row with its account pair; its VAT number
// carries the country prefix, so it is one character wider.
std::vector<db::FieldDef> transferFields() {
  std::vector<db::FieldDef> f = issuedBookFields();
  // The list is a copy, so the books keep their 12 characters. The name is compared exactly: were
  // the field spelled otherwise in bookFields, the loop would change nothing and give no sign of
  // it.
  for (auto& d : f)
    if (d.name == "dic") d.width = 13;
  f.push_back({"md", FieldType::Character, 10});
  f.push_back({"dal", FieldType::Character, 10});
  return f;
}

// The firm's staging table of the POHODA invoice pack: the transfer rows
// with the order columns of a header row and the item columns of an item row.
std::vector<db::FieldDef> stagedTransferFields() {
  // Quantities, units, prices and discounts are wider here than in the document lines of faktury2:
  // mnozstvi 12 against 10, mj 5 against 3, cenamj 14 against 12, and sleva with two decimals
  // against a whole number of two digits. A value moved from here to there may therefore not fit,
  // and a discount of 12.5 would lose its fraction.
  std::vector<db::FieldDef> f = transferFields();
  const std::vector<db::FieldDef> own{{"objedn", FieldType::Character, 20},  // order number
                                      {"datobj", FieldType::Date},           // order date
                                      {"mnozstvi", FieldType::Numeric, 12, 3},
                                      {"mj", FieldType::Character, 5},
                                      {"sleva", FieldType::Numeric, 6, 2},   // discount percentage
                                      {"cenamj", FieldType::Numeric, 14, 2}, // unit price
                                      {"jkv", FieldType::Character, 40},     // item note
                                      {"cislo", FieldType::Character, 20}};  // item code
  f.insert(f.end(), own.begin(), own.end());
  return f;
}

// A transfer row of the dealer-system import: one item of a sales document
// with its accounts; the document table adds the link key.
std::vector<db::FieldDef> dealerTransferFields(bool documents) {
  // This list is written out in full and not built on bookFields, so changes to the books do not
  // reach it. It differs from them in places that matter when rows are carried over: porci has ten
  // digits against six, so a number above 999999 does not fit the book; there is no third taxed
  // band; and the customer's name and address stand in the row itself.
  std::vector<db::FieldDef> f{{"zpupla", FieldType::Character, 1},
                              {"blok", FieldType::Character, 2},
                              {"porci", FieldType::Numeric, 10},
                              {"stredisko", FieldType::Character, 4},
                              {"predmet", FieldType::Character, 30},
                              {"klic", FieldType::Character, 30},  // the dealer system's item key whole
                              {"datvy", FieldType::Date},
                              {"datum", FieldType::Date},
                              {"datspl", FieldType::Date},
                              {"datzapl", FieldType::Date},
                              {"castka", FieldType::Numeric, 12, 2},
                              {"castka23", FieldType::Numeric, 12, 2},
                              {"castka5", FieldType::Numeric, 12, 2},
                              {"dandph23", FieldType::Numeric, 12, 2},
                              {"dandph5", FieldType::Numeric, 12, 2},
                              {"pc111", FieldType::Numeric, 12, 2},  // instalments
                              {"pc101", FieldType::Numeric, 12, 2},
                              {"pc106", FieldType::Numeric, 12, 2},
                              {"pc700", FieldType::Numeric, 12, 2},  // rounding
                              {"pc105", FieldType::Numeric, 12, 2},  // advance
                              {"md", FieldType::Character, 10},
                              {"dal", FieldType::Character, 10},
                              {"ico", FieldType::Character, 10},
                              {"dic", FieldType::Character, 14},
                              {"obec", FieldType::Character, 25},
                              {"ulic", FieldType::Character, 30},
                              {"psc", FieldType::Character, 6},
                              {"jmen", FieldType::Character, 60},
                              {"ident", FieldType::Numeric, 20},
                              {"evidcislo", FieldType::Character, 12}};
  // The link key goes last, so the item table and the document table agree column by column up to
  // it.
  if (documents) f.push_back({"vazkli", FieldType::Character, 20});
  return f;
}

std::vector<TagSpec> receivedBookTags() {
  // A copy, so that customs duty enters the total of the received book alone. With a base of 1000,
  // VAT of 210 and duty of 50, the key is 1260 in the received book and 1210 for the same amounts
  // in the issued one.
  std::vector<std::string> amounts = kBandAmounts;
  amounts.push_back("dclo");
  // stredisko is ordered by its numeric value here, but by its text in the issued book. Centres
  // "9" and "10" therefore come in opposite orders in the two books, and a seek has to pass the
  // kind of key that belongs to the book it runs on.
  return {tags::field("vazkli", "vazkli"), tags::field("datum", "datum"), tags::field("predmet", "predmet"),
          tags::field("datvy", "datvy"), tags::field("datspl", "datspl"), valueOf("stredisko", "stredisko"),
          blockAndNumber(), tags::field("blok", "blok"), tags::field("datzapl", "datzapl"),
          tags::field("jizuhr", "jizuhr"), tags::field("vars", "vars"), total(amounts)};
}

std::vector<TagSpec> issuedBookTags() {
  // The issued book has two orders that the received book lacks: dodal, by partner number, and
  // dodlist, by the value of the delivery-note number, so that "99" comes before "100". The total
  // leaves out dclo although the book has that column, so a seek for a total must not add it.
  return {tags::field("vazkli", "vazkli"), blockAndNumber(), tags::field("blok", "blok"),
          tags::field("datvy", "datvy"), tags::field("datum", "datum"), tags::field("datspl", "datspl"),
          tags::field("datzapl", "datzapl"), tags::field("predmet", "predmet"),
          tags::field("stredisko", "stredisko"), valueOf("dodlist", "dodlist"), total(kBandAmounts),
          tags::field("jizuhr", "jizuhr"), tags::field("vars", "vars"), tags::field("dodal", "dodal")};
}

std::vector<db::FieldDef> printDefaultsFields() {
  std::vector<db::FieldDef> f{{"jazyk", FieldType::Character, 1},  // "C", "E", "D"
                              {"pmksmbl", FieldType::Character, 4},
                              {"pmforma", FieldType::Character, 12},
                              {"pmobjedn1", FieldType::Character, 20},
                              {"pmobjedn2", FieldType::Character, 20},
                              {"pmpodminky", FieldType::Character, 30},
                              {"pmzp_dopr1", FieldType::Character, 30},
                              {"pmzp_dopr2", FieldType::Character, 30},
                              {"pmzakazka", FieldType::Character, 20},
                              {"pmmj", FieldType::Character, 3},
                              {"pmmena", FieldType::Character, 5},
                              {"pmnadp", FieldType::Character, 40},
                              {"pmzahl1", FieldType::Memo},
                              {"pmpat1", FieldType::Memo},
                              {"pmzapat1", FieldType::Memo}};
  // Adds nine memo columns, three texts for each of three levels: upom1a, upom1b, upom1c, then
  // upom2a and on to upom3c. The names exist only as put together here, so a text search for one
  // of them does not lead to this loop. Both the digit and the letter are part of the stored
  // column name.
  for (int level = 1; level <= 3; ++level)
    for (char part : {'a', 'b', 'c'})
      f.push_back({"upom" + std::to_string(level) + part, FieldType::Memo});
  return f;
}

}  // namespace

// Registers the tables in the catalogue. All of them belong to Folder::Firm, so createInstallation
// makes them in the template folder of a firm letter, and a new firm folder receives them as
// copies. The named initialisers have to keep the order in which TableSpec declares its members,
// as the language demands, and a member left out takes its default. The tags name their fields as
// text, so renaming a field means changing the tag functions too.
void addInvoiceTables(Catalogue& c) {
  // Invoices and cash documents share this table, and the porci key is made of block and number
  // alone. Rows of both kinds with the same block and number get the same key, so a search for one
  // kind has to test zpupla as well.
  c.add({
      .name = "dofa",
      .alias = "dofa",  // also opened as "dofa1" for duplicate searches
      .folder = Folder::Firm,
      .fields = receivedBookFields(),
      .tags = receivedBookTags(),
      .note = "kniha přijatých faktur (U) a přijatých hotovostních dokladů (H)",
  });
  c.add({
      .name = "odfa",
      .alias = "odfa",
      .folder = Folder::Firm,
      .fields = issuedBookFields(),
      .tags = issuedBookTags(),
      .note = "kniha vydaných faktur (U) a vydaných hotovostních dokladů (H)",
  });
  // Names and addresses of the customer and of the firm stand in the row itself, so a later change
  // in the address book does not by itself alter a document already written. o_dico has 14
  // characters, which is room for the two letters of a state and the 12 characters that dic has in
  // the book.
  c.add({
      .name = "faktury",
      .alias = "faktury",
      .folder = Folder::Firm,
      .fields = {{"cisfak", FieldType::Character, 15},  // number as printed
                 {"porcislo", FieldType::Numeric, 6},   // equals the book row's porci
                 {"vazkli", FieldType::Character, 20},
                 {"kons", FieldType::Character, 4},
                 {"cdodav", FieldType::Character, 10},
                 {"objedn", FieldType::Character, 20},
                 {"o_nazev", FieldType::Character, 40},  // customer
                 {"o_jmeno", FieldType::Character, 40},
                 {"o_ulice", FieldType::Character, 30},
                 {"o_mesto", FieldType::Character, 30},
                 {"o_psc", FieldType::Character, 8},
                 {"o_ico", FieldType::Character, 10},
                 {"o_dico", FieldType::Character, 14},
                 {"o_ciszak", FieldType::Numeric, 6},    // customer number
                 {"s_ulice", FieldType::Character, 30},  // customer's registered seat
                 {"s_mesto", FieldType::Character, 30},
                 {"s_psc", FieldType::Character, 8},
                 {"prijemce1", FieldType::Character, 25},  // delivery address
                 {"prijemce2", FieldType::Character, 25},
                 {"prijem_ul", FieldType::Character, 30},
                 {"prijem_mes", FieldType::Character, 30},
                 {"prijem_psc", FieldType::Character, 6},
                 {"podminky", FieldType::Character, 30},
                 {"formau", FieldType::Character, 12},
                 {"zp_dopr", FieldType::Character, 30},
                 {"zp_dopr1", FieldType::Character, 30},
                 {"zakazka", FieldType::Character, 20},
                 {"datvy", FieldType::Date},
                 {"datum", FieldType::Date},
                 {"datspl", FieldType::Date},
                 {"prilohy", FieldType::Numeric, 2},
                 {"b_ucet", FieldType::Character, 22},  // own bank account
                 {"b_ustav", FieldType::Character, 20},
                 {"u_firma1", FieldType::Character, 40},  // own firm
                 {"u_firma2", FieldType::Character, 40},
                 {"u_ulice", FieldType::Character, 30},
                 {"u_obec", FieldType::Character, 30},
                 {"u_psc", FieldType::Character, 8},
                 {"u_ico", FieldType::Character, 10},
                 {"u_dico", FieldType::Character, 14},
                 {"u_bucty", FieldType::Character, 22},
                 {"u_banka", FieldType::Character, 20},
                 {"u_poboc", FieldType::Character, 14},
                 {"cisdod", FieldType::Character, 10},  // delivery-note number
                 {"druhbal", FieldType::Character, 10},
                 {"zahl1", FieldType::Character, 100},  // head and foot texts of this document
                 {"pat1", FieldType::Character, 100}},
      .tags = {tags::field("vazkli", "vazkli"), tags::field("porcislo", "porcislo")},
      .note = "tisknutelné hlavičky vydaných dokladů, vázané na knihu klíčem vazkli",
  });
  // The lines of a document are tied to their header and book row by vazkli, which has 20
  // characters in all three tables. The widths have to change together, because a key cut in one
  // of them would no longer match. sleva has two digits and no decimals, so 99 is the largest
  // discount a line can hold.
  c.add({
      .name = "faktury2",
      .alias = "faktury2",
      .folder = Folder::Firm,
      .fields = {{"cislo", FieldType::Character, 15},
                 {"text", FieldType::Character, 90},
                 {"mj", FieldType::Character, 3},  // "KS1": price for a thousand units
                 {"mnozstvi", FieldType::Numeric, 10, 3},
                 {"cenamj", FieldType::Numeric, 12, 2},
                 {"sleva", FieldType::Numeric, 2},
                 {"cenaposl", FieldType::Numeric, 12, 2},
                 {"cena", FieldType::Numeric, 12, 2},
                 {"celkem", FieldType::Numeric, 12, 2},
                 {"sazba", FieldType::Numeric, 5, 2},
                 {"typ", FieldType::Character, 1},  // "P" priced, "T" text
                 {"porcislo", FieldType::Numeric, 10},
                 {"vporvdok", FieldType::Character, 10},
                 {"doklad", FieldType::Character, 10},
                 {"vazkli", FieldType::Character, 20},
                 {"recid", FieldType::Integer}},
      .tags = {tags::field("vazkli", "vazkli"), tags::field("porcislo", "porcislo")},
      .note = "řádky vydaných dokladů; jejich struktura je i struktura pracovní tabulky řádků",
  });
  // No tag is declared, so the row of a language has to be found by reading jazyk.
  c.add({
      .name = "faparam",
      .alias = "faparam",
      .folder = Folder::Firm,
      .fields = printDefaultsFields(),
      .note = "výchozí texty vydaných dokladů a upomínek, jeden řádek na jazyk tisku",
  });
  // The seed row is known by "PDP" in nazev. When appendMissingSeed runs on this field, it takes a
  // row whose nazev begins with those letters as the one present, so a text renamed to "PDP 2"
  // still stops the seed from being added, while one renamed to "Text PDP" does not.
  c.add({
      .name = "zkmem",
      .alias = "zkmem",
      .folder = Folder::Firm,
      .fields = {{"nazev", FieldType::Character, 30}, {"mmemo", FieldType::Memo}},
      .seed = {{{"nazev", "PDP"},
                {"mmemo", "Tento doklad je vystaven v režimu přenesené daňové povinnosti. Dle ustanovení §92a "
                          "zákona 235/2004Sb. o dani z přidané hodnoty ve znění pozdějších předpisů je daň povinen "
                          "doplnit a přiznat příjemce plnění."}}},
      .note = "pojmenované texty vkládané do faktur",
  });
  c.add({
      .name = "odfapr",
      .alias = "odfapr",
      .folder = Folder::Firm,
      .fields = stagedTransferFields(),
      .note = "převodní soubor faktur mezi instalacemi (řádky knihy vydaných faktur s účty)",
  });
  // Every column here is also in odfapr with the same type and width, but odfapr has the order and
  // item columns besides. Rows go from here to there whole; the other way those further columns
  // have nowhere to go.
  c.add({
      .name = "odfapr1",
      .alias = "odfapr1",
      .folder = Folder::Firm,
      .fields = transferFields(),
      .note = "vzor a pracovní kopie převodního souboru faktur",
  });
  // Has the same columns as odfapr1, so a chosen row can be kept here field for field.
  c.add({
      .name = "odfaprerr",
      .alias = "odfaprerr",
      .folder = Folder::Firm,
      .fields = transferFields(),
      .note = "vybrané řádky převodního souboru s označenou chybou částky",
  });
  c.add({
      .name = "odfaprks",
      .alias = "odfaprks",
      .folder = Folder::Firm,
      .fields = dealerTransferFields(false),
      .note = "položky prodejních dokladů dealerského systému k importu",
  });
  // The sums have the same width as the items they are added from, 12 with 2 decimals, so the
  // total of a document also has to stay within 999999999.99.
  c.add({
      .name = "odfaprks1",
      .alias = "odfaprks1",
      .folder = Folder::Firm,
      .fields = dealerTransferFields(true),
      .note = "doklady dealerského systému sečtené z položek posledního importu",
  });
  // All registers share the table and are told apart by oznaceni, which is in none of the tags; a
  // search meant for one register has to test it too. Right-aligned numbers make the text order of
  // cislo follow the values: "    12" comes before "   100". The signed totals are one place wider
  // than the amounts, since -999999999.99 takes 13 characters.
  c.add({
      .name = "POKLAD",
      .alias = "poklad",
      .folder = Folder::Firm,
      .fields = {{"oznaceni", FieldType::Character, 2},  // the register's upok
                 {"porci", FieldType::Numeric, 6},
                 {"druh", FieldType::Character, 1},      // "P" receipt, "V" expense
                 {"cislo", FieldType::Character, 6},     // digits right-aligned
                 {"datum", FieldType::Date},
                 {"datvy", FieldType::Date},
                 {"firma", FieldType::Character, 25},
                 {"polozka", FieldType::Character, 30},
                 {"pokladnik", FieldType::Character, 10},
                 {"stredisko", FieldType::Character, 4},
                 {"castka", FieldType::Numeric, 12, 2},
                 {"castka23", FieldType::Numeric, 12, 2},
                 {"castka5", FieldType::Numeric, 12, 2},
                 {"castkan", FieldType::Numeric, 12, 2},
                 {"dandph23", FieldType::Numeric, 12, 2},
                 {"dandph5", FieldType::Numeric, 12, 2},
                 {"dandphn", FieldType::Numeric, 12, 2},
                 {"celkem", FieldType::Numeric, 13, 2},   // signed: negative for an expense
                 {"celkemv", FieldType::Numeric, 13, 2},  // signed, in the register's currency
                 {"vakurz", FieldType::Numeric, 10, 5},
                 {"md", FieldType::Character, 10},
                 {"dal", FieldType::Character, 10},
                 {"promit", FieldType::Character, 1},     // "*" transferred into accounting
                 {"intci", FieldType::Character, 10},
                 {"datpro", FieldType::Date},
                 {"poklad", FieldType::Character, 10}},
      .tags = {tags::field("celkem", "celkem"), tags::field("polozka", "polozka"), tags::field("cislo", "cislo"),
               tags::field("datvy", "datvy"), tags::field("firma", "firma")},
      .note = "pokladní kniha všech pokladen: příjmy a výdaje",
  });
  // There is no seed here, and one would have a side effect: writeStandingPayments writes nothing
  // into a table that already holds a row. A blank druh counts as monthly, since only "J" means
  // once.
  c.add({
      .name = "CASHSP",
      .alias = "cashsp",
      .folder = Folder::Firm,
      .fields = {{"datum", FieldType::Date},
                 {"druh", FieldType::Character, 1},  // "J" once, otherwise monthly
                 {"castka1", FieldType::Numeric, 13, 2},
                 {"castka2", FieldType::Numeric, 13, 2},
                 {"predmet", FieldType::Character, 30}},
      .note = "pravidelné platby výhledu cash flow",
  });
  // The mark of a payment taken into an order stands at the start of rezerva, whereas in the
  // received book the third character of the field of that name tells it. kons has six characters
  // against four in the books, so a longer value cannot be carried over whole.
  c.add({
      .name = "HRTIPU",
      .alias = "hrtipu",
      .folder = Folder::Firm,
      .fields = {{"nazev", FieldType::Character, 30},
                 {"castka", FieldType::Numeric, 15, 2},
                 {"doduc", FieldType::Character, 35},
                 {"vars", FieldType::Character, 10},
                 {"kons", FieldType::Character, 6},
                 {"spec", FieldType::Character, 10},
                 {"vyber", FieldType::Logical},
                 {"rezerva", FieldType::Character, 10}},  // "P " once taken into an order
      .note = "samostatné platby (vzory příkazů k úhradě)",
  });
  // One row holds one line as plain text. 254 is the greatest width of a character field in a
  // dBase table, so a longer line does not fit into a row.
  c.add({
      .name = "VUP0000",
      .alias = "vup0000",
      .folder = Folder::Firm,
      .fields = {{"text", FieldType::Character, 254}},
      .note = "řádky načteného souboru výpisu z účtu",
  });
  // The amount is held twice, as the characters read and as a number: "000000012345" in pc stands
  // for 123.45 in castkav. Twelve digits of hundredths reach 9999999999.99, which fits the 15
  // places of castkav. pvs and pks are as wide as vars and kons in the books, so the symbols can
  // be compared without cutting. pcp holds account and bank code in one, so it has to be taken
  // apart before either is compared alone.
  c.add({
      .name = "VU0000",
      .alias = "vu0000",
      .folder = Folder::Firm,
      .fields = {{"popvkc", FieldType::Character, 3},
                 {"pcuk", FieldType::Character, 16},
                 {"pcp", FieldType::Character, 20},  // counter-account followed by its bank code
                 {"pcd", FieldType::Character, 13},
                 {"pku", FieldType::Character, 1},
                 {"pc", FieldType::Character, 12},   // amount in hundredths as read
                 {"castkav", FieldType::Numeric, 15, 2},
                 {"pvs", FieldType::Character, 10},
                 {"pks", FieldType::Character, 4},
                 {"pss", FieldType::Character, 10},
                 {"pvd", FieldType::Date},
                 {"pdu", FieldType::Character, 20},
                 {"pdd", FieldType::Character, 4},
                 {"pkzp", FieldType::Character, 1},
                 {"pds", FieldType::Date},
                 {"recnovu", FieldType::Numeric, 10},  // invoice row chosen for pairing
                 {"popis", FieldType::Character, 60}},  // pairing note
      .note = "položky načteného výpisu z účtu s poznámkou o párování",
  });
}

}  // namespace obr::data
