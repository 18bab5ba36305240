/*
 * Checks the table catalogue against real cursors: the layout of the tables, the order their index
 * tags give, and the rows a new table is seeded with. The layout tests look a table up by name or
 * alias and compare chosen fields with pinned types and widths. The tag tests fill a temporary
 * cursor out of order, build the tag on its structure, set the order and compare the sequence read
 * back, some of them also seeking a literal key. The seed tests read the catalogue's rows directly
 * or store them in a cursor.
 */
#include "data/catalogue.h"

#include <gtest/gtest.h>

#include "runtime/db/workspace.h"

using namespace obr;
using namespace obr::data;

namespace {

// A tag is built from the structure of its table, so a key naming a field the table lacks shows up
// here, as does a seed value for an unknown field. Each table gets its own workspace, so the
// cursor name "t" can be reused.
TEST(Catalogue, EveryTableAndTagBuildsOnItsOwnStructure) {
  const Catalogue& c = Catalogue::instance();
  ASSERT_FALSE(c.tables().empty());
  for (const auto& t : c.tables()) {
    SCOPED_TRACE(t.name);
    db::Structure s = db::Structure::fromDefs(t.fields);
    db::Workspace ws;
    db::Table& cur = ws.cursor("t", t.fields);
    // The blank row gives goTop() something to find. It also makes each key cope with empty
    // values, since the tag is built while that row is present.
    cur.appendBlank();
    for (const auto& tag : t.tags) {
      SCOPED_TRACE(tag.name);
      cur.addTag(tag.build(s));
      cur.setOrder(tag.name);
      EXPECT_TRUE(cur.goTop());
    }
    for (const auto& row : t.seed)
      for (const auto& [field, value] : row) EXPECT_TRUE(s.has(field)) << field;
  }
}

// The key holds the kind padded to four characters and then 9000000 plus the leading number of the
// document, so "12/2024" becomes "FD  9000012". As plain text "100" would come before "7"; by
// value it comes last. "A3" does not start with a number and sorts first.
TEST(Catalogue, JournalKindTagOrdersNumbersByValue) {
  const TableSpec* denik = Catalogue::instance().find("denik");
  ASSERT_NE(denik, nullptr);
  db::Workspace ws;
  db::Table& t = ws.cursor("denik", denik->fields);
  for (const char* n : {"7", "12/2024", "A3", "100"}) {
    t.appendBlank();
    t.set("druhdok", "FD");
    t.set("cisdokl", n);
  }
  t.addTag(denik->tag("druhdok")->build(t.structure()));
  t.setOrder("druhdok");
  std::vector<std::string> order;
  t.scan([&](db::Table& r) { order.push_back(std::string(text::trimRight(r.text("cisdokl")))); });
  EXPECT_EQ(order, (std::vector<std::string>{"A3", "7", "12/2024", "100"}));
  EXPECT_TRUE(t.seek("FD  9000012"));
  EXPECT_EQ(std::string(text::trimRight(t.text("cisdokl"))), "12/2024");
}

// ---- tables of payment orders, assets, VAT, outputs, checks and the log book

struct LaterField {
  // One expected field. The width is the one held in the structure, such as 4 for an integer, and
  // decimals are 0 for kinds that have none.
  const char* table;  // name or alias
  const char* field;
  db::FieldType type;
  int width;
  int decimals;
};

TEST(CatalogueLaterLayout, KeyFieldsKeepTheirTypesAndWidths) {
  using FT = db::FieldType;
  // Fields of the same name differ between tables, so each is pinned by itself: "fax" has 12
  // characters in dph and 9 in U2SH2DPH, "c_evid_dd" has 20 in KHA1 and 60 in KHB2.
  const LaterField cases[] = {
      {"vprikarc", "castka", FT::Numeric, 15, 2},  {"vprikarc", "pcst", FT::Character, 12, 0},
      {"vprikarc", "pbucet", FT::Character, 35, 0}, {"vprikarc", "pbanka", FT::Character, 10, 0},
      {"vprikarc", "pdats", FT::Character, 6, 0},  {"vprikarc", "pcislo", FT::Numeric, 6, 0},
      {"zakpro", "evcis", FT::Numeric, 5, 0},      {"zakpro", "druhud", FT::Character, 1, 0},
      {"zakpro", "zvyscel", FT::Numeric, 13, 2},   {"ucinvkn", "stredisko", FT::Character, 4, 0},
      {"dph", "obdobi", FT::Character, 2, 0},      {"dph", "ucel", FT::Character, 10, 0},
      {"dph", "fax", FT::Character, 12, 0},        {"dph", "jstat", FT::Character, 25, 0},
      {"dph", "datnarzast", FT::Character, 10, 0}, {"dph", "i66", FT::Numeric, 13, 2},
      {"dph", "i44c", FT::Numeric, 13, 2},         {"dphzdp", "sloup", FT::Character, 4, 0},
      {"dphzdp", "sloup1", FT::Character, 5, 0},   {"dphzdp", "textd", FT::Character, 150, 0},
      {"dphzdp", "zakl", FT::Numeric, 13, 0},      {"dphzdp", "koefic", FT::Numeric, 8, 6},
      {"U2SH2DPH", "fax", FT::Character, 9, 0},    {"U2SH3DPH", "celkhod", FT::Numeric, 12, 2},
      {"U2EUDIC", "kodzeme", FT::Character, 2, 0}, {"KHA1", "c_evid_dd", FT::Character, 20, 0},
      {"KHB2", "c_evid_dd", FT::Character, 60, 0}, {"DPHEVD_E", "zakl_dane", FT::Character, 16, 0},
      {"u2txtch", "dnvazkli", FT::Character, 20, 0}, {"KOSALDO", "mrozdsal", FT::Numeric, 12, 2},
      {"U2CASH", "predmetv", FT::Character, 20, 0}, {"u2rozvcwq", "cradku", FT::Character, 3, 0},
      {"VROZZ", "radekplne", FT::Character, 3, 0}, {"VZZHIST", "rok", FT::Character, 4, 0},
      {"AUTA", "spz", FT::Character, 9, 0},        {"AUTA", "uniklic", FT::Integer, 4, 0},
      {"JIZDY", "misto", FT::Character, 57, 0},    {"JIZDY", "spot_plus", FT::Numeric, 6, 2},
      {"CENY", "nova_cena", FT::Numeric, 10, 2},   {"CASJIZDY", "ujeto", FT::Numeric, 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.field);
    const TableSpec* t = Catalogue::instance().find(c.table);
    // A missing table or field ends the test, because the lines below would use a null pointer or
    // a negative index. Wrong types and widths are merely recorded, and the loop goes on to the
    // next case.
    ASSERT_NE(t, nullptr);
    db::Structure s = db::Structure::fromDefs(t->fields);
    int i = s.indexOf(c.field);
    ASSERT_GE(i, 0);
    EXPECT_EQ(s.field(i).type, c.type);
    EXPECT_EQ(s.field(i).width, c.width);
    EXPECT_EQ(s.field(i).decimals, c.decimals);
  }
}

// Returning a batch appends archive rows to the order by column names, so the
// archive's columns are the order's first ones, in the same order and kinds.
TEST(CatalogueLaterLayout, ArchiveHoldsTheFirstColumnsOfTheOrder) {
  const TableSpec* order = Catalogue::instance().find("VPRIKAZ");
  const TableSpec* archive = Catalogue::instance().find("VPRIKARC");
  ASSERT_NE(order, nullptr);
  ASSERT_NE(archive, nullptr);
  EXPECT_EQ(archive->folder, Folder::Firm);
  // The count is pinned together with the first and last names, so a column added to the archive
  // has to be considered here too. The order table must stay strictly wider.
  ASSERT_EQ(archive->fields.size(), 28u);
  ASSERT_GT(order->fields.size(), archive->fields.size());
  for (std::size_t i = 0; i < archive->fields.size(); ++i) {
    SCOPED_TRACE(archive->fields[i].name);
    // Name and type are compared position by position; widths are not, so a difference in width
    // passes this test.
    EXPECT_EQ(archive->fields[i].name, order->fields[i].name);
    EXPECT_EQ(archive->fields[i].type, order->fields[i].type);
  }
  EXPECT_EQ(archive->fields.front().name, "nazev");
  EXPECT_EQ(archive->fields.back().name, "id");
}

// Returns one field of each row in the order currently set on the table, so setOrder() must come
// first. Values are trimmed on the right because character fields are padded with blanks.
std::vector<std::string> keysInOrder(db::Table& t, const char* field) {
  std::vector<std::string> out;
  t.scan([&](db::Table& r) { out.push_back(std::string(text::trimRight(r.get(field).text()))); });
  return out;
}

TEST(CatalogueLaterTags, PlanRowsGoByNumberThenKindThenDate) {
  const TableSpec* zakpro = Catalogue::instance().find("zakpro");
  ASSERT_NE(zakpro, nullptr);
  db::Workspace ws;
  db::Table& t = ws.cursor("zakpro", zakpro->fields);
  struct PlanRow {
    int number;
    const char* kind;
    Date date;
    const char* label;
  };
  // The rows are entered out of order, and each label spells its own key: "3U02" is number 3, kind
  // U, February. A wrong sequence can be read straight from the failure message.
  const PlanRow rows[] = {
      {12, "D", Date::ymd(2024, 12, 31), "12D2024"}, {3, "U", Date::ymd(2024, 2, 1), "3U02"},
      {12, "D", Date::ymd(2023, 12, 31), "12D2023"}, {3, "U", Date::ymd(2024, 1, 1), "3U01"},
      {3, "D", Date::ymd(2025, 12, 31), "3D2025"},   {12, "U", Date::ymd(2024, 1, 1), "12U01"},
  };
  for (const auto& r : rows) {
    t.appendBlank();
    t.set("evcis", r.number);
    t.set("druhud", r.kind);
    t.set("datodpisu", r.date);
    t.set("popisodp", r.label);
  }
  t.addTag(zakpro->tag("datodpisu")->build(t.structure()));
  t.setOrder("datodpisu");
  // The number is padded on the left to five places, so "    3" comes before "   12", where
  // unpadded text would put 12 first. Within a number D precedes U, and within a kind the earlier
  // date comes first.
  EXPECT_EQ(keysInOrder(t, "popisodp"),
            (std::vector<std::string>{"3D2025", "3U01", "3U02", "12D2023", "12D2024", "12U01"}));
  // One asset's plan of one kind is the key range "number in five, kind".
  ASSERT_TRUE(t.seek("   12D"));
  // The key sought stops after the kind, so it matches both D rows of number 12, and the seek
  // lands on the first of them, the one of 2023.
  EXPECT_EQ(std::string(text::trimRight(t.text("popisodp"))), "12D2023");
  // Number 1 has no rows. The fixed width keeps its key from matching the beginning of number 12.
  EXPECT_FALSE(t.seek("    1D"));
}

TEST(CatalogueLaterTags, TripsOfADayFollowTheOdometerAndFuelDocumentsTheirVehicle) {
  const Catalogue& cat = Catalogue::instance();
  db::Workspace ws;
  db::Table& trips = ws.cursor("jizdy", cat.find("JIZDY")->fields);
  const struct {
    Date day;
    int odometer;
    const char* route;
  } tripRows[] = {{Date::ymd(2024, 3, 2), 900, "b"},
                  {Date::ymd(2024, 3, 1), 10000, "a2"},
                  {Date::ymd(2024, 3, 1), 9990, "a1"}};
  for (const auto& r : tripRows) {
    trips.appendBlank();
    trips.set("datum", r.day);
    trips.set("tach_po", r.odometer);
    trips.set("misto", r.route);
  }
  trips.addTag(cat.find("JIZDY")->tag("datkm")->build(trips.structure()));
  trips.setOrder("datkm");
  EXPECT_EQ(keysInOrder(trips, "misto"), (std::vector<std::string>{"a1", "a2", "b"}));

  db::Table& fuel = ws.cursor("bnzdokl", cat.find("BNZDOKL")->fields);
  const struct {
    const char* plate;
    Date day;
    const char* place;
  } fuelRows[] = {{"2AB1234", Date::ymd(2024, 5, 1), "late"},
                  {"1AA0001", Date::ymd(2024, 6, 1), "other"},
                  {"2AB1234", Date::ymd(2024, 1, 9), "early"}};
  for (const auto& r : fuelRows) {
    fuel.appendBlank();
    fuel.set("spz", r.plate);
    fuel.set("datum", r.day);
    fuel.set("mistonak", r.place);
  }
  fuel.addTag(cat.find("BNZDOKL")->tag("spzdatum")->build(fuel.structure()));
  fuel.setOrder("spzdatum");
  EXPECT_EQ(keysInOrder(fuel, "mistonak"), (std::vector<std::string>{"other", "early", "late"}));
  // The key is the plate padded to nine characters followed by the date as year, month and day,
  // hence the two blanks after the seven characters of "2AB1234".
  ASSERT_TRUE(fuel.seek("2AB1234  20240501"));
  EXPECT_EQ(std::string(text::trimRight(fuel.text("mistonak"))), "late");
}

TEST(CatalogueLaterTags, FindingsGoBySizeOfTheDifferenceWhateverItsSign) {
  const TableSpec* findings = Catalogue::instance().find("U2TXTCH");
  ASSERT_NE(findings, nullptr);
  db::Workspace ws;
  db::Table& t = ws.cursor("u2txtch", findings->fields);
  // The amount is stored twice, as a number for the key and as text for the label, so that the
  // sign can still be seen in the result.
  for (const char* amount : {"-500.00", "20.00", "-3.50", "7.00"}) {
    t.appendBlank();
    t.set("dncastka", Decimal::parse(amount).value());
    t.set("popis1", amount);
  }
  t.addTag(findings->tag("dncastka")->build(t.structure()));
  t.setOrder("dncastka");
  // The key uses the absolute value: 3.50, 7, 20, 500. Ordered by signed value, -500.00 would be
  // first instead of last.
  EXPECT_EQ(keysInOrder(t, "popis1"), (std::vector<std::string>{"-3.50", "7.00", "20.00", "-500.00"}));
}

TEST(CatalogueLaterSeed, ReturnGridHasItsHeadingsAndLinesInOrder) {
  const TableSpec* grid = Catalogue::instance().find("DPHZDP11");
  ASSERT_NE(grid, nullptr);
  // The 62 rows are the 16 headings and 46 lines counted below. A heading is recognised by its
  // empty code and must have no line number either.
  ASSERT_EQ(grid->seed.size(), 62u);
  std::string lines;
  int headings = 0;
  for (const auto& row : grid->seed) {
    // at() throws when the row lacks the column, so these columns have to be given even in the
    // headings, where they are empty.
    const std::string& code = row.at("sloup").text();
    const std::string& line = row.at("sloup1").text();
    EXPECT_FALSE(row.at("textd").text().empty());
    EXPECT_EQ(row.at("zakl").number(), Decimal(0));
    if (code.empty()) {
      EXPECT_TRUE(line.empty());
      ++headings;
      continue;
    }
    lines += line + "(" + code + ") ";
  }
  EXPECT_EQ(headings, 16);
  EXPECT_EQ(lines,
            "1(210) 2(215) 3(220) 4(225) 5(230) 6(235) 7(260) 8(265) 9(255) 10(240) 11(245) 12(240) 13(245) "
            "20(410) 21(411) 22(430) 23(425) 24(426) 25(428) 26(440) 30(347) 31(427) 32(830) 33(840) 34(842) "
            "40(310) 41(315) 42(340) 42(345) 43(320) 44(325) 45(370) 46(390) 47(391) 50(530) 51(520) 51(540) "
            "52(550) 53(560) 60(570) 61(600) 62(730) 63(750) 64(753) 65(754) 66(780) ");
}

TEST(CatalogueLaterSeed, MemberStatesAreSeededInTheirOrder) {
  const TableSpec* states = Catalogue::instance().find("U2EUDIC");
  ASSERT_NE(states, nullptr);
  ASSERT_EQ(states->seed.size(), 27u);
  // The positions are checked along with the names, so inserting a state in the middle breaks the
  // later cases. Greece has the code EL, as used in VAT numbers, and not the ISO code GR.
  const struct {
    std::size_t index;
    const char* name;
    const char* code;
  } cases[] = {{0, "BELGIE", "BE"}, {4, "ŘECKO", "EL"}, {13, "MAĎARSKO", "HU"},
               {20, "SLOVENSKÁ REPUBLIKA", "SK"}, {23, "VELKÁ BRITÁNIE", "GB"}, {25, "RUMUNSKO", "RO"},
               {26, "CHORVATSKO", "HR"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(states->seed[c.index].at("nazevz").text(), c.name);
    EXPECT_EQ(states->seed[c.index].at("kodzeme").text(), c.code);
  }
}

TEST(CatalogueLaterSeed, SeedTextsFitTheirFields) {
  for (const char* name : {"DPHZDP11", "U2EUDIC"}) {
    SCOPED_TRACE(name);
    const TableSpec* t = Catalogue::instance().find(name);
    ASSERT_NE(t, nullptr);
    db::Structure s = db::Structure::fromDefs(t->fields);
    for (const auto& row : t->seed)
      for (const auto& [field, value] : row) {
        const db::Field& f = s.field(s.require(field));
        if (f.type == db::FieldType::Character) {
          // The length is measured on the result of db::key::text and not on the literal itself,
          // where a letter such as "Ř" takes two bytes in UTF-8 and would make the text look too
          // long.
          EXPECT_LE(db::key::text(value.text()).size(), static_cast<std::size_t>(f.width)) << value.text();
        }
      }
  }
}

// ---- tables of the installation root and of the firm's books and code lists

struct PinnedField {
  // One expected field for expectFields(), with the width and decimals as the built structure
  // reports them.
  const char* table;  // name or alias
  const char* field;
  db::FieldType type;
  int width;
  int decimals;
};

// Shared by the layout tests of the firm and root tables. ASSERT returns from this function alone,
// which is why it must be void: the cases after a missing table are skipped, but the calling test
// continues. The trace adds "table.field" to a failure.
void expectFields(const std::vector<PinnedField>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + "." + c.field);
    const TableSpec* t = Catalogue::instance().find(c.table);
    ASSERT_NE(t, nullptr);
    db::Structure s = db::Structure::fromDefs(t->fields);
    int i = s.indexOf(c.field);
    ASSERT_GE(i, 0);
    EXPECT_EQ(s.field(i).type, c.type);
    EXPECT_EQ(s.field(i).width, c.width);
    EXPECT_EQ(s.field(i).decimals, c.decimals);
  }
}

