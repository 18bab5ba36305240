// The partner ledger's sheet, read back by openpyxl.

#include "ledger/partner_ledger_sheet.h"

#include <gtest/gtest.h>

#include "../runtime/support_scripts/readers.h"
#include "../support/temp_dir.h"
#include "ledger/partner_ledger_view.h"
#include "runtime/db/workspace.h"

namespace obr::ledger {
namespace {

// Checks the partner ledger's workbook cell by cell, through a text dump that openpyxl makes of
// it. The fixture holds the work table and the shared values; line() appends a partner, sheet()
// writes the workbook and returns its dump, and expectLines() and expectNone() search that text.
// Language, customers or suppliers, blocks and the maker's layout are chosen in the shared values
// before sheet() is called. Rows stay in the table, so a later sheet() in the same test shows them
// again.
Decimal money(const char* s) { return *Decimal::parse(s); }

struct LedgerSheetFixture {
  // Declared before the workspace and so destroyed after it: the tables are gone before the folder
  // they lie in.
  test::TempDir dir;
  db::Workspace ws;
  SharedValues v;
  db::Table* soubor;
  LedgerSheetFixture() {
    std::vector<db::FieldDef> fields{{"dodal", db::FieldType::Numeric, 5}, {"blok", db::FieldType::Character, 1},
                                     {"firma", db::FieldType::Character, 40}};
    for (const char* f : {"celkem", "nezapl", "kednesku", "kpospl", "ke31", "ke60", "ke90", "ke361", "pres361",
                          "odchf", "pocodchf"})
      fields.push_back({f, db::FieldType::Numeric, 15, 2});
    fields.push_back({"odchp", db::FieldType::Numeric, 10});
    fields.push_back({"pocodch", db::FieldType::Numeric, 10});
    soubor = &ws.workTable(dir.path(), "soubor", fields);
    v.set("datdo", Date::ymd(2025, 3, 31));
    v.set("qmutace", std::string("C"));
    v.set("qprivy", std::string("V"));
    v.set("qciucd", std::string());
    v.set("qmain", 0);
  }
  // Takes three amounts and derives the rest so that they agree: 300 unpaid with 100 in ke31 and
  // 50 in pres361 gives kpospl 150, kednesku 150 and celkem 1300.
  void line(const char* blok, const char* firma, const char* nezapl, const char* ke31, const char* pres361,
            long long odchp = 0, long long pocodch = 0, const char* odchf = "0", const char* pocodchf = "0") {
    soubor->appendBlank();
    soubor->set("blok", blok);
    soubor->set("firma", firma);
    soubor->set("celkem", money(nezapl) + Decimal(1000));
    soubor->set("nezapl", money(nezapl));
    soubor->set("ke31", money(ke31));
    soubor->set("pres361", money(pres361));
    soubor->set("kpospl", money(ke31) + money(pres361));
    soubor->set("kednesku", money(nezapl) - money(ke31) - money(pres361));
    soubor->set("odchp", Decimal(odchp));
    soubor->set("pocodch", Decimal(pocodch));
    soubor->set("odchf", money(odchf));
    soubor->set("pocodchf", money(pocodchf));
    ASSERT_TRUE(soubor->commit());
  }
  std::string sheet() {
    const auto file = dir / "saldo.xlsx";
    // Each call writes to the same file name, so the dump is that of the latest write. The checks
    // are EXPECT because ASSERT cannot stand in a function that returns a value.
    const WriteResult r = writePartnerLedgerSheet(*soubor, v, file);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(soubor->eof());
    return test::readXlsx(file, dir.path());
  }
};

// Finds a text anywhere in the dump, so an expectation may leave off the end of a line, such as
// the number format.
void expectLines(const std::string& sheet, std::initializer_list<const char*> lines) {
  for (const char* line : lines) EXPECT_NE(sheet.find(line), std::string::npos) << line << "\n" << sheet;
}
// The newline ties the text to the start of a line, and the space callers put after the cell name
// keeps K7 from matching K70.
void expectNone(const std::string& sheet, std::initializer_list<const char*> starts) {
  for (const char* s : starts) EXPECT_EQ(sheet.find(std::string("\n") + s), std::string::npos) << s << "\n" << sheet;
}

TEST(LedgerSheet, ThreeCustomersWithTheirSumsAsFormulas) {
  LedgerSheetFixture f;
  test::requireOpenpyxl(f.dir.path());
  // The averages are quotients: 30 / 2 gives 15 in L7 and 70000 / 4000 gives 17.5 in M7. Beta's
  // zero counts must give 0, and Gama's 2 / 3 and 1000 / 600 come out rounded to three places.
  f.line(" ", "ABC s.r.o.", "300.00", "100.00", "50.00", 30, 2, "70000.00", "4000.00");
  f.line(" ", "Beta a.s.", "0.00", "0.00", "0.00");
  f.line(" ", "Gama", "20.00", "0.00", "0.00", 2, 3, "1000.00", "600.00");
  const std::string sheet = f.sheet();
  // With n partners the data starts in row 7, the second headings stand in row 9 + n and the sums
  // in row 11 + n, here 12 and 14. The summed range ends at row 7 + n, one row past the last
  // partner.
  expectLines(sheet, {"B1 text \"K datumu:\"", "C1 text \"31.03.2025\" | @", "D1 text \"Saldokonto konto odběratelské\"",
                      "C5 text \"  Celkem přijato\"", "B5 text \"Název firmy\"", "F4 text \"    Celkem\"",
                      "L4 text \"       Průměrná\"", "M5 text \"       vážená\"", "row 1 bold", "row 4 bold",
                      "row 5 bold", "B7 text \"ABC s.r.o.\"", "C7 number 1300 | #0.00", "F7 number 150 | #0.00",
                      "K7 number 50 | #0.00", "L7 number 15 | #0.00", "M7 number 17.5 | #0.00",
                      "L8 number 0 | #0.00", "M8 number 0 | #0.00", "L9 number 0.667 | #0.00",
                      "M9 number 1.667 | #0.00", "B9 text \"Gama\"", "C12 text \"  Celkem   přijato\"",
                      "D12 text \"   Nezaplaceno\"", "K12 text \"      přes 365\"", "row 12 bold",
                      "C14 formula \"=SUM(C7:C10)\"", "K14 formula \"=SUM(K7:K10)\"", "row 14 bold",
                      "column A width 8.71 font Arial Narrow 8", "column B width 26.71",
                      "column M width 10.71"});
  // No blocks chosen, the blocks together: nothing in row 3 nor in A.
  expectNone(sheet, {"D3 ", "A7 ", "L14 ", "M14 "});
}

TEST(LedgerSheet, EmptySuppliersBlocksAndEnglish) {
  LedgerSheetFixture f;
  test::requireOpenpyxl(f.dir.path());
  f.v.set("qprivy", std::string("P"));
  f.v.set("qciucd", std::string("12U"));
  // Without a single partner both sets of headings are still written, and the sums cover just the
  // empty row 7.
  std::string sheet = f.sheet();
  expectLines(sheet, {"D1 text \"Saldokonto konto dodavatelské\"", "C5 text \"  Celkem vystaveno\"",
                      "C9 text \"  Celkem vystaveno\"", "D3 text \"Blok: 12U\"", "C11 formula \"=SUM(C7:C7)\"",
                      "K11 formula \"=SUM(K7:K7)\""});
  // The blocks kept apart: each line's block as text in A.
  f.v.set("celfir", false);
  f.line("U", "Delta", "10.00", "10.00", "0.00");
  sheet = f.sheet();
  expectLines(sheet, {"A7 text \"U\" | @", "C10 text \"  Celkem vystaveno\"", "C12 formula \"=SUM(C7:C8)\""});
  f.v.set("qmutace", std::string("E"));
  f.v.set("qprivy", std::string("V"));
  sheet = f.sheet();
  // In English the date, its label and the block line stand one column further left than in Czech,
  // while the title stays in D1.
  expectLines(sheet, {"A1 text \"To date:\"", "B1 text \"31.03.2025\"", "D1 text \"BALANCE OF ISSUED INVOICES\"",
                      "C3 text \"Book: 12U\"", "C5 text \"  Total  received\"", "J4 text \"91-365days\"",
                      "M4 text \"deviacion  \"", "C10 text \"  Total  received\"", "I10 text \"   61-90 days\""});
}

TEST(LedgerSheet, TheMakersReminderLayout) {
  LedgerSheetFixture f;
  test::requireOpenpyxl(f.dir.path());
  f.v.set("qmain", kLedgerMaker);
  f.line(" ", "ABC s.r.o.", "300.00", "100.00", "50.00", 30, 2, "70000.00", "4000.00");
  std::string sheet = f.sheet();
  // Here K and L carry reminder headings with empty cells below them, so the amounts in K have no
  // place and no sum.
  expectLines(sheet, {"K4 text \"Datum\"", "K5 text \"urgence\"", "L4 text \"Datum zaplacení\"",
                      "L5 text \"/poznámka\"", "J12 formula \"=SUM(J7:J8)\"", "B15 text \"* označeno k urgenci\"",
                      "column A width 1.71 font Arial Narrow 1", "column B width 15.71"});
  expectNone(sheet, {"K7 ", "L7 ", "M7 ", "K12 ", "K10 ", "M4 "});
  // In English the headings and the label of K stay; the data and the sum do not.
  f.v.set("qmutace", std::string("E"));
  sheet = f.sheet();
  expectLines(sheet, {"K4 text \"  over 365\"", "L5 text \"       simple\"", "K10 text \"      over 365\"",
                      "B15 text \"* označeno k urgenci\"", "column A width 8.71"});
  expectNone(sheet, {"K7 ", "K12 "});
}

}  // namespace
}  // namespace obr::ledger
