// The EDI invoice file: its layout (against the tests' own schema and a
// golden file), its tax blocks, lines and texts, its encoding, its name and
// folder.

#include "invoices/issuing/edi_export.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "invoices/issuing/issuing_firm.h"
#include "invoices/issuing/recapitulation.h"
#include "runtime/collation.h"
#include "support/hostile_texts.h"
#include "support/planted_links.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::invoices;
using test::money;
namespace fs = std::filesystem;

namespace {

// The path is built from OBRATIN_SOURCE_DIR, so the schema and the golden file are looked up in
// the source tree and need not be copied next to the test program.
fs::path sourceFile(const char* name) {
  return fs::path(OBRATIN_SOURCE_DIR) / "tests" / "invoices" / "issuing" / "edi" / name;
}

// Binary mode keeps line ends and the bytes of the file's encoding as they are, which the byte
// comparisons need. A file that cannot be opened gives an empty string and no error, so a missing
// golden file shows up as a difference from the expected bytes.
std::string readFile(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream b;
  b << f.rdbuf();
  return b.str();
}

// Swallows libxml2's generic messages. The outcome of a parse is read from wellFormed() and
// valid() instead, and the handler stays installed after a Parsed object is gone.
void noErrors(void*, const char*, ...) {}

// The file parsed (it must be well-formed) and validated against the schema.
class Parsed {
 public:
  // valid_ turns true at one place, after a successful validation. It stays false when the bytes
  // do not parse and also when the schema itself cannot be loaded, so if valid() fails in each
  // test at once, look at edifile.xsd first.
  explicit Parsed(const std::string& bytes) {
    xmlSetGenericErrorFunc(nullptr, noErrors);
    // No encoding is passed, so the parser takes the one the document declares and hands the texts
    // out as UTF-8, ready to compare with the literals here. XML_PARSE_NONET keeps the parser from
    // fetching anything over the network.
    doc_ = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "edi.xml", nullptr, XML_PARSE_NONET);
    if (!doc_) return;
    xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(sourceFile("edifile.xsd").c_str());
    xmlSchemaPtr schema = xmlSchemaParse(parser);
    // The parser context is needed only until the schema is built; the schema lives on without it
    // and is freed separately after the validation.
    xmlSchemaFreeParserCtxt(parser);
    if (schema) {
      xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema);
      // libxml2 returns 0 for a valid document, a positive code for an invalid one and -1 for an
      // internal error, so only 0 counts.
      valid_ = xmlSchemaValidateDoc(valid, doc_) == 0;
      xmlSchemaFreeValidCtxt(valid);
      xmlSchemaFree(schema);
    }
  }
  ~Parsed() {
    if (doc_) xmlFreeDoc(doc_);
  }
  bool wellFormed() const { return doc_ != nullptr; }
  bool valid() const { return valid_; }

  // The texts (UTF-8) of the nodes the path selects, in document order.
  std::vector<std::string> all(const char* path) const {
    // Stays empty when the bytes did not parse or the path selects nothing, so a comparison with
    // expected texts fails instead of crashing.
    std::vector<std::string> out;
    if (!doc_) return out;
    xmlXPathContextPtr ctx = xmlXPathNewContext(doc_);
    xmlXPathObjectPtr r = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path), ctx);
    if (r && r->nodesetval)
      for (int i = 0; i < r->nodesetval->nodeNr; ++i) {
        // The content is a fresh allocation that must be released with xmlFree. The call works for
        // attribute nodes too, which is why paths such as //Message/@TypeIdentifier can be used.
        xmlChar* c = xmlNodeGetContent(r->nodesetval->nodeTab[i]);
        // A node without content still adds an empty string, so the positions in the result match
        // those of the nodes.
        out.emplace_back(c ? reinterpret_cast<const char*>(c) : "");
        xmlFree(c);
      }
    xmlXPathFreeObject(r);
    xmlXPathFreeContext(ctx);
    return out;
  }
  // For a path that must select exactly one node. Otherwise the result is a marker such as "<0
  // nodes>", which tells a missing element apart from an empty one, whose text is "".
  std::string one(const char* path) const {
    const auto a = all(path);
    return a.size() == 1 ? a.front() : "<" + std::to_string(a.size()) + " nodes>";
  }

 private:
  xmlDocPtr doc_ = nullptr;
  bool valid_ = false;
};

