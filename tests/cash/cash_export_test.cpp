// The cash book's workbook, read back by openpyxl: the heading, the pairs of
// lines of CZK receipts and expenses with their VAT, a currency register's
// pairs, and the two reduced bands that the lines once missed.
#include "cash/cash_export.h"

#include <gtest/gtest.h>

#include "cash/registers.h"
#include "cash/cash_firm.h"

#ifndef OBRATIN_SOURCE_DIR
namespace {
const std::string kSourceTree = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().string();
}
#define OBRATIN_SOURCE_DIR kSourceTree
#endif
#include "runtime/support_scripts/readers.h"

using namespace obr;
using namespace obr::cash;

namespace {

Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

class CashExport : public ::testing::Test {
 protected:
  CashExport() {
    firm.addRegister("P1", "Hlavní");
    db::Table& b = firm.table("bpokl");
    for (auto [f, a] : {std::pair{"dphzp", "343.10"}, {"dphzv", "343.20"}, {"dphsp", "343.11"}, {"dphspm", "343.12"},
                        {"dphsv", "343.21"}, {"dphsvm", "343.22"}})
      b.set(f, std::string(a));
    EXPECT_TRUE(b.commit().ok);
  }
  struct Entry {
    std::string kind;
    long long base23 = 0, vat23 = 0, base5 = 0, vat5 = 0, vatn = 0, exempt = 0;
    std::string item = "Tržba";
    std::string md = "501.00", dal = "602.00";
  };
  void add(const Entry& e) {
    db::Table& p = firm.table("poklad");
    p.appendBlank();
    p.set("oznaceni", std::string("P1"));
    p.set("druh", e.kind);
    p.set("cislo", std::string("     1"));
    p.set("polozka", e.item);
    p.set("md", e.md);
    p.set("dal", e.dal);
    p.set("castka23", money(e.base23));
    p.set("dandph23", money(e.vat23));
    p.set("castka5", money(e.base5));
    p.set("dandph5", money(e.vat5));
    p.set("dandphn", money(e.vatn));
    p.set("castka", money(e.exempt));
    const long long sum = e.base23 + e.vat23 + e.base5 + e.vat5 + e.vatn + e.exempt;
    p.set("celkem", money(e.kind == "P" ? sum : -sum));
    ASSERT_TRUE(p.commit().ok);
  }
  // The lines of the sheet as openpyxl reads them, from row 6: the cells of A to G of each row.
  std::string sheet(bool currency) {
    test::requireOpenpyxl(firm.dir.path());
    const auto file = firm.dir.path() / "pokladna.xlsx";
    const CashSheet r = writeCashWorkbook(firm.table("poklad"), firm.table("bpokl"), currency, Date::ymd(2024, 1, 1),
                                          Date::ymd(2024, 3, 31), Decimal(15), file);
    EXPECT_TRUE(r.written) << r.written.error;
    return test::readXlsx(file, firm.dir.path());
  }
  static bool has(const std::string& book, const std::string& line) { return book.find(line) != std::string::npos; }

  test::CashFirm firm;
};

TEST_F(CashExport, AReceiptWithBasicVatGivesTwoPairs) {
  add({.kind = "P", .base23 = 100000, .vat23 = 21000, .item = "Tržba za zboží"});
  const std::string book = sheet(false);
  for (const char* line : {"D1 text \"Od datumu:\"", "E1 text \"01.01.2024\"", "F1 text \"Do datumu:  31.03.2024\"",
                           "E4 text \"       Má dáti\"", "F4 text \"           Dal\"", "A6 text \"    10\"",
                           "B6 number 81", "C6 text \"21100 \"", "E6 number 1000 | #0.00", "F6 number 0 | #0.00",
                           "G6 text \"P     1  Tržba za zboží\"", "C7 text \"60200 \"", "F7 number 1000",
                           "E8 number 210", "C9 text \"34310 \"", "F9 number 210",
                           "G9 text \"P     1  TRŽBA ZA ZBOŽÍ\"", "A9 text \"    40\""})
    EXPECT_TRUE(has(book, line)) << line << "\n" << book;
  EXPECT_FALSE(has(book, "A10 ")) << book;
  EXPECT_TRUE(has(book, "font Arial Narrow 8")) << book;
  EXPECT_TRUE(has(book, "row 4 bold")) << book;
}

TEST_F(CashExport, ACurrencyExpenseGivesItsTotalOnBothSides) {
  add({.kind = "V", .exempt = 50000, .item = "Nákup"});
  const std::string book = sheet(true);
  for (const char* line : {"C6 text \"21100 \"", "E6 number 0", "F6 number 500", "C7 text \"50100 \"",
                           "E7 number 500", "F7 number 0", "G7 text \"V     1  Nákup\""})
    EXPECT_TRUE(has(book, line)) << line << "\n" << book;
}

TEST_F(CashExport, TheReducedBandsGetTheirPairsAlsoWithoutABase) {
  add({.kind = "V", .vat5 = 1500, .item = "Oprava"});                // reduced VAT with a base of 0
  add({.kind = "P", .base5 = 10000, .vat5 = 1000, .vatn = 1000});    // 10 % in the first reduced band, and the second
  const std::string book = sheet(false);
  // The expense: base 0, then its reduced VAT on dphsv.
  for (const char* line : {"F6 number 0", "E8 number 0", "F8 number 15", "C9 text \"34321 \"", "E9 number 15",
                           // The receipt: base 100, 10 % is not the first rate: dphspm; the second band on dphspm too.
                           "E10 number 100", "E12 number 10", "C13 text \"34312 \"", "F13 number 10", "E14 number 10",
                           "C15 text \"34312 \"", "F15 number 10"})
    EXPECT_TRUE(has(book, line)) << line << "\n" << book;
}

}  // namespace
