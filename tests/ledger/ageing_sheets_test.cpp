// The aged ledger's and the partner invoices' sheets, read back by openpyxl.

#include "ledger/ageing_sheets.h"

#include <gtest/gtest.h>

#include "../runtime/support_scripts/readers.h"
#include "../support/temp_dir.h"
#include "runtime/db/workspace.h"

namespace obr::ledger {
namespace {

// The parse result is dereferenced unchecked, so pass nothing but literals that are valid
// decimals.
Decimal money(const char* s) { return *Decimal::parse(s); }

// A plain substring search: neither the order of the lines nor what follows the given text is
// checked. "C11 formula \"=SUM(C7:C7)\"" is found whether or not a format follows it. A miss
// prints the wanted line and then the whole dump.
void expectLines(const std::string& sheet, std::initializer_list<std::string> lines) {
  for (const std::string& line : lines) EXPECT_NE(sheet.find(line), std::string::npos) << line << "\n" << sheet;
}
// The newline put in front ties the text to the start of a line, so "A7 " is not found inside some
// other cell's text. The space after a cell name matters too: it keeps "A8 " from matching A80.
void expectNone(const std::string& sheet, std::initializer_list<const char*> starts) {
  for (const char* s : starts) EXPECT_EQ(sheet.find(std::string("\n") + s), std::string::npos) << s << "\n" << sheet;
}

// Members are destroyed in reverse order, so ws, which has its work tables in dir, goes before dir
// does. Keep dir declared first.
struct SheetFixture {
  test::TempDir dir;
  db::Workspace ws;
  SharedValues v;
  // Starting values for both sheets: customers, Czech texts, no chosen blocks. A test changes them
  // in v between two calls of sheet(), because the writers get v anew at each call.
  SheetFixture() {
    v.set("datdo", Date::ymd(2025, 3, 31));
    v.set("qmutace", std::string("C"));
    v.set("qprivy", std::string("V"));
    v.set("qciucd", std::string());
    // With true, column A of the aged ledger stays empty; with false it carries the line's block.
    v.set("celfir", true);
  }
  std::string read(const std::filesystem::path& file) { return test::readXlsx(file, dir.path()); }
};

// ---- the aged ledger ------------------------------------------------------

struct AgedLedger : SheetFixture {
  // Set from the reference that workTable returns and not deleted here, so it must not be used
  // once ws is gone.
  db::Table* soubor;
  AgedLedger() {
    std::vector<db::FieldDef> fields{{"blok", db::FieldType::Character, 2}, {"firma", db::FieldType::Character, 40}};
    // Ten amounts of the same size. The eight names after kednesku must match the bands list in
    // line(), which fills them by name.
    for (const char* f : {"nezapl", "kednesku", "ke31", "ke60", "ke90", "ke120", "ke150", "ke180", "ke365", "pres361"})
      fields.push_back({f, db::FieldType::Numeric, 15, 2});
    soubor = &ws.workTable(dir.path(), "soubor", fields);
  }
  // Fills the late bands from the left, so a late amount needs zeros for the bands before it. At
  // most eight may be given, as bands has no ninth name; an empty list leaves the bands of the
  // appended row untouched.
  void line(const char* blok, const char* firma, const char* kednesku, std::vector<const char*> late) {
    soubor->appendBlank();
    soubor->set("blok", blok);
    soubor->set("firma", firma);
    // Starts from the part not yet due and gathers the late bands, so nezapl agrees with the
    // line's parts: 100 + 10 + 20 + 30 + 40 + 50 + 60 + 70 + 80 = 460.
    Decimal all = money(kednesku);
    const char* bands[] = {"ke31", "ke60", "ke90", "ke120", "ke150", "ke180", "ke365", "pres361"};
    for (std::size_t i = 0; i < late.size(); ++i) {
      soubor->set(bands[i], money(late[i]));
      all += money(late[i]);
    }
    soubor->set("kednesku", money(kednesku));
    soubor->set("nezapl", all);
    // A failed ASSERT leaves this helper, not the test that called it. It also needs a function
    // returning void, so line() cannot return a value.
    ASSERT_TRUE(soubor->commit());
  }
  // Writes to the same path at each call, with the table and v as they are at that moment. Keep
  // the returned text, not the file, to compare two states.
  std::string sheet() {
    const auto file = dir / "aged.xlsx";
    const WriteResult r = writeAgedLedgerSheet(*soubor, v, file);
    // EXPECT, as ASSERT does not compile in a function that returns a string.
    EXPECT_TRUE(r.ok) << r.error;
    return read(file);
  }
};

TEST(AgedLedgerSheet, ThreeLinesWithTheirBandsAndSums) {
  AgedLedger f;
  test::requireOpenpyxl(f.dir.path());
  // Different amounts in the eight bands, so that two swapped columns would show. E7 must be 360,
  // the late bands without the 100 in D7.
  f.line("01", "ABC s.r.o.", "100.00", {"10.00", "20.00", "30.00", "40.00", "50.00", "60.00", "70.00", "80.00"});
  f.line("02", "Beta a.s.", "0.00", {});
  // Seven zeros carry 7.50 to the last band, so E9 and M9 both show 7.5.
  f.line("01", "Gama", "5.00", {"0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "7.50"});
  const std::string customers = f.sheet();
  // Lines start at row 7. With n lines the repeated heading is in row 9 + n and the sums in row 11
  // + n, over rows 7 to 7 + n. Three lines give rows 12 and 14 and C7:C10, one row past the last
  // line.
  expectLines(customers,
              {"A1 text \"K datumu:\"", "B1 text \"31.03.2025\"", "D1 text \"Saldokonto konto odběratelské\"",
               "E4 text \"      Celkem\"", "L4 text \" 181-365 dní\"", "M4 text \"    přes 365\"",
               "B5 text \"Název firmy\"", "C5 text \"  Nezaplaceno\"", "D5 text \"Ve splatnosti\"",
               "M5 text \"po splatnosti\"", "B7 text \"ABC s.r.o.\"", "C7 number 460 | #0.00",
               "D7 number 100 | #0.00", "E7 number 360 | #0.00", "F7 number 10 | #0.00", "I7 number 40 | #0.00",
               "M7 number 80 | #0.00", "B8 text \"Beta a.s.\"", "E9 number 7.5 | #0.00", "M9 number 7.5 | #0.00",
               "C12 text \"   Nezaplaceno\"", "E12 text \" Po splatnosti\"", "I12 text \"    91-120 dní\"",
               "M12 text \"     přes 365\"", "C14 formula \"=SUM(C7:C10)\" | #0.00",
               "H14 formula \"=SUM(H7:H10)\" | #0.00", "M14 formula \"=SUM(M7:M10)\" | #0.00",
               "column A width 8.71 font Arial Narrow 8", "column B width 26.71 font Arial Narrow 8",
               "column M width 10.71 font Arial Narrow 8"});
  for (int row : {1, 2, 4, 5, 11, 12, 14, 15}) expectLines(customers, {"row " + std::to_string(row) + " bold"});
  // The temporary string lives until the end of the statement, so the pointer stays valid during
  // the check.
  for (int row : {3, 6, 7, 13}) expectNone(customers, {("row " + std::to_string(row) + " bold").c_str()});
  // The ledger screens keep the blocks together: column A stays empty; no blocks chosen, no row 3.
  expectNone(customers, {"A7 ", "A9 ", "C3 ", "N14 "});

  // The suppliers' sheet differs only in D1.
  f.v.set("qprivy", std::string("P"));
  std::string suppliers = f.sheet();
  const std::string d1c = "D1 text \"Saldokonto konto odběratelské\"", d1s = "D1 text \"Saldokonto konto dodavatelské\"";
  // Puts the customers' heading into the suppliers' dump so that the two can be compared whole.
  // Were the suppliers' heading absent, find would give npos and replace would throw, so this step
  // checks D1 as well.
  suppliers.replace(suppliers.find(d1s), d1s.size(), d1c);
  EXPECT_EQ(suppliers, customers);

  // The blocks kept apart: each line's block as text, its leading zero kept; the chosen blocks in C3.
  f.v.set("celfir", false);
  f.v.set("qciucd", std::string("01,02"));
  expectLines(f.sheet(), {"A7 text \"01\" | @", "A8 text \"02\" | @", "C3 text \"Blok: 01,02\""});
}

TEST(AgedLedgerSheet, AnEmptyLedgerHasHeadingsAndZeroSums) {
  AgedLedger f;
  test::requireOpenpyxl(f.dir.path());
  const std::string sheet = f.sheet();
  // The rule for n lines with n = 0: heading in row 9, sums in row 11, last bold row 12. The range
  // C7:C7 still covers one blank row and stays clear of the sum's own cell.
  expectLines(sheet, {"D1 text \"Saldokonto konto odběratelské\"", "C9 text \"   Nezaplaceno\"",
                      "C11 formula \"=SUM(C7:C7)\"", "M11 formula \"=SUM(M7:M7)\"", "row 12 bold"});
  expectNone(sheet, {"B7 ", "C7 "});
}

// ---- the partner's invoices -----------------------------------------------

struct PartnerInvoices : SheetFixture {
  db::Table* soubor1;
  PartnerInvoices() {
    // These names are the ones invoice() sets. kurz has five decimals and comes out as #0.00000,
    // while the amounts have two and come out as #0.00.
    soubor1 = &ws.workTable(dir.path(), "soubor1",
                            {{"porci", db::FieldType::Numeric, 6},
                             {"blok", db::FieldType::Character, 2},
                             {"predmet", db::FieldType::Character, 30},
                             {"celkem", db::FieldType::Numeric, 14, 2},
                             {"datvy", db::FieldType::Date},
                             {"datzapl", db::FieldType::Date},
                             {"datspl", db::FieldType::Date},
                             {"nezapl", db::FieldType::Numeric, 14, 2},
                             {"mena", db::FieldType::Character, 5},
                             {"kurz", db::FieldType::Numeric, 10, 5},
                             {"mencastka", db::FieldType::Numeric, 12, 2},
                             {"mennezapl", db::FieldType::Numeric, 12, 2}});
  }
  // Just the number, block, amounts and payment date vary; the currency part is the same on each
  // row. An empty paid date stands for an unpaid invoice.
  void invoice(long long porci, const char* blok, const char* celkem, const char* nezapl, Date paid) {
    soubor1->appendBlank();
    soubor1->set("porci", Decimal(porci));
    soubor1->set("blok", blok);
    soubor1->set("predmet", "NOVÁK s.r.o.");
    soubor1->set("celkem", money(celkem));
    soubor1->set("datvy", Date::ymd(2025, 2, 1));
    soubor1->set("datzapl", paid);
    soubor1->set("datspl", Date::ymd(2025, 2, 15));
    soubor1->set("nezapl", money(nezapl));
    soubor1->set("mena", "EUR");
    soubor1->set("kurz", money("25.12345"));
    soubor1->set("mencastka", money("40.00"));
    soubor1->set("mennezapl", money("10.00"));
    ASSERT_TRUE(soubor1->commit());
  }
  // The writer gets the table itself, so a filter set on soubor1 beforehand decides which rows
  // reach the sheet.
  std::string sheet() {
    const auto file = dir / "invoices.xlsx";
    const WriteResult r = writePartnerInvoicesSheet(*soubor1, v, file);
    EXPECT_TRUE(r.ok) << r.error;
    return read(file);
  }
};

TEST(PartnerInvoicesSheet, TwoInvoicesWithTheirSums) {
  PartnerInvoices f;
  test::requireOpenpyxl(f.dir.path());
  // The empty payment date must come out as the blank date "    .  .    " in F6, not as an empty
  // cell.
  f.invoice(15, "01", "1000.00", "250.00", Date());
  f.invoice(16, "01", "500.00", "0.00", Date::ymd(2025, 3, 1));
  std::string sheet = f.sheet();
  // Lines start at row 6 and, unlike in the aged ledger, the sums end exactly at the last one.
  // With n invoices they stand in row 7 + n over rows 6 to 5 + n: two invoices give D9 and D6:D7.
  expectLines(sheet, {"A1 text \"K datumu:\"", "B1 text \"31.03.2025\"", "D1 text \"Faktury odběratelské\"",
                      "A4 text \"       Číslo\"", "D4 text \" Celkem vystav.\"", "E4 text \" Datum vystav.\"",
                      "H4 text \"    Neuhrazeno\"", "L4 text \"Nezaplaceno v měně\"", "A6 number 15",
                      "B6 text \"01\" | @", "C6 text \"NOVÁK s.r.o.\"", "D6 number 1000 | #0.00",
                      "E6 text \"  01.02.2025\"", "F6 text \"    .  .    \"", "G6 text \"  15.02.2025\"",
                      "H6 number 250 | #0.00", "I6 text \"EUR\"", "J6 number 25.12345 | #0.00000",
                      "K6 number 40 | #0.00", "L6 number 10 | #0.00", "F7 text \"  01.03.2025\"",
                      "B9 text \"Celkem vystaveno za :\"", "D9 formula \"=SUM(D6:D7)\" | #0.00",
                      "G9 text \"Neuhrazeno:\"", "H9 formula \"=SUM(H6:H7)\" | #0.00", "J9 text \"V měně:\"",
                      "K9 formula \"=SUM(K6:K7)\"", "L9 formula \"=SUM(L6:L7)\"", "row 9 bold", "row 11 bold",
                      "column A width 7.71 font Arial Narrow 8", "column C width 24.71",
                      "column H width 9.71", "column L width 10.71"});
  expectNone(sheet, {"A8 ", "E9 ", "row 10 bold"});

  // Received, in English; German texts are English too.
  f.v.set("qprivy", std::string("P"));
  f.v.set("qmutace", std::string("D"));
  sheet = f.sheet();
  expectLines(sheet, {"A1 text \"To date\"", "D1 text \"Received invoices\"", "B4 text \"Book:\"",
                      "D4 text \"Total received\"", "E4 text \"Date of received\"", "H4 text \" Not payd\"",
                      "L4 text \" Not payd in currency\"", "B9 text \"Total received :\"", "G9 text \"Not payd:\"",
                      "J9 text \"In currency:\""});
  // Back to Czech, first for issued and then for received invoices, so that both headings are
  // checked in that language too.
  f.v.set("qprivy", std::string("V"));
  f.v.set("qmutace", std::string("C"));
  expectLines(f.sheet(), {"D1 text \"Faktury odběratelské\""});
  f.v.set("qprivy", std::string("P"));
  expectLines(f.sheet(), {"D1 text \"Faktury dodavetelské\"", "D4 text \" Celkem přijato\"", "E4 text \" Datum příjetí\"",
                          "B9 text \"Celkem přijato za :\""});
}

TEST(PartnerInvoicesSheet, OnlyTheRowsUnderTheFilterAndEmptyTables) {
  PartnerInvoices f;
  test::requireOpenpyxl(f.dir.path());
  std::string sheet = f.sheet();
  // With no invoices the range ends at row 5, before its start: D6:D5 in row 7. The labels of the
  // sum row are still written.
  expectLines(sheet, {"D4 text \" Celkem vystav.\"", "D7 formula \"=SUM(D6:D5)\"", "G7 text \"Neuhrazeno:\""});
  expectNone(sheet, {"A6 "});
  f.invoice(15, "01", "1000.00", "250.00", Date());
  f.invoice(16, "01", "500.00", "0.00", Date::ymd(2025, 3, 1));
  f.invoice(17, "02", "300.00", "300.00", Date());
  // Keeps the unpaid invoices 15 and 17. The rows close up, so 17 moves to row 7 in place of 16,
  // and the sum covers D6:D7 as for two invoices.
  f.soubor1->setFilter([](const db::Row& r) { return r.get("datzapl").date().isEmpty(); });
  sheet = f.sheet();
  expectLines(sheet, {"A6 number 15", "A7 number 17", "B7 text \"02\" | @", "D9 formula \"=SUM(D6:D7)\""});
  expectNone(sheet, {"A8 "});
}

}  // namespace
}  // namespace obr::ledger