using Texts = std::vector<std::string>;

// Each test gets a new fixture with its own firm folder, so lines, header fields and shared values
// changed by one test do not reach the next. The invoice starts without lines; a test adds them
// with line() or twoLines().
class EdiExport : public ::testing::Test {
 protected:
  // Sets the buyer from shared values and the supplier from the invoice's header. Both carry Czech
  // letters on purpose: the buyer's are expected unchanged in the file, the supplier's without
  // their diacritics.
  EdiExport() {
    v.set("QZor1", std::string("Zapsáno v OR "));
    v.set("QZor2", std::string(" oddíl C, vložka 1"));
    v.set("QEDIODBKOD", std::string("DR01"));
    v.set("QEDIODBNAZ", std::string("DRULO a.s."));
    v.set("QEDIODBUL", std::string("Žižkova 12"));
    v.set("QEDIODBOB", std::string("Šťáhlavy"));
    v.set("QEDIODBPSC", std::string("33203"));
    v.set("QEDIODBICO", std::string("11223344"));
    v.set("QEDIODBDIC", std::string("CZ11223344"));
    v.set("QEDIIDODB", std::string("8590000000001"));
    db::Table& h = firm.header();
    // Stored with leading blanks, as the number field holds it. The document number is expected as
    // "42/24" and the file name as DRULO42-24.XML, so both depend on the blanks being trimmed.
    h.set("cisfak", std::string("    42/24"));
    h.set("cdodav", std::string("D-77"));
    h.set("datspl", Date::ymd(2024, 3, 29));
    h.set("u_firma1", std::string("Pokusná & syn s.r.o."));
    h.set("u_ulice", std::string("Příčná 3"));
    h.set("u_obec", std::string("Plzeň"));
    h.set("u_psc", std::string("30100"));
    h.set("u_ico", std::string("87654321"));
    h.set("u_dico", std::string("CZ87654321"));
    h.set("b_ustav", std::string("Česká spořitelna"));
    h.set("b_ucet", std::string("19-123457/0800"));
    h.set("objedn", std::string("OBJ-5"));
  }

  // Fills the row it has just appended and computes nothing: base, total and rate must already
  // agree, since the tests expect the VAT of a line to be total minus base.
  void line(const char* text, const char* number, const char* unit, Decimal qty, Decimal unitPrice, Decimal base,
            Decimal total, Decimal rate) {
    db::Table& l = firm.lines();
    l.appendBlank();
    l.set("text", std::string(text));
    l.set("cislo", std::string(number));
    l.set("mj", std::string(unit));
    l.set("mnozstvi", qty);
    l.set("cenamj", unitPrice);
    l.set("cena", base);
    l.set("celkem", total);
    l.set("sazba", rate);
    l.set("typ", std::string("P"));
  }

  // The two lines of the golden file: 2 pieces at 100 and a service of 50.50, both at 21 %.
  void twoLines() {
    // Amounts are in hundredths: 2 x 100.00 = 200.00, with 21 % VAT 242.00. The second line is
    // 50.50 x 1.21 = 61.105, rounded to 61.11.
    line("Šroub M8", "A-1", "ks", 2, money(10000), money(20000), money(24200), 21);
    line("Montáž", "A-2", "hod", 1, money(5050), money(5050), money(6111), 21);
  }

  // The usual path to the bytes: the recapitulation over the lines first, then the defaults of the
  // EDI values, then the document, here without a table of bank accounts. A test that must change
  // a value between the steps calls the three itself.
  std::string document() {
    fazaokza(s, firm.lines());
    prepareEdiValues(s, firm.header());
    return ediDocument(s, firm.header(), nullptr, firm.lines());
  }

  // The order of these members matters: s refers into firm and v into s, and members are
  // initialised in the order they are declared.
  test::IssuingFirm firm;
  Session& s = firm.s;
  SharedValues& v = s.values();
};

