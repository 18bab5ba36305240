// Code lists of a firm: cost centres, blocks, document kinds, cash registers
// and their texts, the price list, the posting table of imported sales, the
// VAT kinds and reverse-charge codes, and the depreciation rates with the
// asset cards that use them. The exchange rates are in the installation root
// (root_tables.cpp).
#include "data/catalogue.h"
#include "runtime/conversions.h"

namespace obr::data {

using db::FieldType;

namespace {

// Group label without its leading blanks, then the method: the rate pickers
// list the rows of one group together.
TagSpec groupAndMethod() {
  // The key is a plain byte string: the group loses its leading blanks but keeps the trailing
  // ones, and the one-character method follows. A group stored as "  2" with method "R" gives
  // "2R", while "3a " with "Z" gives "3a Z".
  TagSpec t;
  t.name = "oskup";
  t.expression = "LTRIM(oskupina)+druhodp";
  // The field positions are looked up once for each structure, and the inner function then works
  // from the two indexes for every row. Holding fixed positions instead would give wrong keys on a
  // file whose fields stand in another order.
  t.key = [](const db::Structure& s) -> db::KeyFn {
    int group = s.require("oskupina"), method = s.require("druhodp");
    return [group, method](const db::Row& r) {
      return std::string(text::trimLeft(r.raw(group))) + std::string(r.raw(method));
    };
  };
  return t;
}

// The numeric value of the inventory number without the field's last three
// character positions (they hold a suffix that does not count).
TagSpec inventoryNumber() {
  TagSpec t;
  t.name = "invcis";
  t.expression = "VAL(LEFT(invci,LEN(invci)-3))";
  // The key is a number, so inventory numbers sort by value and not as text: 9 comes before 10.
  // With the 15-character `invci` the first twelve characters count, so "123         /01" gives
  // 123, and cards that differ only in the last three characters share a key.
  t.key = [](const db::Structure& s) -> db::KeyFn {
    int i = s.require("invci");
    return [i](const db::Row& r) {
      std::string_view raw = r.raw(i);
      // The size is unsigned, so the test must come before the subtraction: for a two-character
      // field, size - 3 would wrap to a huge count and substr would take the whole text. A field
      // of three characters or fewer gives an empty text here.
      return db::key::number(numericValue(raw.substr(0, raw.size() > 3 ? raw.size() - 3 : 0)));
    };
  };
  return t;
}

// Builds one seed row of DPHROZ11. Each name in `flags` becomes a field set to true, and flags not
// named are absent from the map, so they stay blank in the new row. The names must match the
// logical fields of that table: {"tp", "tv"} would offer the kind on both received and issued
// domestic documents.
SeedRow vatKind(const char* code, const char* text, const char* lines, std::vector<const char*> flags) {
  SeedRow r{{"dphroz1", code}, {"dpopis", text}, {"radek", lines}};
  for (const char* f : flags) r[f] = true;
  return r;
}

// The VAT kinds a new firm starts with, in this order. The flags say on which
// documents a kind is offered: tp/tv domestic received/issued, ep/ev EU
// received/issued, zp/zv third-country received/issued.
std::vector<SeedRow> vatKinds() {
  // The second text goes to `dpopis`, which holds 40 characters; the row for code 341 uses all 40,
  // so a longer wording would need a wider field. The third is a comma-separated list of return
  // lines kept as text: code 320 carries "3,4". A line may belong to several kinds, as 51 does for
  // 520 and 540, so a line number does not identify a row.
  return {
      vatKind("", "Zdanitelné plnění v tuzemsku", "1,2", {"tv"}),
      vatKind("", "Nárok na odpočet z tuzemska", "40,41", {"tp"}),
      vatKind("320", "Pořízení zboží z EU (§16, §17...)", "3,4", {"ep"}),
      vatKind("330", "Přijetí služby z EU (§9...)", "5,6", {"ep"}),
      vatKind("340", "Dovoz zboží (§23 odst.3-5)", "7,8", {"zp"}),
      vatKind("365", "Pořízení nového DP (§19...)", "9", {"ep"}),
      vatKind("368", "Režim přenesené daň.p.(§92a)-odběratel", "10,11", {"tp"}),
      vatKind("350", "Ostatní ...(§108)", "12,13", {"ep"}),
      vatKind("410", "Dodání zboží do EU (§64)", "20", {"ev"}),
      vatKind("411", "Poskytnutí služeb do EU (§102...)", "21", {"ev"}),
      vatKind("430", "Vývoz zboží (§66)", "22", {"zv"}),
      vatKind("425", "Dodání nového DP (§19...)", "23", {"ev"}),
      vatKind("426", "Zasílání zboží do EU (§18)", "24", {"ev"}),
      vatKind("428", "Režim přenesené daň.p.(§92a)-dodavatel", "25", {"tv"}),
      vatKind("440", "Ostatní plnění pro odpočet", "26", {"zv"}),
      vatKind("341", "Dovoz zboží, správcem daně je celní úřad", "42", {"zp"}),
      vatKind("530", "Osvobozeno bez nároku na odpočet", "50", {"zv"}),
      vatKind("520", "Plnění mimo koeficient(§76...),odpočet", "51", {"zv"}),
      vatKind("540", "Plnění mimo koeficient(§76...),bez odp.", "51", {"zv"}),
      vatKind("347", "Zjednoduš.třístranný obchod-pořízení", "30", {"ep"}),
      vatKind("427", "Zjednoduš.třístranný obchod-dodání", "31", {"ev"}),
      vatKind("999", "Nezahrnovat do přiznání k DPH", "", {"tp", "tv", "ep", "zp", "zv"}),
  };
}

// Codes are text because some carry a letter, such as "1a" and "4a". The list is written in
// numeric order, which sorting the texts would not keep, since "11" would come before "3". The
// table has no tag, so the order given here is the only one its definition provides.
std::vector<SeedRow> reverseChargeCodes() {
  const std::pair<const char*, const char*> codes[] = {
      {"1", "Zlato"},
      {"1a", "Zlato-zprostředkování dodání inv.zlata"},
      {"3", "Dodání nemovité věci"},
      {"3a", "Dodání nemovité věci v nuceném prodeji"},
      {"4", "Stavební a montážní práce"},
      {"4a", "Stavební a montážní práce-poskytutí pracovníků"},
      {"5", "Zboží uvedené v příloze č.5"},
      {"6", "Dodání zboží poskytnutého původně jako záruka"},
      {"7", "Dodání zboží po postoupení výhrady vlastnictví"},
      {"11", "Povolenky na emise skleníkových plynů"},
      {"12", "Obiloviny a technické plodiny"},
      {"13", "Kovy"},
      {"14", "Mobilní telefony"},
      {"15", "Integrované obvody"},
      {"16", "Přenosná zařízení pro automatizované zpracování dat"},
      {"17", "Videoherní konzole"},
      {"18", "Dodání certifikátů elektřiny"},
      {"19", "Dodání elektřiny soustavami nebo sítěmi obchodníkovi"},
      {"20", "Dodání plynu soustavami nebo sítěmi obchodníkovi"},
      {"21", "Poskytnutí vymezených služeb elektronických komunikací"},
  };
  std::vector<SeedRow> rows;
  // Each pair becomes a row of its own, and the keys "kod" and "popis" must stay equal to the
  // field names in the DPHPDPK definition.
  for (const auto& [code, text] : codes) rows.push_back({{"kod", code}, {"popis", text}});
  return rows;
}

}  // namespace

// Each add() compares the name and alias with every table registered so far, also those of other
// areas, and throws on a clash, so a new table here needs names free in the whole catalogue. The
// initialisers have to follow the member order of TableSpec (name, alias, folder, fields, tags,
// seed, note), as C++ requires; a member left out keeps its default, so no `.tags` means no index
// and no `.seed` means the table starts empty.
void addCodelistTables(Catalogue& c) {
  // The four characters of `stredisko` are repeated in every table here that stores a centre, and
  // in `pstredisko` of `doklady`. Widening the code in this table alone would leave the others
  // unable to hold it.
  c.add({
      .name = "stredi",
      .alias = "stredi",
      .folder = Folder::Firm,
      .fields = {{"stredisko", FieldType::Character, 4}, {"nazev", FieldType::Character, 30}},
      .tags = {tags::field("stredisko", "stredisko")},
      .note = "střediska",
  });
  // `spojblok` refers to another row of this same table by its `blok`, so the two must keep the
  // same width of two characters. The same width is used where other tables store a block: `pblok`
  // in `doklady`, and `blok` in BPOKL and `u2druza`.
  c.add({
      .name = "bloky",
      .alias = "bloky",
      .folder = Folder::Firm,
      // Default accounts are nine characters: three digits, a point, five digits.
      .fields = {{"blok", FieldType::Character, 2},
                 {"nazblok", FieldType::Character, 30},
                 {"zaloha", FieldType::Logical},          // block of advance invoices
                 {"konecn", FieldType::Logical},          // block of final invoices
                 {"spojblok", FieldType::Character, 2},   // block holding this block's advances
                 {"stredisko", FieldType::Character, 4},
                 {"vrok", FieldType::Character, 2},       // number prefix: year
                 {"vblok", FieldType::Character, 2},      // number prefix: block
                 {"nakimp", FieldType::Character, 9},
                 {"zavimp", FieldType::Character, 9},
                 {"vynimp", FieldType::Character, 9},
                 {"pohimp", FieldType::Character, 9},
                 {"pokimp", FieldType::Character, 9},
                 {"dpnimp", FieldType::Character, 9},
                 {"dpvimp", FieldType::Character, 9},
                 {"banimp", FieldType::Character, 9}},
      .tags = {tags::field("blok", "blok")},
      .note = "bloky (číselné řady) dokladů s výchozími účty",
  });
  // Accounts have ten characters here but nine in `bloky`, so a value of full width cannot be
  // carried over from this table to that one. The tag takes `druh` as stored, and with four
  // characters a two-letter kind is indexed with two trailing blanks.
  c.add({
      .name = "doklady",
      .alias = "doklady",
      .folder = Folder::Firm,
      .fields = {{"druh", FieldType::Character, 4},  // upper case, e.g. "FD  "
                 {"nazev", FieldType::Character, 25},
                 {"pmd", FieldType::Character, 10},
                 {"pdal", FieldType::Character, 10},
                 {"pmddph", FieldType::Character, 10},
                 {"pdaldph", FieldType::Character, 10},
                 {"pstredisko", FieldType::Character, 4},
                 {"pblok", FieldType::Character, 2},
                 {"pbanka", FieldType::Character, 10},
                 {"ppokladna", FieldType::Character, 10},
                 {"pucprac", FieldType::Character, 10}},  // clearing account; "395.00" when empty
      .tags = {tags::field("druh", "druh")},
      .note = "druhy dokladů s výchozími účty",
  });
  // The name and the alias differ only in case, which is no clash: add() searches the tables
  // already registered, before this one joins them. In a numeric field the decimal point takes one
  // position, so the opening balances of width 12 with 2 decimals reach 999999999.99, and
  // `koeficient` of width 10 with 4 decimals reaches 99999.9999.
  c.add({
      .name = "BPOKL",
      .alias = "bpokl",
      .folder = Folder::Firm,
      .fields = {{"upok", FieldType::Character, 2},  // the cash-book rows carry it in oznaceni
                 {"unazev", FieldType::Character, 30},
                 {"ucet", FieldType::Character, 10},
                 {"md", FieldType::Character, 10},
                 {"dal", FieldType::Character, 10},
                 {"upocz", FieldType::Numeric, 12, 2},
                 {"valuty", FieldType::Logical},
                 {"mena", FieldType::Character, 5},
                 {"upoczv", FieldType::Numeric, 12, 2},
                 {"koeficient", FieldType::Numeric, 10, 4},
                 {"dphzp", FieldType::Character, 9},
                 {"dphsp", FieldType::Character, 9},
                 {"dphspm", FieldType::Character, 9},
                 {"dphzv", FieldType::Character, 9},
                 {"dphsv", FieldType::Character, 9},
                 {"dphsvm", FieldType::Character, 9},
                 {"blok", FieldType::Character, 2},
                 {"kody", FieldType::Character, 128}},  // one-way digest of the password; empty = none
      .note = "pokladny: účty, počáteční zůstatky, měna, účty DPH a heslo",
  });
  // The order of the names in `pnazev` matters: the register's two characters come first and the
  // 30 of the text follow, so the 32-byte key keeps the texts of one register together, sorted by
  // name within it. Texts meant for every register form a group of their own, with two blanks in
  // front. The second tag ignores the register and sorts by the text alone.
  c.add({
      .name = "POKTEX",
      .alias = "poktex",
      .folder = Folder::Firm,
      .fields = {{"nazev", FieldType::Character, 30},
                 {"nazpok", FieldType::Character, 2},  // register code; empty = every register
                 {"ucet", FieldType::Character, 10},
                 {"ucel", FieldType::Numeric, 2}},     // 1 = cash-book texts
      .tags = {tags::fields("pnazev", {"nazpok", "nazev"}), tags::field("nazev", "nazev")},
      .note = "texty pokladních zápisů s účtem",
  });
  // `cislo` is a character field, so its tag sorts item numbers as text: "10" comes before "9"
  // unless they are stored with leading zeros or blanks. `sazba` has two digits before the point
  // and reaches 99.99.
  c.add({
      .name = "cenik",
      .alias = "cenik",
      .folder = Folder::Firm,
      .fields = {{"cislo", FieldType::Character, 15},
                 {"nazev", FieldType::Character, 50},
                 {"mj", FieldType::Character, 3},
                 {"cenamjc", FieldType::Numeric, 12, 2},
                 {"sazba", FieldType::Numeric, 5, 2},
                 {"cenamjp", FieldType::Numeric, 12, 2},
                 {"material", FieldType::Character, 15},
                 {"projekt", FieldType::Character, 16}},
      .tags = {tags::field("cislo", "cislo"), tags::field("nazev", "nazev")},
      .note = "ceník položek faktur",
  });
  // The row dialog of the transfer table looks these fields up by name and takes its input limits
  // from their widths. A renamed field must therefore be renamed in the dialog's array too, while
  // a changed width carries over by itself once the opened file has it. There is no tag, so this
  // definition gives the rows no key order.
  c.add({
      .name = "u2druza",
      .alias = "u2druza",
      .folder = Folder::Firm,
      .fields = {{"druh12", FieldType::Character, 2},  // leading characters of the dealer system's key; "99" fallback
                 {"druh34", FieldType::Character, 2},
                 {"md", FieldType::Character, 10},
                 {"dal", FieldType::Character, 10},
                 {"blok", FieldType::Character, 2},
                 {"stredisko", FieldType::Character, 4},
                 {"popis", FieldType::Character, 30},
                 {"terminal", FieldType::Character, 10},
                 {"pc700", FieldType::Character, 10},    // debit of the rounding
                 {"pc111", FieldType::Character, 10},    // debit of instalments
                 {"hotove", FieldType::Character, 10}},  // debit of a cash payment
      .note = "tabulka pro převod faktur dealerského systému do účetnictví",
  });
  // The name and the alias are different words here, and Catalogue::find() accepts either, so both
  // are taken and no other table may use them. `dphroz1` is a field and not a table name. The
  // field names must cover all the keys the seed rows use, including the flags passed to
  // vatKind().
  c.add({
      .name = "DPHROZ11",
      .alias = "dphroz2",
      .folder = Folder::Firm,
      .fields = {{"dphroz1", FieldType::Character, 3},
                 {"dpopis", FieldType::Character, 40},
                 {"radek", FieldType::Character, 12},  // lines of the VAT return
                 {"ukazat", FieldType::Character, 10},
                 {"tp", FieldType::Logical},
                 {"tv", FieldType::Logical},
                 {"ep", FieldType::Logical},
                 {"ev", FieldType::Logical},
                 {"zp", FieldType::Logical},
                 {"zv", FieldType::Logical}},
      .seed = vatKinds(),
      .note = "druhy DPH s řádky přiznání a příznaky dokladů, u kterých se nabízejí",
  });
  // Three characters hold the longest codes of the seed, such as "1a" and "11", with one to spare.
  c.add({
      .name = "DPHPDPK",
      .alias = "dphpdpk",
      .folder = Folder::Firm,
      .fields = {{"kod", FieldType::Character, 3}, {"popis", FieldType::Character, 60}},
      .seed = reverseChargeCodes(),
      .note = "kódy předmětu plnění v režimu přenesené daňové povinnosti",
  });
  // Four digits limit `cisloodp` to 9999, and the same width is used where asset rows keep the
  // number: `cisloodp` and `cisloodpu` in EZAKPRO and `cisloodp` in ZAKPRO. `sazba` has one more
  // decimal than the two numbered rates: it reaches 99.999 and they reach 99.99. A rate moved
  // between the fields would lose its third decimal.
  c.add({
      .name = "zpodpis",
      .alias = "zpodpis",
      .folder = Folder::Firm,
      .fields = {{"cisloodp", FieldType::Numeric, 4},  // unique; a new row gets the highest + 1
                 {"priklad", FieldType::Character, 40},
                 {"druh", FieldType::Character, 20},
                 {"druhodp", FieldType::Character, 1},  // R straight-line, Z accelerated, U accounting
                 {"sazba", FieldType::Numeric, 6, 3},
                 {"sazba1", FieldType::Numeric, 5, 2},
                 {"sazba2", FieldType::Numeric, 5, 2},
                 {"skup", FieldType::Numeric, 2},
                 {"oskupina", FieldType::Character, 3},
                 {"predpis", FieldType::Character, 10},
                 {"odatod", FieldType::Date},
                 {"odatdo", FieldType::Date}},
      .tags = {tags::field("ocisel", "cisloodp"), groupAndMethod(), tags::field("opriklad", "priklad")},
      .note = "odpisové skupiny a sazby daňových a účetních odpisů",
  });
  // `evcis` has five digits, as in ZAKPRO, whose plan key writes it right-aligned in five
  // characters: 42 becomes "   42". A wider number here would no longer fit that key, so both
  // tables and the key must change together. The tag on the purchase date is called `datpori`, one
  // letter shorter than its field `datporiz`, and TableSpec::tag() finds it only by the shorter
  // name. `invcis` is the one tag here that computes its key; the others sort by the field itself.
  c.add({
      .name = "EZAKPRO",
      .alias = "ezakpro",
      .folder = Folder::Firm,
      .fields = {{"evcis", FieldType::Numeric, 5},  // register number, the key of the plan rows
                 {"invci", FieldType::Character, 15},
                 {"nazev", FieldType::Character, 40},
                 {"datporiz", FieldType::Date},
                 {"dataktiv", FieldType::Date},
                 {"datvyraz", FieldType::Date},
                 {"zpvyraz", FieldType::Character, 20},
                 {"datodpisu", FieldType::Date},
                 {"ucet", FieldType::Character, 10},
                 {"stredisko", FieldType::Character, 4},
                 {"cisucdok", FieldType::Character, 15},
                 {"porcena", FieldType::Numeric, 13, 2},
                 {"porcenau", FieldType::Numeric, 13, 2},
                 {"porcenap", FieldType::Numeric, 13, 2},
                 {"zvyscel", FieldType::Numeric, 13, 2},
                 {"zvyscelu", FieldType::Numeric, 13, 2},
                 {"zvystz", FieldType::Numeric, 13, 2},
                 {"rokzvysc", FieldType::Character, 4},
                 {"zvyscena", FieldType::Logical},
                 {"zustcenad", FieldType::Numeric, 13, 2},
                 {"zustcenau", FieldType::Numeric, 13, 2},
                 {"opravky", FieldType::Numeric, 13, 2},
                 {"opravkyu", FieldType::Numeric, 13, 2},
                 {"rocodpis", FieldType::Numeric, 13, 2},
                 {"rocodpisu", FieldType::Numeric, 13, 2},
                 {"mesodpis", FieldType::Numeric, 13, 2},
                 {"rokodp", FieldType::Numeric, 4},
                 {"mesodp", FieldType::Numeric, 2},
                 {"pocrok", FieldType::Numeric, 2},
                 {"cisloodp", FieldType::Numeric, 4},
                 {"cisloodpu", FieldType::Numeric, 4},
                 {"odpsazba", FieldType::Numeric, 6, 3},
                 {"druh", FieldType::Character, 20},
                 {"druhodp", FieldType::Character, 1},
                 {"skupina", FieldType::Numeric, 2},
                 {"oskupina", FieldType::Character, 3},
                 {"zpusob", FieldType::Logical},
                 {"predpoklad", FieldType::Numeric, 13, 2}},
      .tags = {tags::field("evcis", "evcis"), inventoryNumber(), tags::field("datpori", "datporiz"),
               tags::field("nazev", "nazev"), tags::field("porcena", "porcena"), tags::field("porcenau", "porcenau"),
               tags::field("opravky", "opravky"), tags::field("opravkyu", "opravkyu"),
               tags::field("zustcenau", "zustcenau"), tags::field("zustcenad", "zustcenad")},
      .note = "karty dlouhodobého majetku (zakládají je i přijaté faktury)",
  });
}

}  // namespace obr::data
