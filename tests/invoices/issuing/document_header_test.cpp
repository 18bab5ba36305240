// The header of a document being composed: its printed number and link key,
// the customer, the print language's defaults, the currency and rate.

#include "invoices/issuing/document_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "invoices/issuing/issuing_firm.h"

using namespace obr;
using namespace obr::invoices;

namespace {

std::string trimmed(db::Table& t, const char* field) { return std::string(text::trim(t.text(field))); }

TEST(PrintedNumber, TableOfTexts) {
  struct Case {
    const char* text;
    int qcifakbl;
    long long expected;
  };
  const std::vector<Case> cases = {
      {"123/24", 2, 123},      {"    17/24", 2, 17},  {"1000045", 2, 45},   {"A24000042", 1, 42},
      {"A24000042", 2, 0},     {"ABC", 1, 0},        {"ABC", 2, 0},         {"", 2, 0},
      {"124000057", 1, 57},    {"12345678901234", 2, 901234},               {"/5", 2, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(printedNumber(c.text, c.qcifakbl), c.expected) << c.text << " " << c.qcifakbl;
}

class DocumentHeader : public ::testing::Test {
 protected:
  test::IssuingFirm firm;
  Session& s = firm.s;
  db::Table& odfa = firm.book();
  db::Table& faktury = firm.header();
};

TEST_F(DocumentHeader, ANewDocumentGetsAFreshKeyAtEachLeavingACorrectionKeepsIt) {
  s.values().set("Qcifakbl", 1);
  ASSERT_TRUE(takePrintedNumber(s, odfa, faktury, " A24000042 ", true));
  const std::string first = trimmed(odfa, "vazkli");
  EXPECT_EQ(odfa.number("porci"), Decimal(42));
  EXPECT_EQ(trimmed(faktury, "vazkli"), first);
  EXPECT_EQ(trimmed(faktury, "cisfak"), "A24000042");
  EXPECT_EQ(faktury.number("porcislo"), Decimal(42));
  EXPECT_NE(first, "K00000001 17");
  EXPECT_EQ(first.substr(9), "1 24000042");  // the block as stored, then the full number
  EXPECT_FALSE(odfa.rowChanged());           // the book row is stored at once

  ASSERT_TRUE(takePrintedNumber(s, odfa, faktury, "A24000043", true));
  EXPECT_NE(trimmed(odfa, "vazkli"), first);
  EXPECT_EQ(trimmed(faktury, "vazkli"), trimmed(odfa, "vazkli"));

  const std::string kept = trimmed(odfa, "vazkli");
  ASSERT_TRUE(takePrintedNumber(s, odfa, faktury, "A24000099", false));
  EXPECT_EQ(trimmed(odfa, "vazkli"), kept);
  EXPECT_EQ(trimmed(faktury, "vazkli"), kept);
  EXPECT_EQ(odfa.number("porci"), Decimal(99));
}

// The issue date typed into the header before the customer is chosen is the
// one the partner's due days count from; the book row keeps today's until
// the invoice is saved.
TEST_F(DocumentHeader, TheDueDateCountsFromTheIssueDateOfTheHeader) {
  faktury.set("datvy", Date::ymd(2024, 2, 1));
  ASSERT_NE(odfa.date("datvy"), faktury.date("datvy"));
  ASSERT_TRUE(takeCustomer(s, 7, odfa, faktury));
  EXPECT_EQ(faktury.date("datspl"), Date::ymd(2024, 2, 15));  // the partner's 14 days
  // A header without an issue date counts from the book row's.
  faktury.set("datvy", Date());
  ASSERT_TRUE(takeCustomer(s, 7, odfa, faktury));
  EXPECT_EQ(faktury.date("datspl"), odfa.date("datvy").addDays(14));
}

TEST_F(DocumentHeader, CustomerFromTheAddressBook) {
  struct Case {
    long long partner;
    int qmain;
    bool found;
    const char* name;
    const char* delivery;
    const char* kons;
    Date due;
    Decimal dodal;
  };
  const Date before = Date::ymd(2024, 4, 1);
  const std::vector<Case> cases = {
      {7, 0, true, "Odběratel a.s.", "Sklad Odběratele", "0308", Date::ymd(2024, 3, 29), 7},
      {7, 14, true, "Odběratel a.s.", "", "0308", Date::ymd(2024, 3, 29), 7},  // ivb: never a delivery address
      {8, 0, true, "Bez provozovny", "", "0008", before, 8},                  // no establishment, no due days
      {99, 0, false, "", "", "0008", before, 0},                                // an unknown number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.partner);
    s.values().set("qmain", c.qmain);
    faktury.set("datspl", before);
    faktury.set("prijemce1", "předchozí");
    faktury.set("o_nazev", "předchozí");
    EXPECT_EQ(takeCustomer(s, c.partner, odfa, faktury), c.found);
    EXPECT_EQ(trimmed(faktury, "o_nazev"), c.name);
    EXPECT_EQ(trimmed(faktury, "prijemce1"), c.delivery);
    EXPECT_EQ(trimmed(faktury, "kons"), c.kons);
    EXPECT_EQ(faktury.date("datspl"), c.due);
    EXPECT_EQ(odfa.number("dodal"), c.dodal);
  }
  takeCustomer(s, 7, odfa, faktury);
  EXPECT_EQ(trimmed(faktury, "o_mesto"), "Brno");
  EXPECT_EQ(trimmed(faktury, "o_dico"), "CZ12345678");
  EXPECT_EQ(trimmed(faktury, "s_mesto"), "Praha");
  EXPECT_EQ(trimmed(faktury, "cdodav"), "D-77");
  EXPECT_EQ(trimmed(faktury, "prijem_mes"), "Kuřim");
  EXPECT_EQ(trimmed(faktury, "prijemce2"), "p. Dvořák");
}

TEST_F(DocumentHeader, LanguageDefaultsOnlyForANewDocument) {
  db::Table& faparam = firm.table("faparam");
  const std::int64_t row = faparam.recno();
  takeLanguage(s, "E", false);
  EXPECT_EQ(s.values().text("QJAZYK"), "E");
  EXPECT_EQ(trimmed(faktury, "formau"), "Příkazem");
  takeLanguage(s, "E", true);
  const std::vector<std::pair<const char*, const char*>> english = {
      {"kons", "0001"},    {"formau", "Transfer"}, {"objedn", "mail"},   {"podminky", "EXW"},
      {"zp_dopr", "Courier"}, {"zp_dopr1", "DHL"},  {"zakazka", "J1"}};
  for (const auto& [field, value] : english) EXPECT_EQ(trimmed(faktury, field), value) << field;
  EXPECT_EQ(faparam.recno(), row);
  takeLanguage(s, "D", true);  // no German row
  for (const auto& [field, value] : english) EXPECT_EQ(trimmed(faktury, field), "") << field;
}

TEST_F(DocumentHeader, CurrencyAndRateForOneUnit) {
  SharedValues& v = s.values();
  // No currency: crowns at 1.
  EXPECT_FALSE(openCurrency(s, odfa, faktury));
  EXPECT_EQ(v.text("Qmena"), "CZK");
  EXPECT_EQ(v.number("Qkurzh"), Decimal(1));
  EXPECT_EQ(v.number("QFAKVKC"), Decimal(1));
  // A correction in EUR keeps its stored rate.
  odfa.set("mena", "EUR");
  odfa.set("kurz", Decimal::fromUnits(25, 0));
  EXPECT_TRUE(openCurrency(s, odfa, faktury));
  EXPECT_EQ(v.number("Qkurzh"), Decimal(25));
  EXPECT_EQ(v.number("QFAKVKC"), Decimal(2));
  // Forints are listed for 100.
  v.set("Qmena", std::string("HUF"));
  EXPECT_TRUE(rateAtVatDate(s, faktury));
  EXPECT_EQ(v.number("Qkurzh"), Decimal::fromUnits(635, 4));
  EXPECT_EQ(v.date("qdatum"), Date::ymd(2024, 3, 1));
  // Before the first listed rate: 1.
  faktury.set("datum", Date::ymd(2024, 2, 1));
  EXPECT_FALSE(rateAtVatDate(s, faktury));
  EXPECT_EQ(v.number("QFAKVKC"), Decimal(1));
}

}  // namespace