TEST_F(EdiExport, TwoLineInvoiceMatchesTheGoldenFileByteForByte) {
  twoLines();
  // The row's account equals the b_ucet of the header, and its uiban is what //Bank/IBAN must show
  // further down. The table is passed to ediDocument for this, where document() passes null.
  firm.add("bucty", {{{"ubucet", "19-123457/0800"}, {"uiban", "CZ6508000000190000123457"}}});
  fazaokza(s, firm.lines());
  prepareEdiValues(s, firm.header());
  // Set after prepareEdiValues, which fills in the defaults, and to a fixed text, so that the
  // bytes can equal a stored file.
  v.set("XSInterchangeRef", std::string("R1"));
  const std::string bytes = ediDocument(s, firm.header(), &firm.table("bucty"), firm.lines());
  const Parsed p(bytes);
  ASSERT_TRUE(p.wellFormed());
  EXPECT_TRUE(p.valid());
  // Compares whitespace, line ends, declaration and encoding as well as content. A wanted change
  // of the layout therefore needs two_lines.xml changed along with it.
  EXPECT_EQ(bytes, readFile(sourceFile("two_lines.xml")));
  // Defaults of the dialog, as the file carries them.
  EXPECT_EQ(p.one("//From/EdiID"), "D-77");
  EXPECT_EQ(p.one("//To/EdiID"), "8590000000001");
  EXPECT_EQ(p.one("//Message/@TypeIdentifier"), "380");
  EXPECT_EQ(p.one("//Header/UniqDocNo"), "42/24");
  EXPECT_EQ(p.one("//Partner[PartTypeCode='SE']/PartCode"), "D-77");
  EXPECT_EQ(p.one("//Bank/IBAN"), "CZ6508000000190000123457");
}

TEST_F(EdiExport, TaxBlocksFollowTheBandsInUse) {
  struct Case {
    const char* what;
    std::vector<Decimal> rates;
    Texts categories, rates_, bases, taxes;
  };
  const std::vector<Case> cases = {
      {"basic band only", {21}, {"S"}, {"21.00"}, {"100.00"}, {"21.00"}},
      {"exempt only: the basic block with zeros, then the exempt one",
       {0},
       {"S", "Z"},
       {"21.00", "0.00"},
       {"0.00", "100.00"},
       {"0.00", "0.00"}},
      {"basic, reduced and exempt in that order",
       {0, 12, 21},
       {"S", "L", "Z"},
       {"21.00", "12.00", "0.00"},
       {"100.00", "100.00", "100.00"},
       {"21.00", "12.00", "0.00"}},
  };
  // One firm serves all the cases, so the lines of the previous case are deleted first; the loop
  // ends when goTop finds no row left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    while (firm.lines().goTop()) firm.lines().deleteRow();
    for (Decimal r : c.rates) {
      // The VAT of a base of 100.00 to two decimals: at 12 % it is 100.00 x 12 / 100 = 12.00,
      // which makes a total of 112.00.
      const Decimal vat = Decimal::mulDiv(money(10000), r, 100, 2);
      line("x", "", "ks", 1, money(10000), money(10000), money(10000) + vat, r);
    }
    const Parsed p(document());
    EXPECT_TRUE(p.valid());
    // Whole lists are compared, so a surplus block or a wrong order fails too. The last case
    // enters its rates as 0, 12, 21 and still expects S, L, Z: the order of the lines does not
    // matter.
    EXPECT_EQ(p.all("//InvoiceTax/TaxCategory"), c.categories);
    EXPECT_EQ(p.all("//InvoiceTax/TaxRate"), c.rates_);
    EXPECT_EQ(p.all("//InvoiceTax/InvCurrTaxableAmount"), c.bases);
    EXPECT_EQ(p.all("//InvoiceTax/InvCurrTaxAmount"), c.taxes);
  }
}

