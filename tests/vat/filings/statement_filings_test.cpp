/*
 * Composes control statements and sales lists from rows seeded into a fixture firm's tables, then
 * checks the order of the records, the formatting of amounts and dates, the messages and the
 * schema verdict. The rows and shared values have to be in place before composing, because the
 * filing is a result built from them and later edits need a new call. The control statement draws
 * on seven tables and the shared values, the sales list on a header table and a line table.
 */
#include <gtest/gtest.h>

#include "filing_firm.h"
#include "vat/filings/compose.h"

namespace obr::vat::filings {
namespace {

using test::FilingFirm;

const Date kToday = Date::ymd(2024, 4, 20);

// The braces fill the struct by position and the pointers are of one type, so two swapped tables
// would still compile and send rows to the wrong records. The pointers lead into the firm, which
// must outlive their use.
ControlStatementSources sources(FilingFirm& f) {
  return {&f.table("kha1"), &f.table("kha2"), &f.table("kha4"), &f.table("kha5"),
          &f.table("khb1"), &f.table("khb2"), &f.table("khb3")};
}

// Keeps the order of the filing, so comparing the result checks the sequence of the records as
// well as their presence.
std::vector<std::string> names(const Filing& f) {
  std::vector<std::string> out;
  for (const auto& r : f.records) out.push_back(r.name);
  return out;
}

TEST(VatControlStatementFiling, AnEmptyPeriodStillHasTheSummaryRecords) {
  FilingFirm firm;
  const Filing f = controlStatementFiling(firm.dph(), sources(firm), firm.s.values(), StatementKind::Regular, kToday);
  // With no rows the detail records drop out, while VetaA5, VetaB3 and VetaC stay and carry 0.00.
  EXPECT_EQ(names(f), (std::vector<std::string>{"VetaD", "VetaP", "VetaA5", "VetaB3", "VetaC"}));
  EXPECT_EQ(FilingFirm::value(f, "VetaA5", "dan3"), "0.00");
  EXPECT_EQ(FilingFirm::value(f, "VetaC", "obrat23"), "0.00");
  const std::string bytes = render(f);
  // The text is compared byte for byte and differs from the return's envelope: there is a blank
  // before the closing question mark and another after the first equals sign of Pisemnost.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"WINDOWS-1250\" ?>\r\n"
                        "<Pisemnost nazevSW= \"OBRATIN\" verzeSW=\"24.0\">\r\n<DPHKH1>\r\n",
                        0),
            0u);
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "khdph_forma"), "B");
  OBR_EXPECT_VALID_FILING(bytes, "dphkh1_epo2.xsd");
}

TEST(VatControlStatementFiling, EverySectionValidates) {
  OBR_NEEDS_PORTAL_SCHEMAS();
  FilingFirm firm;
  const Date d = Date::ymd(2024, 3, 10);
  firm.add("kha1", {{{"c_evid_dd", "V1"}, {"dic_odb", "11111111"}, {"duzp", d}, {"kod", "4"}, {"zakl_dane1", 20000}}});
  firm.add("kha2", {{{"dphrozli", "320"}, {"c_evid_dd", "E1"}, {"dppd", d}, {"k_stat", "DE"}, {"vatid_dod", "999"},
                     {"zakl_dane1", 100}, {"dan1", 21}}});
  firm.add("kha4", {{{"c_evid_dd", "V2"}, {"dppd", d}, {"dic_odb", "22222222"}, {"zakl_dane1", -40000},
                     {"dan1", Decimal::fromUnits(-840, 2)}, {"kod_rezim", "0"}, {"zdph_44", "N"}}});
  // Two rows lead to a single VetaA5, which takes 100.00 from the first and the tax 6.00 from the
  // second.
  firm.add("kha5", {{{"zakl_dane1", 100}, {"dan1", 21}}, {{"zakl_dane2", 50}, {"dan2", 6}}});
  firm.add("khb1", {{{"c_evid_dd", "P1"}, {"dic_dod", "33333333"}, {"duzp", d}, {"kod", "4"}, {"pomer", "N"},
                     {"zakl_dane1", 1000}, {"dan1", 210}}});
  firm.add("khb2", {{{"c_evid_dd", "P2"}, {"dppd", d}, {"dic_dod", "44444444"}, {"zakl_dane1", 30000},
                     {"dan1", 6300}, {"pomer", "N"}, {"zdph_44", "N"}}});
  firm.add("khb3", {{{"zakl_dane3", 40}, {"dan3", 4}}});
  // Agrees with the rows above: -40000 in kha4 and 100 in kha5 make -39900, expected below as
  // obrat23 in VetaC.
  firm.s.values().set("c_obrat23", Decimal(-39900));
  firm.s.values().set("pln23", Decimal(30000));
  const Filing f =
      controlStatementFiling(firm.dph(), sources(firm), firm.s.values(), StatementKind::SubsequentCorrective, kToday);
  EXPECT_EQ(names(f), (std::vector<std::string>{"VetaD", "VetaP", "VetaA1", "VetaA2", "VetaA4", "VetaA5", "VetaB1",
                                                "VetaB2", "VetaB3", "VetaC"}));
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "khdph_forma"), "E");
  EXPECT_EQ(FilingFirm::value(f, "VetaA4", "dan1"), "-8.40");
  EXPECT_EQ(FilingFirm::value(f, "VetaA5", "zakl_dane1"), "100.00");
  EXPECT_EQ(FilingFirm::value(f, "VetaA5", "dan2"), "6.00");
  EXPECT_EQ(FilingFirm::value(f, "VetaB3", "dan3"), "4.00");
  EXPECT_EQ(FilingFirm::value(f, "VetaC", "obrat23"), "-39900.00");
  EXPECT_EQ(FilingFirm::value(f, "VetaB1", "duzp"), "10.03.2024");
  EXPECT_EQ(FilingFirm::value(f, "VetaA2", "k_stat"), "DE");
  EXPECT_FALSE(problem(f));
  OBR_EXPECT_VALID_FILING(render(f), "dphkh1_epo2.xsd");
}

