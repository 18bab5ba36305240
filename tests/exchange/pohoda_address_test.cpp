// The POHODA address pack: one item per partner name with a town, the
// account split, texts escaped, the cap told, and the work tables.
#include "exchange/pohoda_address.h"

#include <gtest/gtest.h>

#include "pohoda_reader.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

using namespace obr;
using namespace obr::exchange;
using namespace obr::exchange::tests;

namespace {

// The fixture builds an empty firm, and a test seeds it through partners() before run() exports,
// checks and parses the pack. The importer's number differs from the firm's own qico, so a test
// can tell which of the two reached the file.
class AddressPack : public ::testing::Test {
 protected:
  AddressPack() {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    firm.s.values().set("qico", std::string("11223344"));
    settings.importerIco = "87654321";
    // The work table is zapped, which needs exclusive use. The workspace is local to the
    // constructor, so it is gone before run() starts the export.
    db::Workspace ws;
    ws.open(data::tableFile(*data::Catalogue::instance().find("ADRETE"), firm.dir.path()), "a", {.exclusive = true}).zap();
  }
  // The address book in the order the firm opening gives it.
  void partners(const std::vector<data::SeedRow>& rows) {
    // Rows may be seeded in any sequence; the tests expect the items sorted by firma, which the
    // order set here provides.
    firm.add("adresys", rows);
    firm.table("adresys").setOrder("firma");
  }

  // The callback notes the alias of each table handed over for review, in call order. The list is
  // never cleared, so a second run() in one test would append to it. The file is checked for
  // soundness before it is parsed.
  std::vector<PackElement> run() {
    const PackOutcome out = u2expohodaz(firm.s, settings, [this](db::Table& t) { reviewed.push_back(t.alias()); });
    EXPECT_EQ(out.file, firm.dir.path() / "ADRETE.xml");
    expectSoundPack(out.file);
    return readPack(out.file);
  }