TEST_F(EdiExport, LinesCarryArticleNumbersUnitsAndTheirPlaces) {
  // The blanks around A-1 and the empty unit are deliberate: the file must show the article number
  // trimmed and "ks" as the unit.
  line("Šroub", " A-1 ", "", 2, money(10000), money(20000), money(24200), 21);
  line("smazaný", "A-2", "ks", 1, money(100), money(100), money(121), 21);
  firm.lines().appendBlank();  // a text line: no quantity, no price
  firm.lines().set("text", std::string("Dodáno dle objednávky"));
  firm.lines().set("typ", std::string("T"));
  // The middle line deleted in the form: the numbers skip its place.
  firm.lines().go(2);
  firm.lines().deleteRow();
  for (const char* indicator : {"S", "OM", "PM"}) {
    SCOPED_TRACE(indicator);
    fazaokza(s, firm.lines());
    prepareEdiValues(s, firm.header());
    // Comes after prepareEdiValues, so that the indicator under test is the one ediDocument sees.
    // With PM the article number is written; with S and OM the element is there but empty.
    v.set("XSMaterialIndication", std::string(indicator));
    const Parsed p(ediDocument(s, firm.header(), nullptr, firm.lines()));
    EXPECT_TRUE(p.valid());
    EXPECT_EQ(p.all("//LineItem/LineNo"), (Texts{"1", "3"}));
    EXPECT_EQ(p.all("//LineItem/ArticleNo"),
              (std::string(indicator) == "PM" ? Texts{"A-1", ""} : Texts{"", ""}));
    EXPECT_EQ(p.all("//LineItem/MeaUnit"), (Texts{"ks", "ks"}));
    // Quantities have three decimals and amounts two. The text line still becomes a full item with
    // zeros, and the VAT of the first line is 242.00 - 200.00 = 42.00.
    EXPECT_EQ(p.all("//LineItem/InvoicedQty"), (Texts{"2.000", "0.000"}));
    EXPECT_EQ(p.all("//LineItem/GrossItemAmount"), (Texts{"200.00", "0.00"}));
    EXPECT_EQ(p.all("//LineItem/VAT/VATperItem"), (Texts{"42.00", "0.00"}));
    EXPECT_EQ(p.all("//LineItem/ArtDescript"), (Texts{"Sroub", "Dodano dle objednavky"}));
    // An empty delivery-note number is "0", also in the header that the form stores.
    EXPECT_EQ(p.all("//LineItem/DocumentRefs/DeliveryNoteNo"), (Texts{"0", "0"}));
  }
  // The places are also stored in the lines themselves: scan passes over the deleted row, and the
  // remaining ones hold 1 and 3, the same numbers as in the file.
  Texts numbers;
  firm.lines().scan([&](db::Table& l) { numbers.push_back(l.number("porcislo").toString(0)); });
  EXPECT_EQ(numbers, (Texts{"1", "3"}));
  EXPECT_EQ(text::trim(firm.header().text("cisdod")), "0");
}

TEST_F(EdiExport, TextsAreEscapedAndWrittenInTheDeclaredEncoding) {
  twoLines();
  // Covers the characters XML reserves and one that ISO-8859-2 cannot hold.
  v.set("QEDIODBNAZ", std::string("Kovo <Drulo> & spol. €"));
  const std::string bytes = document();
  const Parsed p(bytes);
  ASSERT_TRUE(p.wellFormed());
  EXPECT_TRUE(p.valid());
  EXPECT_EQ(p.one("//Partner[PartTypeCode='BY']/PartCity"), "Šťáhlavy");
  EXPECT_EQ(p.one("//Partner[PartTypeCode='BY']/PartStreet"), "Žižkova 12");
  EXPECT_EQ(p.one("//Partner[PartTypeCode='BY']/PartName"), "Kovo <Drulo> & spol. €");
  // The supplier's texts and the register line lose their diacritics, while the buyer's above keep
  // theirs. QZor1 ends and QZor2 begins with a blank, yet a single blank is expected between them.
  EXPECT_EQ(p.one("//Partner[PartTypeCode='SE']/PartName"), "Pokusna & syn s.r.o.");
  EXPECT_EQ(p.one("//Partner[PartTypeCode='SE']/PartStreet"), "Pricna 3");
  EXPECT_EQ(p.one("//Registration/TextLine1"), "Zapsano v OR oddil C, vlozka 1");
  // Š and ť as the ISO-8859-2 bytes A9 and BB (Windows-1250 has 8A and 9D
  // there); the euro sign, which the encoding lacks, as a reference.
  EXPECT_NE(bytes.find("\xA9\xBB\xE1hlavy"), std::string::npos);
  // The parser resolves references and decodes the text, so the escaping can be seen only in the
  // raw bytes. 8364 is the decimal code point of the euro sign.
  EXPECT_NE(bytes.find("&lt;Drulo&gt; &amp; spol. &#8364;"), std::string::npos);
  EXPECT_NE(bytes.find("Pokusna &amp; syn"), std::string::npos);
}

