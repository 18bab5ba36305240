#include "vat/filings/envelope.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "filing_firm.h"
#include "support/temp_dir.h"
#include "vat/filings/compose.h"

namespace obr::vat::filings {
namespace {

TEST(VatFilingValues, AmountsAndDatesHaveOneFormWhateverTheSettings) {
  EXPECT_EQ(wholeAmount(Decimal::fromUnits(123450, 2)), "1235");
  EXPECT_EQ(wholeAmount(Decimal::fromUnits(-123450, 2)), "-1235");
  EXPECT_EQ(wholeAmount(Decimal()), "0");
  EXPECT_EQ(twoPlaces(Decimal::fromUnits(-840, 2)), "-8.40");
  EXPECT_EQ(twoPlaces(Decimal(85)), "85.00");
  EXPECT_EQ(dateText(Date::ymd(2024, 3, 5)), "05.03.2024");
  EXPECT_EQ(dateText(Date()), "");
}

TEST(VatFilingValues, NamesAndHouseNumbersSplitAtTheirSeparators) {
  struct Case {
    const char* text;
    std::size_t width;
    const char *first, *second, *rest;
  };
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
  EXPECT_EQ(splitHouseNumber(" 12/3a ").descriptive, "12");
  EXPECT_EQ(splitHouseNumber(" 12/3a ").orientation, "3a");
  EXPECT_EQ(splitHouseNumber("1234/5").descriptive, "1234");
  EXPECT_EQ(splitHouseNumber("1234").orientation, " ");
  EXPECT_EQ(withoutCountry("CZ12345678"), "12345678");
  EXPECT_EQ(withoutCountry("12345678"), "12345678");
}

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
      ASSERT_TRUE(p) << c.value;
      EXPECT_NE(p->find(c.says), std::string::npos) << *p;
    }
  }
}

TEST(VatFilingChecks, AnInvalidFilingWritesNoFileAndLeavesTheOldOne) {
  test::TempDir dir;
  const auto target = dir / "DPH.xml";
  { std::ofstream(target) << "stary"; }
  const Outcome o = writeFiling(small("", {.required = true}), target, {}, "dphdp3_epo2.xsd");
  EXPECT_FALSE(o.written);
  EXPECT_NE(o.message.find("c_ufo"), std::string::npos);
  EXPECT_EQ(test::readFile(target), "stary");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(VatFilingChecks, AWriteErrorNamesTheFileAndTheReason) {
  test::TempDir dir;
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
  EXPECT_FALSE(std::filesystem::exists(target));
  // Without the schema the own checks alone decide.
  o = writeFiling(small("451"), target, dir.path(), "dphdp3_epo2.xsd");
  EXPECT_TRUE(o.written);
  EXPECT_FALSE(o.schemaChecked);
}

TEST(VatFilingChecks, ANameWithoutExtensionGetsXml) {
  EXPECT_EQ(withXmlExtension("/tmp/DPH-2024").string(), "/tmp/DPH-2024.xml");
  EXPECT_EQ(withXmlExtension("/tmp/DPH.XML").string(), "/tmp/DPH.XML");
}

}  // namespace
}  // namespace obr::vat::filings