TEST(CatalogueFirmLayout, KeyFieldsKeepTheirTypesAndWidths) {
  using FT = db::FieldType;
  // The two invoice books are not mirror images: "evidcislo" has 60 characters in dofa and 20 in
  // odfa. The transfer table differs as well, with "dic" one character wider in odfapr than in
  // odfa.
  expectFields({
      {"denik", "datum", FT::Date, 8, 0},          {"denik", "druhdok", FT::Character, 4, 0},
      {"denik", "castka", FT::Numeric, 12, 2},     {"denik", "md", FT::Character, 10, 0},
      {"denik", "stredisko", FT::Character, 4, 0}, {"denik", "ciszak", FT::Character, 15, 0},
      {"denik", "vazkli", FT::Character, 20, 0},   {"denik", "kdy", FT::DateTime, 8, 0},
      {"denik", "obdobi", FT::Numeric, 6, 0},      {"denik", "are9", FT::Character, 6, 0},
      {"dofa", "porci", FT::Numeric, 6, 0},        {"dofa", "blok", FT::Character, 2, 0},
      {"dofa", "dodal", FT::Numeric, 5, 0},        {"dofa", "evidcislo", FT::Character, 60, 0},
      {"dofa", "doduc", FT::Character, 35, 0},     {"dofa", "bic", FT::Character, 34, 0},
      {"dofa", "dclo", FT::Numeric, 12, 2},        {"dofa", "cast23jcd", FT::Numeric, 12, 2},
      {"dofa", "plneni", FT::Numeric, 16, 0},      {"dofa", "jcdozn", FT::Character, 8, 0},
      {"dofa", "cestapj", FT::Character, 40, 0},   {"dofa", "pu", FT::Logical, 1, 0},
      {"odfa", "evidcislo", FT::Character, 20, 0}, {"odfa", "dic", FT::Character, 12, 0},
      {"odfa", "porcifa", FT::Numeric, 6, 0},      {"odfa", "formau", FT::Character, 12, 0},
      {"odfa", "kurz", FT::Numeric, 10, 5},        {"odfa", "datu3", FT::Date, 8, 0},
      {"odfapr", "dic", FT::Character, 13, 0},     {"odfapr", "md", FT::Character, 10, 0},
      {"rozvrh", "ucet", FT::Character, 10, 0},    {"rozvrh", "nazev", FT::Character, 40, 0},
      {"rozvrh", "nazeve", FT::Character, 30, 0},  {"rozvrh", "zustatek", FT::Numeric, 14, 2},
      {"bloky", "nakimp", FT::Character, 9, 0},    {"doklady", "pucprac", FT::Character, 10, 0},
      {"dphroz2", "dpopis", FT::Character, 40, 0}, {"zakazky", "zcislo", FT::Character, 10, 0},
      {"zakazky", "zmarze", FT::Numeric, 3, 1},    {"zakucty", "zucet", FT::Character, 6, 0},
      {"faktury2", "mnozstvi", FT::Numeric, 10, 3}, {"faktury2", "sazba", FT::Numeric, 5, 2},
      {"poklad", "cislo", FT::Character, 6, 0},    {"bpokl", "upok", FT::Character, 2, 0},
  });
}