TEST_F(EdiExport, BankAccountsDatesAndTheForeignCurrency) {
  struct Case {
    const char* stored;
    const char* number;
    const char* code;
  };
  // 19-123457/0800 is split at the slash into number and bank code. 123/08 has just two digits
  // after its slash and stays whole with an empty code, as does a number without a slash.
  const Case cases[] = {{"19-123457/0800", "19-123457", "0800"},
                        {"123/08", "123/08", ""},
                        {"", "", ""},
                        {"12345678", "12345678", ""}};
  twoLines();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    firm.header().set("b_ucet", std::string(c.stored));
    const Parsed p(document());
    EXPECT_TRUE(p.valid());
    EXPECT_EQ(p.one("//Bank/AccountNumber"), c.number);
    EXPECT_EQ(p.one("//Bank/BankCode"), c.code);
  }
  // An advance block's header has no VAT date: an empty element.
  firm.header().set("datum", Date());
  // Lines in euros at 25: the totals are the crowns of the recapitulation.
  firm.book().set("mena", std::string("EUR"));
  v.set("Qkurzh", 25);
  v.set("QFAKVKC", 2);
  const std::string bytes = document();
  const Parsed p(bytes);
  EXPECT_TRUE(p.valid());
  // Searched in the raw bytes, because once parsed a start and end tag cannot be told from the
  // short form of an empty element.
  EXPECT_NE(bytes.find("<ValidityDate></ValidityDate>"), std::string::npos);
  // The header's datum is empty by now, so the issue date cannot come from it.
  EXPECT_EQ(p.one("//Header/IssueDate"), "2024-03-15");
  EXPECT_EQ(p.one("//Header/InvoiceCurrency"), "CZK");
  EXPECT_EQ(p.one("//InvCurrencyTotal/InvoiceTotal"), v.number("qcelkemc").toString(2));
  // The lines add up to 200.00 + 50.50 = 250.50 euros, times 25 is 6262.50 crowns. The amounts of
  // the single lines stay in euros, as the last check shows.
  EXPECT_EQ(p.one("//InvCurrencyTotal/InvoiceNetTotal"), "6262.50");
  EXPECT_EQ(p.all("//LineItem/GrossItemAmount"), (Texts{"200.00", "50.50"}));
}

TEST_F(EdiExport, FileNamesStayInTheFolder) {
  // Outer blanks go and the slash becomes a dash. In the name with dots and backslashes neither
  // survives, so the result is one plain file name without a path separator.
  EXPECT_EQ(ediFileName("    42/24"), "DRULO42-24.XML");
  EXPECT_EQ(ediFileName("    42/241"), "DRULO42-241.XML");
  EXPECT_EQ(ediFileName("A24000042 "), "DRULOA24000042.XML");
  EXPECT_EQ(ediFileName("..\\..\\x"), "DRULO----x.XML");
  // Without an invoice number the fixed part alone is left, so such invoices share one file name.
  EXPECT_EQ(ediFileName(""), "DRULO.XML");
}

