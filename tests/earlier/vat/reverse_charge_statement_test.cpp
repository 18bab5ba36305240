// The reverse-charge records statement: its rows by header, its period and
// its XML filing, which no official schema describes: it is parsed back from
// its Windows-1250 bytes and pinned by a golden file.
#include "earlier/vat/reverse_charge_statement.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "runtime/dialogs.h"
#include "support/temp_dir.h"
#include "vat/filings/filing_firm.h"

namespace obr::earlier::vat {
namespace {

namespace fs = std::filesystem;
using obr::vat::filings::Filing;
using test::FilingFirm;

const std::string kPortal = "https://portal.example/podani";

// Two headers, A1 and B2, with their rows tied to them by klic. Both have a row numbered 1, so
// only the key tells their rows apart. The tests change single fields of the firm and build the
// filing again.
class Statement : public ::testing::Test {
 protected:
  Statement() {
    SharedValues& v = firm.s.values();
    v.set("datod", Date::ymd(2024, 4, 1));
    v.set("datdo", Date::ymd(2024, 4, 30));
    v.set("QEPOADRESA", kPortal);
    v.set("qkamimp", std::string(" "));
    firm.set("mesic", std::string("04"));
    firm.set("typzast", std::string("P"));
    firm.set("prijmeni1", std::string("Daňová kancelář s.r.o."));
    firm.set("kodzast", std::string("2"));
    firm.set("identzast", std::string("123"));
    firm.add("dphevd", {{{"klic", "A1"}, {"typ_vypisu", "O"}}, {{"klic", "B2"}, {"typ_vypisu", "D"}}});
    firm.add("dphevd_e",
             {{{"radek", "1"}, {"d_uskut_pl", "05.04.2024"}, {"dic_dod", "12345678"}, {"kod_predpl", "4"},
               {"roz_pl", "100"}, {"roz_pl_j", "kus"}, {"zakl_dane", "1000"}, {"klic", "A1"}},
              {{"radek", "2"}, {"d_uskut_pl", "20.04.2024"}, {"dic_dod", "87654321"}, {"kod_predpl", "1"},
               {"roz_pl", "2.5"}, {"roz_pl_j", "gram"}, {"zakl_dane", "250.50"}, {"klic", "A1"}},
              {{"radek", "1"}, {"d_uskut_pl", "01.04.2024"}, {"dic_dod", "99999999"}, {"zakl_dane", "700"},
               {"klic", "B2"}}});
    // The filing follows the current header record, so this makes A1 the one under test.
    firm.table("dphevd").goTop();
  }
  // Builds the filing anew from the tables at each call, so a field set in between shows up in the
  // next one. The fixed version and date keep the output comparable with the golden file.
  Filing filing() {
    return statementFiling(firm.dph(), firm.table("dphevd"), firm.table("dphevd_e"), "24.0", Date::ymd(2024, 5, 10));
  }
  FilingFirm firm;
};

TEST_F(Statement, RowsOfTheCurrentHeaderOnlyAndTheirSum) {
  EXPECT_EQ(statementKey(firm.table("dphevd")), "A1");
  db::Table& rows = firm.table("dphevd_e");
  // Returns 1000 + 250.50 and also narrows the table to those two rows; the 700 of B2 is left out
  // of both.
  EXPECT_EQ(restrictStatementRows(rows, "A1"), *Decimal::parse("1250.50"));
  EXPECT_EQ(rows.countVisible(), 2u);
  const Filing f = filing();
  // One VetaD, one VetaP and a VetaE for each of the two rows.
  ASSERT_EQ(f.records.size(), 4u);
  EXPECT_EQ(FilingFirm::value(f, "VetaE", "dic_dod"), "12345678");
  // FilingFirm::value yielded the first VetaE above, so the second is reached by position; this
  // breaks if the order of its attributes changes.
  EXPECT_EQ(f.records[3].attributes[2].value, "87654321");
  EXPECT_EQ(rows.countVisible(), 2u) << "the restriction stays";
}

TEST_F(Statement, ThePeriodIsTheMonthOrTheQuarter) {
  EXPECT_EQ(statementPeriod(Date::ymd(2024, 4, 1), Date::ymd(2024, 4, 30)).label, "měsíc");
  EXPECT_EQ(statementPeriod(Date::ymd(2024, 4, 1), Date::ymd(2024, 4, 30)).value, "04");
  EXPECT_EQ(statementPeriod(Date::ymd(2024, 4, 1), Date::ymd(2024, 6, 30)).label, "čtvrtletí");
  // The quarter is padded with a blank where the month has a leading zero.
  EXPECT_EQ(statementPeriod(Date::ymd(2024, 4, 1), Date::ymd(2024, 6, 30)).value, " 2");
  EXPECT_EQ(FilingFirm::value(filing(), "VetaD", "mesic"), "04");
  // nullopt means the attribute is absent, not that it is empty.
  EXPECT_EQ(FilingFirm::value(filing(), "VetaD", "ctvrt"), std::nullopt);
  // The shared dates still say April, yet the filing switches to the quarter: it takes its period
  // from these fields of the return, not from datod and datdo.
  firm.set("mesic", std::string(" "));
  firm.set("ctvrtleti", std::string("2"));
  EXPECT_EQ(FilingFirm::value(filing(), "VetaD", "mesic"), std::nullopt);
  EXPECT_EQ(FilingFirm::value(filing(), "VetaD", "ctvrt"), "2");
  EXPECT_EQ(FilingFirm::value(filing(), "VetaD", "typ_vypisu"), "O");
  EXPECT_EQ(FilingFirm::value(filing(), "VetaD", "d_poddp"), "10.05.2024");
}

TEST_F(Statement, TheSignatoryOrTheRepresentativeByItsKind) {
  const Filing legal = filing();
  // The blank after each part of a split name is kept in the value.
  EXPECT_EQ(FilingFirm::value(legal, "VetaP", "opr_jmeno"), "Jan ");
  EXPECT_EQ(FilingFirm::value(legal, "VetaP", "opr_prijmeni"), "Novák ");
  EXPECT_EQ(FilingFirm::value(legal, "VetaP", "opr_postaveni"), "jednatel");
  EXPECT_EQ(FilingFirm::value(legal, "VetaP", "zast_nazev"), "Daňová kancelář s.r.o.");
  EXPECT_EQ(FilingFirm::value(legal, "VetaP", "zast_jmeno"), std::nullopt);
  EXPECT_EQ(FilingFirm::value(legal, "VetaP", "sest_jmeno"), "Petr ");
  EXPECT_EQ(FilingFirm::value(legal, "VetaP", "dic"), "12345678");
  // Kind F names the representative by first name and surname and drops the signatory's
  // attributes; kind P above gives the signatory and the representative's whole name in
  // zast_nazev.
  firm.set("typzast", std::string("F"));
  firm.set("prijmeni1", std::string("Eva Malá"));
  const Filing natural = filing();
  EXPECT_EQ(FilingFirm::value(natural, "VetaP", "zast_jmeno"), "Eva ");
  EXPECT_EQ(FilingFirm::value(natural, "VetaP", "zast_prijmeni"), "Malá ");
  EXPECT_EQ(FilingFirm::value(natural, "VetaP", "opr_jmeno"), std::nullopt);
  EXPECT_EQ(FilingFirm::value(natural, "VetaP", "zast_nazev"), std::nullopt);
  // A name field without a blank is the first value alone; an id without a country prefix keeps its digits.
  firm.set("sestavil", std::string(50, 'X'));
  firm.set("dic", std::string("12345678"));
  const Filing odd = filing();
  EXPECT_EQ(FilingFirm::value(odd, "VetaP", "sest_jmeno"), std::string(50, 'X'));
  // The surname is present but empty here, unlike the absent attributes above.
  EXPECT_EQ(FilingFirm::value(odd, "VetaP", "sest_prijmeni"), "");
  EXPECT_EQ(FilingFirm::value(odd, "VetaP", "dic"), "12345678");
}

// Every element's attributes as the parser reads them back.
std::vector<std::map<std::string, std::string>> parsed(const std::string& bytes) {
  std::vector<std::map<std::string, std::string>> out;
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "dphevd.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // Bytes that do not parse give an empty list, so the callers' size checks fail instead of the
  // test crashing.
  if (!doc) return out;
  // Visits elements in document order, each before its children, which the indexes used by the
  // tests rely on. The lambda receives itself as self because it cannot name itself.
  auto walk = [&](auto&& self, xmlNodePtr n) -> void {
    for (; n; n = n->next) {
      if (n->type != XML_ELEMENT_NODE) continue;
      // The element's own name is kept under the empty key, which no XML attribute can have.
      std::map<std::string, std::string> attrs{{"", reinterpret_cast<const char*>(n->name)}};
      for (xmlAttrPtr a = n->properties; a; a = a->next) {
        // libxml2 allocates this string and the caller must free it; null stands for an empty
        // value. It is UTF-8 whatever the encoding of the document, so it compares directly with
        // the literals.
        xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
        attrs[reinterpret_cast<const char*>(a->name)] = v ? reinterpret_cast<const char*>(v) : "";
        xmlFree(v);
      }
      out.push_back(attrs);
      self(self, n->children);
    }
  };
  walk(walk, xmlDocGetRootElement(doc));
  xmlFreeDoc(doc);
  return out;
}

TEST_F(Statement, EscapedBytesEqualTheGoldenFileAndParseBack) {
  // Contains the characters that need escaping inside an attribute value.
  firm.set("obchjmeno", std::string("A & B <x> \"y\""));
  const std::string bytes = obr::vat::filings::render(filing());
  const fs::path golden = fs::path(OBRATIN_SOURCE_DIR) / "tests/earlier/vat/golden/dphevd.xml";
  // Compared byte for byte, so a change to the fixture's data or to the attribute order also
  // changes what the golden file must hold.
  EXPECT_EQ(bytes, test::readFile(golden));
  const auto elements = parsed(bytes);
  // The four records plus Pisemnost and one more element; an ASSERT, since the lines below index
  // up to 5.
  ASSERT_EQ(elements.size(), 6u) << "well-formed Windows-1250";
  EXPECT_EQ(elements[0].at(""), "Pisemnost");
  EXPECT_EQ(elements[0].at("verzeSW"), "24.0");
  EXPECT_EQ(elements[3].at(""), "VetaP");
  EXPECT_EQ(elements[3].at("zkrobchjm"), "A & B <x> \"y\"");
  EXPECT_EQ(elements[3].at("zast_nazev"), "Daňová kancelář s.r.o.");
  EXPECT_EQ(elements[5].at("zakl_dane"), "250.50");
}

TEST_F(Statement, WritingAsksForTheFileChecksTheRowsAndReplacesTheFileWhole) {
  test::TempDir out;
  auto& dialogs = firm.dialogs;
  // No answer stands for a cancelled file dialog, after which nothing may be written.
  dialogs.fileAnswers = {std::nullopt};
  EXPECT_EQ(writeStatementFiling(firm.s), StatementWrite::NoFile);
  EXPECT_TRUE(fs::is_empty(out.path()));
  EXPECT_EQ(dialogs.fileTitles.back(), kStatementFileTitle);

  // The name is given without an extension; the file is expected as EVD.xml.
  dialogs.fileAnswers = {(out / "EVD").string()};
  // Expected messages are queued before the call that shows them, and done() at the end confirms
  // that none is left over.
  dialogs.expect(kStatementWritten + kPortal, Icon::Information, {"OK"}, "OK", kStatementExportTitle);
  EXPECT_EQ(writeStatementFiling(firm.s), StatementWrite::Written);
  EXPECT_EQ(parsed(test::readFile(out / "EVD.xml")).size(), 6u);

  // A value with a control character refuses the file and names the attribute; the old file stays.
  firm.set("obec", std::string("Pra\x01ha"));
  dialogs.fileAnswers = {(out / "EVD.xml").string()};
  dialogs.expectStarting("Soubor nebyl vytvořen. Věta VetaP, údaj naz_obce", Icon::Warning, {"OK"}, "OK",
                         kStatementExportTitle);
  EXPECT_EQ(writeStatementFiling(firm.s), StatementWrite::Refused);
  // Still the six elements of the successful write, so the refusal came before the old file was
  // touched.
  EXPECT_EQ(parsed(test::readFile(out / "EVD.xml")).size(), 6u);
  // Restored, so that the next refusals can only come from the folder and not from this value.
  firm.set("obec", std::string("Praha"));

  // A folder that cannot be written: a message, no success.
  dialogs.fileAnswers = {(out / "chybi" / "EVD.xml").string()};
  // The empty beginning accepts whatever text the system error gives; only the icon, buttons and
  // title are pinned.
  dialogs.expectStarting("", Icon::Warning, {"OK"}, "OK", kStatementExportTitle);
  EXPECT_EQ(writeStatementFiling(firm.s), StatementWrite::Refused);
  EXPECT_FALSE(fs::exists(out / "chybi"));
  if (geteuid() != 0) {  // the owner of every folder writes anywhere
    fs::create_directory(out / "ro");
    { std::ofstream(out / "ro" / "EVD.xml") << "puvodni"; }
    // The folder can be read but takes no new entries, while EVD.xml itself stays writable.
    // Writing straight into it would succeed, so the expected refusal shows that the file is
    // replaced through a new one.
    fs::permissions(out / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    dialogs.fileAnswers = {(out / "ro" / "EVD.xml").string()};
    dialogs.expectStarting("", Icon::Warning, {"OK"}, "OK", kStatementExportTitle);
    EXPECT_EQ(writeStatementFiling(firm.s), StatementWrite::Refused);
    // Write permission is given back so that the temporary folder can be removed at the end.
    fs::permissions(out / "ro", fs::perms::owner_all);
    EXPECT_EQ(test::readFile(out / "ro" / "EVD.xml"), "puvodni") << "the old file intact";
  }

  // No rows of the current header.
  firm.table("dphevd").goBottom();
  firm.add("dphevd", {{{"klic", "C3"}}});
  // Makes the new header C3 current; it has no rows in dphevd_e, so the write must stop before
  // creating a file.
  firm.table("dphevd").goBottom();
  dialogs.fileAnswers = {(out / "prazdny.xml").string()};
  dialogs.expect(kNoStatementRows, Icon::Information, {"OK"}, "OK", kStatementRowsTitle);
  EXPECT_EQ(writeStatementFiling(firm.s), StatementWrite::NoRows);
  EXPECT_FALSE(fs::exists(out / "prazdny.xml"));
  EXPECT_TRUE(dialogs.done());
}

}  // namespace
}  // namespace obr::earlier::vat