TEST(CatalogueRootLayout, KeyFieldsKeepTheirTypesAndWidths) {
  using FT = db::FieldType;
  // Memo and integer fields are pinned with their structure widths, 10 and 4, which say nothing
  // about the length of the text or the number of digits they can hold.
  expectFields({
      {"adresys", "dodavatel", FT::Numeric, 5, 0}, {"adresys", "firma", FT::Character, 40, 0},
      {"adresys", "ico", FT::Character, 10, 0},    {"adresys", "dico", FT::Character, 14, 0},
      {"adresys", "splat", FT::Numeric, 3, 0},     {"adresys", "smlrabat", FT::Numeric, 5, 2},
      {"adresys", "mail", FT::Memo, 10, 0},        {"adreprov", "uniklic", FT::Integer, 4, 0},
      {"adrekos", "zakkarta", FT::Character, 10, 0}, {"KURZ", "mena", FT::Character, 5, 0},
      {"KURZ", "stat", FT::Character, 15, 0},      {"KURZ", "kurz", FT::Numeric, 8, 5},
      {"KURZ", "jednotka", FT::Numeric, 8, 3},     {"KURZ", "datum", FT::Date, 8, 0},
      {"MAXID", "promenna", FT::Character, 30, 0}, {"MAXID", "hodnota", FT::Integer, 4, 0},
      {"USERPAR", "qnaz", FT::Character, 10, 0},   {"USERPAR", "typ", FT::Character, 1, 0},
      {"USERPAR1", "qnaz", FT::Character, 10, 0},  {"BUCTY", "ubucet", FT::Character, 22, 0},
      {"BUCTY", "uvpcesta", FT::Character, 50, 0}, {"BUCTY", "kdatpor", FT::Character, 6, 0},
      {"VPRIKAZ", "pcst", FT::Character, 12, 0},   {"MUTACE", "mutace", FT::Character, 1, 0},
  });
}

