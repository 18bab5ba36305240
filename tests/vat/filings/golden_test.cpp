// Whole filings byte for byte against reviewed files, each also valid
// against the portal's schema. OBRATIN_WRITE_GOLDEN=1 writes the files anew
// (to be reviewed before they are committed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "filing_firm.h"
#include "vat/filings/compose.h"

namespace obr::vat::filings {
namespace {

using test::FilingFirm;

// A fixed day keeps the output the same on every run; the current date would break the byte
// comparison.
const Date kToday = Date::ymd(2024, 4, 20);

// Points into the source tree, so rewriting the files changes the sources themselves.
std::filesystem::path golden(const std::string& name) {
  return std::filesystem::path(OBRATIN_SOURCE_DIR) / "tests" / "vat" / "filings" / "golden" / name;
}

// Compares the rendered bytes first, then applies the filing's own checks and the portal's schema.
// The schema step does nothing where the schemas are not found, so a pass there rests on the first
// two.
void matches(const std::string& name, const Filing& f, const char* schema) {
  const std::string bytes = render(f);
  // The temporary stream is closed at the end of this statement, before the file is read back. In
  // this mode the comparison below meets the bytes just written, so it cannot reveal a change.
  if (std::getenv("OBRATIN_WRITE_GOLDEN")) std::ofstream(golden(name), std::ios::binary) << bytes;
  EXPECT_EQ(bytes, test::readFile(golden(name))) << name;
  EXPECT_FALSE(problem(f)) << name;
  OBR_EXPECT_VALID_FILING(bytes, schema) << name;
}

// Fills in the representative on the firm's return record. Kind "P" gets a company name, with an
// ampersand that must be escaped in XML, and an eight-digit number; another kind gets a person's
// name. The std::string conversion makes the test compare text rather than pointers.
void representative(FilingFirm& firm, const char* kind) {
  firm.set("typzast", std::string(kind));
  firm.set("kodzast", std::string("2"));
  firm.set("prijmeni1", std::string(kind == std::string("P") ? "Daňová kancelář & spol." : "Eva Dvořáková"));
  firm.set("identzast", std::string(kind == std::string("P") ? "87654321" : "1234"));
  firm.set("datnarzast", std::string("01.02.1970"));
}

// Each block has its own firm because set() commits to the return record, and one variant's fields
// would otherwise show up in the next.
TEST(VatFilingGolden, Returns) {
  {
    FilingFirm firm;
    matches("return_monthly.xml", returnFiling(firm.dph(), {.today = kToday}), "dphdp3_epo2.xsd");
  }
  {
    FilingFirm firm;
    representative(firm, "F");
    // The seeded record is monthly, so its month has to be cleared when the quarter is set.
    firm.set("mesic", std::string());
    firm.set("ctvrtleti", std::string("1"));
    // Brackets, quotes and the ampersand all need escaping inside an attribute.
    firm.set("obchjmeno", std::string("A & B <x> \"y\""));
    firm.set("i40a", 10000);
    firm.set("i40b", 2100);
    firm.set("i53a", 85);
    firm.set("i60", -12);
    matches("return_quarterly_f.xml",
            returnFiling(firm.dph(), {.today = kToday, .kind = 3, .payer = 3, .noSectionC = true}), "dphdp3_epo2.xsd");
  }
  {
    FilingFirm firm;
    representative(firm, "P");
    matches("return_p.xml", returnFiling(firm.dph(), {.today = kToday, .kind = 2}), "dphdp3_epo2.xsd");
  }
}

TEST(VatFilingGolden, ControlStatementWithEverySection) {
  FilingFirm firm;
  const Date d = Date::ymd(2024, 3, 10);
  firm.add("kha1", {{{"c_evid_dd", "V1"}, {"dic_odb", "11111111"}, {"duzp", d}, {"kod", "4"}, {"zakl_dane1", 20000}}});
  firm.add("kha2", {{{"dphrozli", "320"}, {"c_evid_dd", "E1"}, {"dppd", d}, {"k_stat", "DE"}, {"vatid_dod", "999"},
                     {"zakl_dane1", 100}, {"dan1", 21}}});
  // The negative row gives -8.40, an amount with a sign and a trailing zero.
  firm.add("kha4", {{{"c_evid_dd", "V2"}, {"dppd", d}, {"dic_odb", "22222222"}, {"zakl_dane1", -40},
                     {"dan1", Decimal::fromUnits(-840, 2)}, {"kod_rezim", "0"}, {"zdph_44", "N"}},
                    {{"c_evid_dd", "V3"}, {"dppd", d}, {"dic_odb", "22222222"}, {"zakl_dane1", 50000},
                     {"dan1", 10500}, {"kod_rezim", "0"}, {"zdph_44", "N"}}});
  firm.add("kha5", {{{"zakl_dane1", 100}, {"dan1", 21}}, {{"zakl_dane2", 50}, {"dan2", 6}}});
  firm.add("khb1", {{{"c_evid_dd", "P1"}, {"dic_dod", "33333333"}, {"duzp", d}, {"kod", "4"}, {"pomer", "N"},
                     {"zakl_dane1", 1000}, {"dan1", 210}}});
  firm.add("khb2", {{{"c_evid_dd", "P2"}, {"dppd", d}, {"dic_dod", "44444444"}, {"zakl_dane1", 30000},
                     {"dan1", 6300}, {"pomer", "N"}, {"zdph_44", "N"}}});
  firm.add("khb3", {{{"zakl_dane3", 40}, {"dan3", 4}}});
  // The totals are set by hand, as dph17p is not run here, and agree with the rows: c_obrat23 is
  // -40 + 50000 + 100 = 50060, and pln5 is the 40 in khb3.
  SharedValues& v = firm.s.values();
  v.set("pln_rez_pren", Decimal(20000));
  v.set("celk_zd_a2", Decimal(100));
  v.set("c_obrat23", Decimal(50060));
  v.set("c_obrat5", Decimal(50));
  v.set("rez_pren23", Decimal(1000));
  v.set("rez_pren5", Decimal(0));
  v.set("pln23", Decimal(30000));
  v.set("pln5", Decimal(40));
  // The tables are matched by position and share one type, so the compiler would not notice two of
  // them swapped.
  const ControlStatementSources k{&firm.table("kha1"), &firm.table("kha2"), &firm.table("kha4"), &firm.table("kha5"),
                                  &firm.table("khb1"), &firm.table("khb2"), &firm.table("khb3")};
  matches("kh_all.xml", controlStatementFiling(firm.dph(), k, v, StatementKind::Subsequent, kToday),
          "dphkh1_epo2.xsd");
}

TEST(VatFilingGolden, SalesListOf41Rows) {
  FilingFirm firm;
  firm.add("u2sh2dph", {{{"obdobi", "03"}, {"datum", Date::ymd(2024, 4, 15)}}});
  std::vector<data::SeedRow> rows;
  const char* states[] = {"DE", "SK", "AT"};
  // The remainders vary the rows: i = 1 gives SK, "0", 2 supplies and 10.49, while i = 4 gives SK,
  // "3", 1 supply and 40.49. Each amount ends in .49, just below the half.
  for (int i = 1; i <= 41; ++i)
    rows.push_back({{"cisrad", i}, {"kodzeme", states[i % 3]}, {"dic", std::to_string(100000000 + i)},
                    {"kodpln", i % 2 ? "0" : "3"}, {"pocpln", i % 4 + 1},
                    {"celkhod", Decimal::fromUnits(1000 * i + 49, 2)}});
  firm.add("u2sh3dph", rows);
  matches("shv_41.xml", salesListFiling(firm.dph(), firm.table("u2sh2dph"), firm.table("u2sh3dph")),
          "dphshv_epo2.xsd");
}

}  // namespace
}  // namespace obr::vat::filings
