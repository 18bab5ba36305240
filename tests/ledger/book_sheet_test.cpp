// The invoice book's sheet, read back by openpyxl.

#include "ledger/book_sheet.h"

#include <gtest/gtest.h>

#include "../runtime/support_scripts/readers.h"
#include "../support/temp_dir.h"
#include "data/catalogue.h"
#include "ledger/book_table.h"
#include "runtime/db/table_file.h"

namespace obr::ledger {
namespace {

// Builds a real book table in a temporary folder and checks the spreadsheet made from it by
// reading the cells back as text. Rows are committed first; sheet() then computes the work table,
// sets qprivy, writes the workbook and returns its dump. The compute step and the writer share the
// values in v, so datdo and qmutace are put there before either runs. Expected cells are looked up
// as substrings of the dump.
struct SheetFixture {
  test::TempDir dir;
  db::Workspace ws;
  SharedValues v;
  db::Table* book;
  explicit SheetFixture(const char* name) {
    const auto file = dir / (std::string(name) + ".dbf");
    db::createTableFile(file, db::Structure::fromDefs(data::Catalogue::instance().find(name)->fields), {},
                        text::CodePage::Windows1250);
    book = &ws.open(file, name);
    v.set("datdo", Date::ymd(2025, 3, 31));
    v.set("qmutace", "C");
  }
  // The base is 100 times the number, so document 2 must show 200 in the sheet; jizuhr stays 10 on
  // each.
  void add(long long porci, const char* block, const char* vars, Date paid) {
    book->appendBlank();
    book->set("blok", block);
    book->set("zpupla", "U");
    book->set("porci", Decimal(porci));
    book->set("vars", vars);
    book->set("predmet", "Materiál");
    book->set("datvy", Date::ymd(2025, 3, 1));
    book->set("datspl", Date::ymd(2025, 3, 15));
    book->set("datzapl", paid);
    book->set("castka", Decimal(100 * porci));
    book->set("jizuhr", Decimal(10));
    ASSERT_TRUE(book->commit());
  }
  std::string sheet(const char* parameter, const char* qprivy) {
    db::Table* w = computeInvoiceBook(ws, dir.path(), v, parameter, 0);
    EXPECT_NE(w, nullptr);
    // qprivy is set after the compute step because it is meant for the writer that follows.
    v.set("qprivy", qprivy);
    const auto file = dir / "kniha.xlsx";
    const WriteResult r = writeInvoiceBookSheet(*w, v, file);
    EXPECT_TRUE(r.ok) << r.error;
    // The writer leaves the work table past its last row, so a caller that needs a row must move
    // first.
    EXPECT_TRUE(w->eof());
    return test::readXlsx(file, dir.path());
  }
};

void expectLines(const std::string& sheet, std::initializer_list<const char*> lines) {
  for (const char* line : lines) EXPECT_NE(sheet.find(line), std::string::npos) << line << "\n" << sheet;
}

TEST(BookSheet, ThreeReceivedDocumentsWithTheirTotalsAsFormulas) {
  SheetFixture f("dofa");
  test::requireOpenpyxl(f.dir.path());
  f.add(1, "01", "00123", {});
  f.add(2, "1", "77", Date::ymd(2025, 3, 20));
  f.add(3, "1", "78", {});
  const std::string sheet = f.sheet("P", "P");
  // Documents fill rows 6 to 8 and the totals start at 10. Document 1 is unpaid, so H6 shows its
  // jizuhr of 10; document 2 has a payment date, so H7 shows the full 200. "01" and "00123" stay
  // text to keep their leading zeros.
  expectLines(sheet, {"A1 text \"K datumu:\"", "B1 text \"31.03.2025\"", "D1 text \"Faktury dodavatelské\"",
                      "D4 text \" Celkem přijato\"", "E4 text \" Datum příjetí\"", "A6 number 1",
                      "B6 text \"01\" | @", "J6 text \"00123\" | @", "F6 text \"    .  .    \"",
                      "F7 text \"  20.03.2025\"", "D7 number 200 | #0.00", "H7 number 200 | #0.00",
                      "H6 number 10 | #0.00", "L6 number 0 | #0.0000", "B10 text \"Celkem přijato za :\"",
                      "D10 formula \"=SUM(D6:D8)\"", "M10 formula \"=SUM(M6:M8)\"", "N10 formula \"=SUM(N6:N8)\"",
                      "L10 text \"V měně:\"", "D11 formula \"=SUM(H6:H8)\"", "D12 formula \"=D10-D11\"",
                      "B12 text \"Neuhrazeno:\"", "row 10 bold", "row 12 bold", "row 4 bold",
                      "column C width 24.71 font Arial Narrow 8", "column O width 8.71"});
  EXPECT_EQ(sheet.find("A9 "), std::string::npos) << sheet;
}

TEST(BookSheet, AnEmptyIssuedBookHasItsTotalsInRowSeven) {
  SheetFixture f("odfa");
  test::requireOpenpyxl(f.dir.path());
  f.v.set("qmutace", "E");
  std::string sheet = f.sheet("V", "V");
  // With no documents the totals move up to row 7, three rows above their place with three
  // documents.
  expectLines(sheet, {"D1 text \"Issued invoices\"", "B7 text \"Total issued :\"", "B9 text \"Not payed:\""});
  f.v.set("qmutace", "C");
  sheet = f.sheet("V", "V");
  expectLines(sheet, {"D1 text \"Faktury odběratelské\"", "D4 text \" Celkem vystav.\"", "E4 text \" Datum vystav.\"",
                      "B7 text \"Celkem vystaveno za :\"", "D9 formula \"=D7-D8\""});
}

}  // namespace
}  // namespace obr::ledger