// The firm opening finds tables by the aliases the screens use, and the
// shared tables must not be created inside a firm folder.
TEST(CatalogueRootLayout, TablesAreFoundByAliasInTheirFolder) {
  // The lookup ignores case and accepts an alias, while `name` stays that of the table: "adresys"
  // gives ADRETE and "dphroz2" gives DPHROZ11. Similar names may live apart, as USERPAR does in
  // the root and USERPAR1 in the firm.
  const struct {
    const char* lookup;
    const char* name;
    Folder folder;
  } cases[] = {
      {"adresys", "ADRETE", Folder::Root},   {"ADREKOS", "ADREKOS", Folder::Root}, {"kurz", "KURZ", Folder::Root},
      {"bucty", "BUCTY", Folder::Root},      {"vprikaz", "VPRIKAZ", Folder::Root}, {"u2user", "U2USER", Folder::Root},
      {"userpar", "USERPAR", Folder::Root},  {"userpar1", "USERPAR1", Folder::Firm}, {"tag1", "TAG1", Folder::Root},
      {"logged", "LOGGED", Folder::Root},    {"dphroz2", "DPHROZ11", Folder::Firm}, {"DENIK", "DENIK", Folder::Firm},
      {"poklad", "POKLAD", Folder::Firm},    {"ezakpro", "EZAKPRO", Folder::Firm},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lookup);
    const TableSpec* t = Catalogue::instance().find(c.lookup);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, c.name);
    EXPECT_EQ(t->folder, c.folder);
  }
}