TEST_F(EdiExport, WritingReplacesTheFileAndRefusesAMissingFolder) {
  twoLines();
  fazaokza(s, firm.lines());
  prepareEdiValues(s, firm.header());
  test::TempDir root;
  const fs::path folder = root.path() / "OBWIN";

  // The folder does not exist yet. The writer must report this with the folder's path in the
  // message, and must not create the folder itself.
  EdiWritten missing = writeEdiFile(s, folder, firm.header(), nullptr, firm.lines());
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.message.find(folder.string()), std::string::npos);
  EXPECT_FALSE(fs::exists(folder));

  fs::create_directory(folder);
  v.set("XSInterchangeRef", std::string("  FIRST  "));
  EdiWritten first = writeEdiFile(s, folder, firm.header(), nullptr, firm.lines());
  ASSERT_TRUE(first.ok) << first.message;
  // Writing also trims the reference and puts it back into the shared value, not just into the
  // file.
  EXPECT_EQ(v.text("XSInterchangeRef"), "FIRST");
  v.set("XSInterchangeRef", std::string("SECOND"));
  EdiWritten second = writeEdiFile(s, folder, firm.header(), nullptr, firm.lines());
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.file, folder / "DRULO42-24.XML");
  EXPECT_EQ(second.message, " Vytvořen soubor " + (folder / "DRULO42-24.XML").string());
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
  // An exact listing proves two things: the second write replaced the first file, and no temporary
  // file was left behind.
  EXPECT_EQ(files, std::vector<fs::path>{folder / "DRULO42-24.XML"});
  const Parsed p(readFile(second.file));
  EXPECT_TRUE(p.valid());
  EXPECT_EQ(p.one("//InterchangeRef"), "SECOND");
}

// Every place a text reaches the file from: the buyer's settings, the
// values of the EDI dialog, the invoice's header and its lines. A text with
// characters XML does not allow makes the very file the blanked text makes:
// it parses, the place shows the blanks, every other text is as it was.
TEST_F(EdiExport, TextsXmlDoesNotAllowAreBlankedWhereverTheyComeFrom) {
  twoLines();
  test::TempDir root;
  const fs::path folder = root.path() / "OBWIN";
  fs::create_directory(folder);
  // What a place should show for a given text: same for texts written as they are, plain for those
  // that go through Q_WINXASC, which takes the diacritics off.
  auto same = [](const std::string& t) { return t; };
  auto plain = [](const std::string& t) { return Q_WINXASC(t); };
  struct Place {
    const char* what;
    db::Table* table;   // a table's field, or
    const char* name;   // a shared value
    const char* path;
    std::function<std::string(const std::string&)> shows;
  };
  db::Table* header = &firm.header();
  db::Table* lines = &firm.lines();
  const std::vector<Place> places = {
      {"buyer's name setting", nullptr, "QEDIODBNAZ", "//Partner[PartTypeCode='BY']/PartName", same},
      {"buyer's street setting", nullptr, "QEDIODBUL", "//Partner[PartTypeCode='BY']/PartStreet", same},
      {"register line setting", nullptr, "QZor1", "//Registration/TextLine1",
       [](const std::string& t) { return Q_WINXASC(t + " oddíl C, vložka 1"); }},
      {"dialog's interchange reference", nullptr, "XSInterchangeRef", "//InterchangeRef", same},
      {"dialog's document type", nullptr, "XSTypeIdentifier", "//Message/@TypeIdentifier", same},
      {"dialog's supplier code", nullptr, "XSPartCode", "//Partner[PartTypeCode='SE']/PartCode", same},
      {"header's u_firma1", header, "u_firma1", "//Partner[PartTypeCode='SE']/PartName", plain},
      {"header's u_obec", header, "u_obec", "//Partner[PartTypeCode='SE']/PartCity", plain},
      {"header's objedn", header, "objedn", "//LineItem[1]/DocumentRefs/OrderNo", same},
      {"line's text", lines, "text", "//LineItem[1]/ArtDescript", plain},
      {"line's unit", lines, "mj", "//LineItem[1]/MeaUnit", plain},
  };
  // Goes to row 1 before setting a field, because the preceding steps may have left the cursor on
  // another row and the paths look at LineItem[1].
  auto put = [&](const Place& place, const std::string& t) {
    if (!place.table) {
      v.set(place.name, t);
      return;
    }
    place.table->go(1);
    place.table->set(place.name, t);
  };
  // Must run before put: it sets the dialog's values anew and would overwrite a text planted in
  // one of them. The fixed reference keeps the two files of a pair comparable.
  auto prepare = [&] {
    fazaokza(s, firm.lines());
    prepareEdiValues(s, firm.header());
    v.set("XSInterchangeRef", std::string("R1"));
  };
  int files = 0;
  // A setting or field keeps its last blanked text when the loop moves on to the next place. Both
  // files of a pair then carry it, so their comparison still holds.
  for (const Place& place : places) {
    for (const test::HostileText& h : test::hostileTexts()) {
      if (place.table) {
        // A table's text is Windows-1250 (no such bytes there) and has its width.
        const int width = place.table->structure().field(place.table->field(place.name)).width;
        // Texts that a table field cannot hold, by their bytes or their length, are skipped. They
        // are still tried in the places fed from shared values.
        if (!h.inTable || text::length(h.text) > static_cast<std::size_t>(width)) continue;
      }
      SCOPED_TRACE(std::string(place.what) + ", " + h.what);
      prepare();
      put(place, h.text);
      if (place.table) {
        // Makes sure the field took the text unchanged apart from its padding; otherwise the case
        // would test some other text.
        ASSERT_EQ(text::trimRight(place.table->text(place.name)), h.text);
      }
      EdiWritten hostile = writeEdiFile(s, folder, firm.header(), nullptr, firm.lines());
      ASSERT_TRUE(hostile.ok) << hostile.message;
      // Read before the second write, which has the same invoice number and so replaces this very
      // file. The path in hostile.file then leads to the blanked version.
      const std::string bytes = readFile(hostile.file);
      prepare();
      put(place, h.blanked);
      ASSERT_TRUE(writeEdiFile(s, folder, firm.header(), nullptr, firm.lines()).ok);
      const Parsed p(bytes);
      ASSERT_TRUE(p.wellFormed());
      EXPECT_EQ(p.one(place.path), place.shows(h.blanked));
      EXPECT_EQ(bytes, readFile(hostile.file));
      ++files;
    }
  }
  // Guards against a loop that skips too much: without a minimum the test would also pass with no
  // file compared.
  EXPECT_GT(files, 100);
}