  test::FirmFolder firm;
  PohodaSettings settings;
  std::vector<std::string> reviewed;
};

TEST_F(AddressPack, OnePartnerANameWithATownTheAccountSplitAndTheTextsEscaped) {
  // Six rows leave three items: the second Alfa is a repeated name, Beta has no town and the Zlín
  // row has no name.
  partners({{{"firma", "Alfa"}, {"obec", "Brno"}, {"bucet", "123456789/0100"}, {"jmeno", "Jan & Eva Nováková a spol."}},
            {{"firma", "Alfa"}, {"obec", "Praha"}, {"bucet", "999/0300"}},
            {{"firma", "Beta"}},
            {{"obec", "Zlín"}},
            {{"firma", "A & B"}, {"obec", "Ostrava"}, {"bucet", "12/01"}, {"splat", Decimal(14)}},
            {{"firma", "Novák <s.r.o.>"}, {"obec", "Olomouc"}, {"ico", "12345678"}, {"dico", "CZ12345678"}}});
  const std::vector<PackElement> pack = run();
  ASSERT_FALSE(pack.empty());
  const PackElement& root = pack.front();
  EXPECT_EQ(root.name, "dat:dataPack");
  // The ico is the importer's from the settings, not qico.
  EXPECT_EQ(root.attributes, (std::map<std::string, std::string>{
                                 {"id", "Ad001"}, {"ico", "87654321"}, {"application", "RevUred"},
                                 {"version", "1.0"}, {"note", "Import adres"}}));
  // An ampersand turns into a space, so "A & B" has three spaces, while angle brackets survive the
  // round trip.
  EXPECT_EQ(texts(pack, "typ:company"), (std::vector<std::string>{"A   B", "Alfa", "Novák <s.r.o.>"}));
  // Each item holds two address blocks, the second one empty, so entries 0 and 1 belong to "A &
  // B", 2 and 3 to Alfa, 4 and 5 to Novák.
  EXPECT_EQ(texts(pack, "typ:city"), (std::vector<std::string>{"Ostrava", "", "Brno", "", "Olomouc", ""}));
  EXPECT_EQ(texts(pack, "typ:name"),
            (std::vector<std::string>{"", "", "Jan   Eva Nováková a spol.", "", "", ""}));
  // Alfa's "123456789/0100" is split at the slash; "12/01" of "A & B" yields neither an account
  // nor a bank code.
  EXPECT_EQ(texts(pack, "adb:accountNumber"), (std::vector<std::string>{"", "", "123456789", "", "", ""}));
  EXPECT_EQ(texts(pack, "adb:bankCode"), (std::vector<std::string>{"", "", "0100", "", "", ""}));
  EXPECT_EQ(texts(pack, "adb:maturity"), (std::vector<std::string>(3, "0")));
  // The id is the same "001" on every item, not a running number.
  for (const PackElement& e : pack) {
    if (e.name == "dat:dataPackItem") EXPECT_EQ(e.attributes, (std::map<std::string, std::string>{{"id", "001"}, {"version", "1.0"}}));
    if (e.name == "adb:addressbook") EXPECT_EQ(e.attributes.at("version"), "1.3");
    if (e.name == "adb:duplicityFields") EXPECT_EQ(e.attributes.at("actualize"), "true");
  }
  EXPECT_EQ(children(pack, "adb:addressbookHeader"),
            (std::vector<std::string>{"adb:identity", "adb:region", "adb:phone", "adb:mobil", "adb:fax", "adb:email",
                                      "adb:web", "adb:adGroup", "adb:adKey", "adb:priceIDS", "adb:maturity",
                                      "adb:ost1", "adb:ost2", "adb:p1", "adb:p6", "adb:message",
                                      "adb:duplicityFields"}));
  EXPECT_EQ(children(pack, "adb:duplicityFields"), (std::vector<std::string>{"adb:fieldICO", "adb:fieldFirma"}));

  // The raw bytes are searched because parsing hides the encoding and the escapes. The expected
  // text goes through fromUtf8 first, as the literal is not in the file's encoding.
  const std::string bytes = fileBytes(firm.dir.path() / "ADRETE.xml");
  EXPECT_TRUE(bytes.starts_with("<?xml version=\"1.0\" encoding=\"windows-1250\"?>")) << bytes.substr(0, 60);
  EXPECT_NE(bytes.find(text::fromUtf8("<typ:company>Novák &lt;s.r.o.&gt;</typ:company>")), std::string::npos);
  for (const char* ns : {"xmlns:dat=\"http://www.stormware.cz/schema/data.xsd\"",
                         "xmlns:adb=\"http://www.stormware.cz/schema/addressbook.xsd\"",
                         "xmlns:typ=\"http://www.stormware.cz/schema/type.xsd\""})
    EXPECT_NE(bytes.find(ns), std::string::npos) << ns;

  // The work tables: adresya shows 20 days for a partner without them.
  EXPECT_EQ(reviewed, (std::vector<std::string>{"ADRESYb", "adresya"}));
  db::Workspace ws;
  db::Table& a = ws.open(firm.dir / "adresya.dbf", "a", {.readOnly = true});
  EXPECT_EQ(a.structure().fieldCount(), 71);
  std::vector<std::string> days;
  // goTop() and skip() both report whether a record was reached, so an empty table would give an
  // empty list.
  for (bool ok = a.goTop(); ok; ok = a.skip(1)) days.push_back(a.number("adsplat").toString());
  // The 14 is the splat seeded for "A & B"; the other two partners have none.
  EXPECT_EQ(days, (std::vector<std::string>{"14", "20", "20"}));
  EXPECT_EQ(firm.dialogs.notices.back(), " Vytvořen soubor XML ADRete.XML ");
  EXPECT_EQ(firm.s.values().text("qico"), "11223344");
}

TEST_F(AddressPack, PartnersPastTheCapAreLeftOutAndTold) {
  std::vector<data::SeedRow> rows;
  // Adding 10000 keeps the numbers at five digits, 10001 to 11701, so the names are distinct and
  // sort in numeric order. Each needs a town to count towards the cap.
  for (int i = 1; i <= 1701; ++i) rows.push_back({{"firma", "Firma " + std::to_string(10000 + i)}, {"obec", "Brno"}});
  partners(rows);
  const std::vector<PackElement> pack = run();
  EXPECT_EQ(texts(pack, "typ:company").size(), 1700u);
  EXPECT_EQ(firm.dialogs.notices.back(), " Vytvořen soubor XML ADRete.XML  Nezapsáno adres: 1");
}

}  // namespace