// The transfer files carry issued-book rows with their account pair: every
// column of the book under the same name and kind.
TEST(CatalogueFirmLayout, TransferRowHasEveryIssuedBookColumn) {
  const TableSpec* book = Catalogue::instance().find("odfa");
  ASSERT_NE(book, nullptr);
  for (const char* name : {"odfapr", "odfapr1", "odfaprerr"}) {
    SCOPED_TRACE(name);
    db::Structure s = db::Structure::fromDefs(Catalogue::instance().find(name)->fields);
    for (const auto& f : book->fields) {
      // Columns are looked up by name, so their order may differ from the book's. Only the type is
      // compared, as widths do differ.
      int i = s.indexOf(f.name);
      ASSERT_GE(i, 0) << f.name;
      EXPECT_EQ(s.field(i).type, f.type) << f.name;
    }
    // The firm's own staging table of the POHODA pack adds the order and item columns.
    const std::vector<std::string> staged = {"objedn", "datobj", "mnozstvi", "mj", "sleva", "cenamj", "jkv", "cislo"};
    const bool own = std::string(name) == "odfapr";
    // The check works both ways: odfapr must have each of these columns, and the other two tables
    // must have none of them.
    for (const std::string& f : staged) EXPECT_EQ(s.indexOf(f) >= 0, own) << f;
    // Two more columns are allowed for the account pair, and eight staged ones in odfapr. The
    // exact count means that a column added to the book must be added to the three transfer tables
    // as well.
    EXPECT_EQ(s.fieldCount(), static_cast<int>(book->fields.size()) + 2 + (own ? static_cast<int>(staged.size()) : 0));
  }
}