TEST_F(EdiExport, ALinkPlantedAtATemporaryNameIsLeftAlone) {
  twoLines();
  fazaokza(s, firm.lines());
  prepareEdiValues(s, firm.header());
  // The planted links lead into the second folder, so a write that followed one of them would
  // leave its trace there.
  test::TempDir root, outside;
  const fs::path folder = root.path() / "OBWIN";
  fs::create_directory(folder);
  const fs::path target = folder / "DRULO42-24.XML";
  // DRULO42-24.XML.tmp, the name the writer once used, among them.
  const test::PlantedLinks links(folder, outside.path(), test::PlantedLinks::guessedNames(target));
  const EdiWritten w = writeEdiFile(s, folder, firm.header(), nullptr, firm.lines());
  ASSERT_TRUE(w.ok) << w.message;
  // symlink_status does not follow links, so a link standing at the target's name would fail here
  // even if it led to a regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
  EXPECT_TRUE(Parsed(readFile(target)).valid());
  links.expectUntouched();
}

TEST_F(EdiExport, TheFolderIsAtTheRootOfTheFirmFoldersFileSystem) {
  test::TempDir root;
  const fs::path firmFolder = root.path() / "U2_2024" / "P1";
  fs::create_directories(firmFolder);
  const fs::path folder = ediFolder(firmFolder);
  EXPECT_EQ(folder.filename(), "OBWIN");
  // Above the firm folder, at a place where the next folder up is another device or none.
  const fs::path base = folder.parent_path();
  // rfind from position 0 finds the text only at the start, so this means that the firm folder's
  // path begins with the base.
  EXPECT_EQ(firmFolder.string().rfind(base.string(), 0), 0u);
  struct stat a {}, b {};
  ASSERT_EQ(::stat(base.c_str(), &a), 0);
  ASSERT_EQ(::stat(firmFolder.c_str(), &b), 0);
  EXPECT_EQ(a.st_dev, b.st_dev);
  // The root folder is its own parent, and then there is nothing above to compare. Elsewhere the
  // folder above must lie on another device, which makes the test independent of where temporary
  // folders are mounted.
  if (base != base.parent_path()) {
    ASSERT_EQ(::stat(base.parent_path().c_str(), &b), 0);
    EXPECT_NE(a.st_dev, b.st_dev);
  }
}

}  // namespace
