/*
 * Checks how filing values are formatted, which values are refused and what writeFiling leaves on
 * disk. Most tests build a filing of a single attribute with small(), then ask problem() for the
 * message or hand the filing to writeFiling with a target in a temporary folder. A refused filing
 * must leave an existing target as it was, so several tests put an old file there first and read
 * it back. Accepted filings are parsed again to compare the value that arrived.
 */
#include "vat/filings/envelope.h"

#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <filesystem>

#include "filing_firm.h"
#include "support/hostile_texts.h"
#include "support/planted_links.h"
#include "support/temp_dir.h"
#include "vat/filings/compose.h"

namespace obr::vat::filings {
namespace {

TEST(VatFilingValues, AmountsAndDatesHaveOneFormWhateverTheSettings) {
  // 1234.50 lies exactly on the half and goes away from zero on both sides, to 1235 and -1235;
  // rounding to the even digit would give 1234.
  EXPECT_EQ(wholeAmount(Decimal::fromUnits(123450, 2)), "1235");
  EXPECT_EQ(wholeAmount(Decimal::fromUnits(-123450, 2)), "-1235");
  EXPECT_EQ(wholeAmount(Decimal()), "0");
  EXPECT_EQ(twoPlaces(Decimal::fromUnits(-840, 2)), "-8.40");
  EXPECT_EQ(twoPlaces(Decimal(85)), "85.00");
  EXPECT_EQ(dateText(Date::ymd(2024, 3, 5)), "05.03.2024");
  // An unset date becomes empty text, so the rules for empty values apply to it.
  EXPECT_EQ(dateText(Date()), "");
}

TEST(VatFilingValues, NamesAndHouseNumbersSplitAtTheirSeparators) {
  struct Case {
    const char* text;
    std::size_t width;
    const char *first, *second, *rest;
  };
  // Parts that are found keep a trailing space. A missing first or second part is a single space,
  // whereas a missing rest is empty.
  const Case cases[] = {
      {"Jan Novák jednatel", 37, "Jan ", "Novák ", "jednatel "},
      {"Petr Malý", 50, "Petr ", "Malý ", ""},
      {"", 50, " ", " ", ""},
      {"Novák", 11, "Novák ", " ", ""},
  };
  for (const Case& c : cases) {
    const NameParts p = splitName(c.text, c.width);
    EXPECT_EQ(p.first, c.first) << c.text;
    EXPECT_EQ(p.second, c.second) << c.text;
    EXPECT_EQ(p.rest, c.rest) << c.text;
  }
  // The blanks around the text are dropped before it is split at the slash. Without a slash the
  // whole number is descriptive and the orientation part is one space.
  EXPECT_EQ(splitHouseNumber(" 12/3a ").descriptive, "12");
  EXPECT_EQ(splitHouseNumber(" 12/3a ").orientation, "3a");
  EXPECT_EQ(splitHouseNumber("1234/5").descriptive, "1234");
  EXPECT_EQ(splitHouseNumber("1234").orientation, " ");
  EXPECT_EQ(withoutCountry("CZ12345678"), "12345678");
  EXPECT_EQ(withoutCountry("12345678"), "12345678");
}

// Builds the smallest filing problem() can judge: one VetaP record with one attribute. The default
// rule asks for nothing special, leaving the checks that apply to plain text. The label is passed
// along because the messages quote it.
Filing small(std::string value, Rule rule = {}) {
  Filing f;
  f.element = "DPHDP3";
  f.records.push_back({"VetaP", {text("c_ufo", value, rule, "Číslo Fin.úřadu")}, {}});
  return f;
}

TEST(VatFilingChecks, RefuseValuesThatBreakTheirRules) {
  struct Case {
    const char* value;
    Rule rule;
    const char* says;  // empty: accepted
  };
  // An empty value that will be omitted is not held to the digits rule. Dates need two-digit days
  // and months and must exist: 29.02.2024 passes as 2024 is a leap year. Length counts characters,
  // so "Žluťoučký" fits 9 although it takes 13 bytes in UTF-8.
  const Case cases[] = {
      {"", {.required = true}, "Věta VetaP, údaj c_ufo (\"Číslo Fin.úřadu\") není vyplněn."},
      {"", {.omitEmpty = true, .digits = true}, ""},
      {"45a", {.digits = true}, "smí obsahovat jen číslice"},
      {"31.02.2024", {.date = true}, "není datum"},
      {"1.2.2024", {.date = true}, "není datum"},
      {"29.02.2024", {.date = true}, ""},
      {"123456789012345", {.maxLength = 14}, "je delší než 14 znaků"},
      {"Žluťoučký", {.maxLength = 9}, ""},
      {"a\tb", {}, "obsahuje řídicí znak"},
  };
  for (const Case& c : cases) {
    const auto p = problem(small(c.value, c.rule));
    if (std::string(c.says).empty()) {
      EXPECT_FALSE(p) << c.value << ": " << p.value_or("");
    } else {
      // Stops the test before the empty optional would be dereferenced below.
      ASSERT_TRUE(p) << c.value;
      EXPECT_NE(p->find(c.says), std::string::npos) << *p;
    }
  }
}

// A character XML does not allow would make the file unreadable to the
// portal; the filing is refused with a message that names the field.
TEST(VatFilingChecks, TextsXmlDoesNotAllowAreRefusedNamingTheField) {
  test::TempDir dir;
  // The old content lets the loop prove that a refusal does not touch the target. The inner block
  // closes the stream, so the text is on disk before the first attempt.
  const auto target = dir / "DPH.xml";
  { std::ofstream(target) << "stary"; }
  std::vector<std::pair<std::string, std::string>> cases;  // text, what the message says
  for (const test::HostileText& h : test::hostileTexts()) {
    // The cast matters where char is signed: bytes of multibyte UTF-8 characters would be negative
    // and pass for control characters. Texts without a control byte are expected to have their
    // forbidden character in second place, as the message states.
    const bool control = std::any_of(h.text.begin(), h.text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    cases.emplace_back(h.text, control ? "obsahuje řídicí znak." : "obsahuje na 2. místě znak, který soubor XML nepřipouští.");
  }
  // C1 controls, two of them bytes that Windows-1250 leaves undefined.
  for (const char* c1 : {"A\xC2\x81" "B", "A\xC2\x85" "B", "A\xC2\x98" "B", "A\x7F" "B"})
    cases.emplace_back(c1, "obsahuje řídicí znak.");
  for (const auto& [value, says] : cases) {
    SCOPED_TRACE(value);
    const auto p = problem(small(value));
    ASSERT_TRUE(p);
    EXPECT_EQ(*p, "Věta VetaP, údaj c_ufo (\"Číslo Fin.úřadu\") " + says);
    const Outcome o = writeFiling(small(value), target, {}, "dphdp3_epo2.xsd");
    EXPECT_FALSE(o.written);
    EXPECT_EQ(o.message, "Soubor nebyl vytvořen. " + *p);
    EXPECT_EQ(test::readFile(target), "stary");
  }
  // The target is the one entry left, so no refused attempt left a temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  // The position counts characters, not bytes: "Žluť" is 4 characters in 6 bytes, which makes
  // U+FFFF the 5th character.
  const auto czech = problem(small("Žluť\xEF\xBF\xBFoučký"));
  ASSERT_TRUE(czech);
  EXPECT_NE(czech->find("na 5. místě"), std::string::npos) << *czech;
}

// Every text a filing may carry gives a file that parses, the value as it
// was but for the characters Windows-1250 lacks.
TEST(VatFilingChecks, EveryFileWrittenParses) {
  test::TempDir dir;
  const auto target = dir / "DPH.xml";
  // Each pair holds the text given and the text expected back. Characters missing from
  // Windows-1250 become one question mark each, whatever their length in UTF-8, while the no-break
  // space exists there and has to survive.
  const std::pair<const char*, const char*> cases[] = {
      {"Žluťoučký kůň & <syn> \"ódy\"", "Žluťoučký kůň & <syn> \"ódy\""},
      {"€ ‰ – „uvozovky“", "€ ‰ – „uvozovky“"},
      {"😀 \xEF\xBF\xBD \xEE\x80\x80 Ω", "? ? ? ?"},
      {"\xC2\xA0nezlomitelná mezera\xC2\xA0", "\xC2\xA0nezlomitelná mezera\xC2\xA0"},
  };
  for (const auto& [value, kept] : cases) {
    SCOPED_TRACE(value);
    const Outcome o = writeFiling(small(value), target, {}, "dphdp3_epo2.xsd");
    ASSERT_TRUE(o.written) << o.message;
    const std::string bytes = test::readFile(target);
    ASSERT_TRUE(test::wellFormedXml(bytes));
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "dph.xml", nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    // Whitespace between elements is parsed into text nodes, hence the loops that step on to the
    // next element at both levels.
    xmlNodePtr record = xmlDocGetRootElement(doc)->children;
    while (record && record->type != XML_ELEMENT_NODE) record = record->next;  // DPHDP3
    ASSERT_NE(record, nullptr);
    record = record->children;
    while (record && record->type != XML_ELEMENT_NODE) record = record->next;  // VetaP
    ASSERT_NE(record, nullptr);
    xmlChar* read = xmlGetProp(record, reinterpret_cast<const xmlChar*>("c_ufo"));
    // libxml2 hands attribute values out in UTF-8 whatever the file's encoding, so they compare
    // directly with the literals. A missing attribute gives null and is compared as empty text.
    EXPECT_EQ(std::string(read ? reinterpret_cast<const char*>(read) : ""), std::string(obr::text::trim(kept)));
    // xmlGetProp returns a copy the caller has to free; the nodes belong to the document and go
    // with it.
    xmlFree(read);
    xmlFreeDoc(doc);
  }
}

TEST(VatFilingChecks, ALinkPlantedAtATemporaryNameIsLeftAlone) {
  test::TempDir dir, outside;
  const auto target = dir / "DPH.xml";
  // The links have to exist before the write, under names a temporary file for this target might
  // be given.
  const test::PlantedLinks links(dir.path(), outside.path(), test::PlantedLinks::guessedNames(target));
  const Outcome o = writeFiling(small("451"), target, {}, "dphdp3_epo2.xsd");
  ASSERT_TRUE(o.written) << o.message;
  // symlink_status does not follow links, so this would fail if the target itself had become one.
  EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(target)));
  EXPECT_TRUE(test::wellFormedXml(test::readFile(target)));
  links.expectUntouched();
}

TEST(VatFilingChecks, AnInvalidFilingWritesNoFileAndLeavesTheOldOne) {
  test::TempDir dir;
  const auto target = dir / "DPH.xml";
  { std::ofstream(target) << "stary"; }
  // The required value is empty, so the filing is refused by its own rule with no schema folder
  // given.
  const Outcome o = writeFiling(small("", {.required = true}), target, {}, "dphdp3_epo2.xsd");
  EXPECT_FALSE(o.written);
  EXPECT_NE(o.message.find("c_ufo"), std::string::npos);
  EXPECT_EQ(test::readFile(target), "stary");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(VatFilingChecks, AWriteErrorNamesTheFileAndTheReason) {
  test::TempDir dir;
  // The folder "chybi" is never created, so the filing itself is valid and only the writing can
  // fail.
  const auto target = dir / "chybi" / "DPH.xml";
  const Outcome o = writeFiling(small("451"), target, {}, "dphdp3_epo2.xsd");
  EXPECT_FALSE(o.written);
  EXPECT_NE(o.message.find(target.string()), std::string::npos) << o.message;
  EXPECT_NE(o.message.find("nelze zapsat: "), std::string::npos) << o.message;
}

TEST(VatFilingChecks, TheOfficialSchemaIsAppliedWhenItsFolderIsSet) {
  OBR_NEEDS_PORTAL_SCHEMAS();
  test::TempDir dir;
  const auto target = dir / "DPH.xml";
  // A return without its header record breaks the schema, though not the own checks.
  Outcome o = writeFiling(small("451"), target, test::schemaFolder(), "dphdp3_epo2.xsd");
  EXPECT_FALSE(o.written);
  EXPECT_NE(o.message.find("neodpovídá schématu dphdp3_epo2.xsd"), std::string::npos) << o.message;
  // The schema is applied before the target appears, so a filing that breaks it leaves nothing
  // there.
  EXPECT_FALSE(std::filesystem::exists(target));
  // Without the schema the own checks alone decide.
  o = writeFiling(small("451"), target, dir.path(), "dphdp3_epo2.xsd");
  // The folder passed here lacks the schema file. That does not stop the write; schemaChecked
  // tells the caller that the check was not made.
  EXPECT_TRUE(o.written);
  EXPECT_FALSE(o.schemaChecked);
}

TEST(VatFilingChecks, ANameWithoutExtensionGetsXml) {
  // An extension is recognised in either case and kept as typed.
  EXPECT_EQ(withXmlExtension("/tmp/DPH-2024").string(), "/tmp/DPH-2024.xml");
  EXPECT_EQ(withXmlExtension("/tmp/DPH.XML").string(), "/tmp/DPH.XML");
}

}  // namespace
}  // namespace obr::vat::filings