// One invoice for both books. The amounts are kept as text and parsed when stored, so they stay
// exact decimals, and `label` repeats block and number to name the row in the results.
struct BookRow {
  const char* block;
  int number;
  const char* centre;
  const char* base23;
  const char* vat23;
  const char* exempt;
  const char* duty;
  const char* label;
};

// Rows for the computed keys of the two invoice books.
const BookRow kBookRows[] = {
    {"1", 12, "9", "100.00", "21.00", "0.00", "0.00", "1/12"},
    {"10", 1, "A", "0.00", "0.00", "50.00", "80.00", "10/1"},
    {"1", 3, "10", "10.00", "2.10", "0.00", "0.00", "1/3"},
    {"2", 5, "", "0.00", "0.00", "-5.00", "0.00", "2/5"},
};

// Fills a cursor with the rows above and builds all the tags of the book on it. The table belongs
// to `ws`, so the workspace must outlive the returned reference. No order is chosen here; the
// caller sets one.
db::Table& bookCursor(db::Workspace& ws, const TableSpec& tableDef) {
  db::Table& t = ws.cursor(tableDef.alias, tableDef.fields);
  for (const auto& r : kBookRows) {
    t.appendBlank();
    t.set("blok", r.block);
    t.set("porci", r.number);
    t.set("stredisko", r.centre);
    t.set("castka23", Decimal::parse(r.base23).value());
    t.set("dandph23", Decimal::parse(r.vat23).value());
    t.set("castka", Decimal::parse(r.exempt).value());
    t.set("dclo", Decimal::parse(r.duty).value());
    t.set("predmet", r.label);
  }
  for (const auto& tag : tableDef.tags) t.addTag(tag.build(t.structure()));
  return t;
}

// Sets the order and leaves it set, and some tests rely on that: a seek right after this call
// searches by the tag named here.
std::vector<std::string> labelsIn(db::Table& t, const char* tag, const char* field) {
  t.setOrder(tag);
  std::vector<std::string> out;
  t.scan([&](db::Table& r) { out.push_back(std::string(text::trimRight(r.text(field)))); });
  return out;
}