TEST(VatControlStatementFiling, ARowWithoutItsDateOrVatIdNamesTheDocument) {
  FilingFirm firm;
  // The row has no duzp. The message is expected to give its c_evid_dd, so that the user can find
  // the document.
  firm.add("khb1", {{{"c_evid_dd", "PF-368"}, {"dic_dod", "33333333"}, {"kod", "4"}}});
  auto p = problem(controlStatementFiling(firm.dph(), sources(firm), firm.s.values(), StatementKind::Regular, kToday));
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, "Věta VetaB1, doklad PF-368, údaj duzp není vyplněn.");

  // A fresh firm, because the first one still holds its incomplete khb1 row.
  FilingFirm other;
  other.add("kha4", {{{"c_evid_dd", "V9"}, {"dppd", Date::ymd(2024, 3, 1)}, {"dic_odb", "CZ1"}}});
  p = problem(controlStatementFiling(other.dph(), sources(other), other.s.values(), StatementKind::Regular, kToday));
  ASSERT_TRUE(p);
  EXPECT_NE(p->find("VetaA4, doklad V9, údaj dic_odb smí obsahovat jen číslice"), std::string::npos) << *p;
}

TEST(VatSalesListFiling, PagesOfTwentyRowsAndTheirTotal) {
  // Twenty rows fill a page and a started page counts: 20 rows give 1, 21 give 2 and 41 give 3.
  for (const auto& [rows, pages] : std::vector<std::pair<int, const char*>>{{1, "1"}, {20, "1"}, {21, "2"}, {40, "2"}, {41, "3"}}) {
    FilingFirm firm;
    firm.set("fax", std::string("1234/5"));
    firm.add("u2sh2dph", {{{"obdobi", "03"}, {"datum", Date::ymd(2024, 4, 15)}}});
    std::vector<data::SeedRow> lines;
    for (int i = 1; i <= rows; ++i)
      lines.push_back({{"cisrad", i}, {"kodzeme", "DE"}, {"dic", "DE" + std::to_string(100000000 + i)},
                       {"kodpln", "0"}, {"pocpln", 1}, {"celkhod", Decimal::fromUnits(100050, 2)}});
    firm.add("u2sh3dph", lines);
    const Filing f = salesListFiling(firm.dph(), firm.table("u2sh2dph"), firm.table("u2sh3dph"));
    EXPECT_EQ(FilingFirm::value(f, "VetaD", "poc_stran"), pages) << rows;
    EXPECT_EQ(FilingFirm::value(f, "VetaD", "poc_radku"), std::to_string(rows));
    // Each row holds 1000.50 and is rounded to 1001 before adding. For 20 rows that makes 20020,
    // where rounding only the sum would give 20010.
    EXPECT_EQ(FilingFirm::value(f, "VetaD", "suma_pln"), std::to_string(1001 * rows));
    EXPECT_EQ(FilingFirm::value(f, "VetaD", "d_poddp"), "15.04.2024");
    EXPECT_EQ(FilingFirm::value(f, "VetaR", "por_c_stran"), "1");
    EXPECT_EQ(FilingFirm::value(f, "VetaP", "c_pop"), "1234");
    EXPECT_EQ(FilingFirm::value(f, "VetaP", "c_orient"), "5");
    EXPECT_EQ(FilingFirm::value(f, "VetaP", "stat"), std::nullopt);
    EXPECT_EQ(FilingFirm::value(f, "VetaP", "email"), std::nullopt);
    const std::string bytes = render(f);
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"WINDOWS-1250\" ?>\r\n<Pisemnost>\r\n<DPHSHV>", 0), 0u);
    EXPECT_FALSE(problem(f));
    OBR_EXPECT_VALID_FILING(bytes, "dphshv_epo2.xsd") << rows;
  }
}

TEST(VatSalesListFiling, AClearedHeaderDateIsLeftOutAndRowsAreChecked) {
  FilingFirm firm;
  // Without datum the filing leaves d_poddp out and puts no other day in its place.
  firm.add("u2sh2dph", {{{"obdobi", "03"}}});
  firm.add("u2sh3dph", {{{"cisrad", 1}, {"kodzeme", "DE"}, {"dic", "DE1"}, {"kodpln", "3"}}});
  Filing f = salesListFiling(firm.dph(), firm.table("u2sh2dph"), firm.table("u2sh3dph"));
  EXPECT_EQ(FilingFirm::value(f, "VetaD", "d_poddp"), std::nullopt);
  OBR_EXPECT_VALID_FILING(render(f), "dphshv_epo2.xsd");
  // set() writes to the current row, so the table is first moved to its only row, wherever
  // composing left it.
  firm.table("u2sh3dph").goTop();
  firm.table("u2sh3dph").set("kodpln", std::string("A"));
  f = salesListFiling(firm.dph(), firm.table("u2sh2dph"), firm.table("u2sh3dph"));
  const auto p = problem(f);
  ASSERT_TRUE(p);
  // These rows have no document number, so the message identifies the row by its dic.
  EXPECT_NE(p->find("VetaR, doklad DE1, údaj k_pln_eu"), std::string::npos) << *p;
}

}  // namespace
}  // namespace obr::vat::filings