TEST(CatalogueFirmTags, InvoiceBooksOrderByBlockNumberTotalAndCentre) {
  using V = std::vector<std::string>;
  // Totals behind the "castka" cases: 1/12 is 100 + 21 = 121, 1/3 is 10 + 2.10 = 12.10, 2/5 is -5
  // and 10/1 is 50. With its duty of 80 the last becomes 130, so 10/1 moves behind 1/12 in dofa
  // and stays before it in odfa.
  const struct {
    const char* book;
    const char* tag;
    V order;
  } cases[] = {
      // The block is trimmed: block "10" comes before block "1" followed by a number.
      {"dofa", "porci", V{"10/1", "1/3", "1/12", "2/5"}},
      {"odfa", "porci", V{"10/1", "1/3", "1/12", "2/5"}},
      // The received book counts the customs duty in the total, the issued one does not.
      {"dofa", "castka", V{"2/5", "1/3", "1/12", "10/1"}},
      {"odfa", "castka", V{"2/5", "1/3", "10/1", "1/12"}},
      // Received documents order by the centre's numeric value, issued ones by its code.
      {"dofa", "stredisko", V{"10/1", "2/5", "1/12", "1/3"}},
      {"odfa", "stredisko", V{"2/5", "1/3", "1/12", "10/1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.book) + "." + c.tag);
    const TableSpec* tableDef = Catalogue::instance().find(c.book);
    ASSERT_NE(tableDef, nullptr);
    db::Workspace ws;
    db::Table& t = bookCursor(ws, *tableDef);
    // For the centres, "A" and the empty one both count as 0 in dofa, keep their stored order and
    // precede 9 and 10. As codes in odfa they sort as text: empty, "10", "9", "A".
    EXPECT_EQ(labelsIn(t, c.tag, "predmet"), c.order);
  }
}

TEST(CatalogueFirmTags, BookNumberKeyIsSoughtAsBlockAndSevenDigits) {
  const TableSpec* tableDef = Catalogue::instance().find("dofa");
  ASSERT_NE(tableDef, nullptr);
  db::Workspace ws;
  db::Table& t = bookCursor(ws, *tableDef);
  t.setOrder("porci");
  // Block "1" is followed directly by 9000000 + 12. The leading 9 keeps the number at seven
  // digits, so numbers of one block sort by value.
  ASSERT_TRUE(t.seek("19000012"));
  EXPECT_EQ(std::string(text::trimRight(t.text("predmet"))), "1/12");
  ASSERT_TRUE(t.seek("109000001"));
  EXPECT_EQ(std::string(text::trimRight(t.text("predmet"))), "10/1");
  // The block field is two characters wide, but the key holds it trimmed, so a key with the padded
  // block finds nothing.
  EXPECT_FALSE(t.seek("1 9000012"));
}

TEST(CatalogueFirmTags, JobsRankByResultAndJobAccountsByKind) {
  const Catalogue& cat = Catalogue::instance();
  db::Workspace ws;
  db::Table& jobs = ws.cursor("zakazky", cat.find("zakazky")->fields);
  const struct {
    const char* number;
    int revenues;
    int costs;
    // The margins run against the other two columns, so an order built on the wrong field shows:
    // Z3 has the highest revenue and the lowest margin.
    const char* margin;
  } jobRows[] = {{"Z1", 100, 30, "5.5"}, {"Z2", 50, 60, "9.5"}, {"Z3", 500, 100, "0.5"}};
  for (const auto& r : jobRows) {
    jobs.appendBlank();
    jobs.set("zcislo", r.number);
    jobs.set("zvyno", r.revenues);
    jobs.set("znakl", r.costs);
    jobs.set("zmarze", Decimal::parse(r.margin).value());
  }
  for (const auto& tag : cat.find("zakazky")->tags) jobs.addTag(tag.build(jobs.structure()));
  using V = std::vector<std::string>;
  // These three orders are descending. The result is revenues less costs: Z3 has 400, Z1 has 70
  // and Z2 has -10.
  EXPECT_EQ(labelsIn(jobs, "zrozdi", "zcislo"), (V{"Z3", "Z1", "Z2"}));
  EXPECT_EQ(labelsIn(jobs, "zvyno", "zcislo"), (V{"Z3", "Z1", "Z2"}));
  EXPECT_EQ(labelsIn(jobs, "zmarze", "zcislo"), (V{"Z2", "Z1", "Z3"}));

  db::Table& accounts = ws.cursor("zakucty", cat.find("zakucty")->fields);
  const struct {
    const char* job;
    const char* kind;
    const char* account;
  } accountRows[] = {{"Z2", "V", "602.10"}, {"Z1", "N", "518.02"}, {"Z1", "V", "601.00"}, {"Z2", "N", "501.00"}};
  for (const auto& r : accountRows) {
    accounts.appendBlank();
    accounts.set("zcislo", r.job);
    accounts.set("nakvyn", r.kind);
    accounts.set("zucet", r.account);
  }
  for (const auto& tag : cat.find("zakucty")->tags) accounts.addTag(tag.build(accounts.structure()));
  EXPECT_EQ(labelsIn(accounts, "zucet", "zucet"), (V{"501.00", "518.02", "601.00", "602.10"}));
  // Ordered by job and then by account, which puts 501.00 of Z2 behind both accounts of Z1.
  EXPECT_EQ(labelsIn(accounts, "cisuc", "zucet"), (V{"518.02", "601.00", "501.00", "602.10"}));
  // Searches by "cisuc", the order left by the call above. The key is the job padded to ten
  // characters and then the account, without the kind letter.
  EXPECT_TRUE(accounts.seek("Z1        601.00"));
}

TEST(CatalogueFirmTags, RateRowsGroupByLeftTrimmedGroupThenMethod) {
  const TableSpec* rates = Catalogue::instance().find("zpodpis");
  ASSERT_NE(rates, nullptr);
  db::Workspace ws;
  db::Table& t = ws.cursor("zpodpis", rates->fields);
  // The group is entered with different numbers of leading blanks. Sorted as stored, "  1" and "
  // 1" would come before "1" and " 2" would fall between them; with the left trim the three rows
  // of group 1 stay together.
  const struct {
    const char* group;
    const char* method;
    const char* label;
  } rows[] = {{" 2", "R", "2R"}, {" 1", "Z", "1Z"}, {"1", "R", "1R"}, {"  1", "U", "1U"}};
  for (const auto& r : rows) {
    t.appendBlank();
    t.set("oskupina", r.group);
    t.set("druhodp", r.method);
    t.set("priklad", r.label);
  }
  t.addTag(rates->tag("oskup")->build(t.structure()));
  // LTRIM keeps the trailing blanks: "1  R", "1 Z", "1U", "2 R".
  EXPECT_EQ(labelsIn(t, "oskup", "priklad"), (std::vector<std::string>{"1R", "1Z", "1U", "2R"}));
  // labelsIn() has left "oskup" as the order. The two blanks belong to the key: the group "1"
  // fills three places before the method.
  EXPECT_TRUE(t.seek("1  R"));
}

TEST(CatalogueFirmTags, JournalLinkTagJoinsTrimmedKeyAccountsAndCentre) {
  const TableSpec* denik = Catalogue::instance().find("denik");
  ASSERT_NE(denik, nullptr);
  db::Workspace ws;
  db::Table& t = ws.cursor("denik", denik->fields);
  const struct {
    const char* key;
    const char* md;
    const char* dal;
    const char* centre;
    const char* text;
  } rows[] = {{"AB1", "321.00", "221.00", "", "pay"}, {"AB1", "518.00", "321.00", "S1", "cost"}};
  for (const auto& r : rows) {
    t.appendBlank();
    t.set("vazkli", r.key);
    t.set("md", r.md);
    t.set("dal", r.dal);
    t.set("stredisko", r.centre);
    t.set("popis", r.text);
  }
  t.addTag(denik->tag("vyhled")->build(t.structure()));
  t.setOrder("vyhled");
  // The accounts enter the key trimmed, although "md" is ten characters wide: "AB1", "518.00",
  // "321.00" and "S1" are joined without gaps. Both rows share the link AB1, so the accounts have
  // to tell the cost from its payment.
  ASSERT_TRUE(t.seek("AB1518.00321.00S1", true));
  EXPECT_EQ(std::string(text::trimRight(t.text("popis"))), "cost");
  // The payment has no centre, so its key text ends with the second account.
  ASSERT_TRUE(t.seek("AB1321.00221.00", true));
  EXPECT_EQ(std::string(text::trimRight(t.text("popis"))), "pay");
}

TEST(CatalogueFirmSeed, VatKindsStartWithTheDomesticKindsAndEndOutsideTheReturn) {
  const TableSpec* kinds = Catalogue::instance().find("dphroz2");
  ASSERT_NE(kinds, nullptr);
  ASSERT_EQ(kinds->seed.size(), 22u);
  std::string codes;
  // The brackets keep empty codes visible: the first two kinds have none and can be told apart by
  // their texts, checked below by position.
  for (const auto& row : kinds->seed) codes += "[" + row.at("dphroz1").text() + "]";
  EXPECT_EQ(codes,
            "[][][320][330][340][365][368][350][410][411][430][425][426][428][440][341][530][520][540][347][427][999]");
  EXPECT_EQ(kinds->seed[0].at("dpopis").text(), "Zdanitelné plnění v tuzemsku");
  EXPECT_EQ(kinds->seed[1].at("dpopis").text(), "Nárok na odpočet z tuzemska");
  EXPECT_EQ(kinds->seed[21].at("dpopis").text(), "Nezahrnovat do přiznání k DPH");

  // Which kinds each kind of document is offered, in table order.
  auto flagged = [&](const char* flag) {
    // A seed row may leave a flag out, and a missing flag counts as not set. find() is used for
    // that reason, since at() would throw.
    std::string out;
    for (const auto& row : kinds->seed)
      if (auto it = row.find(flag); it != row.end() && it->second.logical())
        out += "[" + row.at("dphroz1").text() + "]";
    return out;
  };
  EXPECT_EQ(flagged("tp"), "[][368][999]");
  EXPECT_EQ(flagged("ep"), "[320][330][365][350][347][999]");
  EXPECT_EQ(flagged("zp"), "[340][341][999]");
  EXPECT_EQ(flagged("zv"), "[430][440][530][520][540][999]");
  // The return line is a text and not a number, because one kind can belong to two lines, as "7,8"
  // does here.
  EXPECT_EQ(kinds->seed[4].at("radek").text(), "7,8");
  EXPECT_EQ(kinds->seed[15].at("radek").text(), "42");
}

TEST(CatalogueFirmSeed, ReverseChargeCodesAndTheInvoiceText) {
  const Catalogue& cat = Catalogue::instance();
  const TableSpec* codes = cat.find("DPHPDPK");
  ASSERT_NE(codes, nullptr);
  ASSERT_EQ(codes->seed.size(), 20u);
  EXPECT_EQ(codes->seed[1].at("kod").text(), "1a");
  EXPECT_EQ(codes->seed[1].at("popis").text(), "Zlato-zprostředkování dodání inv.zlata");
  EXPECT_EQ(codes->seed[19].at("kod").text(), "21");
  EXPECT_EQ(codes->seed[19].at("popis").text(), "Poskytnutí vymezených služeb elektronických komunikací");

  const TableSpec* texts = cat.find("zkmem");
  ASSERT_NE(texts, nullptr);
  ASSERT_EQ(texts->seed.size(), 1u);
  EXPECT_EQ(texts->seed[0].at("nazev").text(), "PDP");
  const std::string& pdp = texts->seed[0].at("mmemo").text();
  // rfind() with position 0 can match just at the start, so this tests the opening sentence.
  // Together with the next check it pins the beginning and one later phrase, leaving the rest of
  // the wording free.
  EXPECT_EQ(pdp.rfind("Tento doklad je vystaven v režimu přenesené daňové povinnosti.", 0), 0u);
  EXPECT_NE(pdp.find("je daň povinen doplnit a přiznat příjemce plnění."), std::string::npos);
}

// A seed row is written into a new table as it stands: every value must be of
// its field's kind and a text must not be cut.
TEST(CatalogueFirmSeed, SeedRowsStoreWithoutLoss) {
  for (const char* name : {"DPHROZ11", "DPHPDPK", "zkmem"}) {
    SCOPED_TRACE(name);
    const TableSpec* tableDef = Catalogue::instance().find(name);
    ASSERT_NE(tableDef, nullptr);
    db::Workspace ws;
    db::Table& t = ws.cursor("seed", tableDef->fields);
    for (const auto& row : tableDef->seed) {
      t.appendBlank();
      for (const auto& [field, value] : row) {
        SCOPED_TRACE(field);
        // The value is stored and read back through a real cursor, so a text longer than its field
        // would come back shorter and fail the comparison below.
        t.set(field, value);
        // Texts come back padded to the field width and are trimmed on the right first, so a seed
        // text must not end in blanks. Other kinds are compared as they are.
        if (value.isText())
          EXPECT_EQ(std::string(text::trimRight(t.get(field).text())), value.text());
        else
          EXPECT_EQ(t.get(field), value);
      }
    }
  }
}

}  // namespace
