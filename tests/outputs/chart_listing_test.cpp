// The chart listing's year, tax mark and sheet, read back by openpyxl.

#include "outputs/chart_listing.h"

#include <gtest/gtest.h>

#include "../runtime/support_scripts/readers.h"
#include "outputs/profit_loss_firm.h"

namespace obr::outputs {
namespace {

// Checks the year and tax mark used by the chart listing, and the sheet it writes. The year comes
// from the journal row the table stands on, so the test goes to the top before each call; an empty
// journal gives 0. Of the marks tried, only D is printed and the others become a blank.
TEST(ChartListing, TheYearIsTheJournalRowsAndZeroOnAnEmptyJournal) {
  test::ProfitLossFirm firm;
  db::Table& denik = firm.table("denik");
  denik.goTop();
  EXPECT_EQ(chartListingYear(denik), 0);
  firm.posting(Decimal(10), "501", "211", Date::ymd(2024, 5, 2));
  denik.goTop();
  EXPECT_EQ(chartListingYear(denik), 2024);
  EXPECT_EQ(taxMark("D"), "D");
  EXPECT_EQ(taxMark("V"), " ");
  EXPECT_EQ(taxMark("R"), " ");
}

TEST(ChartListing, TheSheetListsEveryAccountInAccountOrder) {
  test::ProfitLossFirm firm;
  test::requireOpenpyxl(firm.dir.path());
  firm.account("501100", "N", "Spotřeba materiálu", Decimal(), "D");
  firm.account("011000", "A", "Zřizovací výdaje", *Decimal::parse("1500.5"), "R");
  firm.account("513000", "N", "Reprezentace", Decimal(), "V");
  db::Table& chart = firm.table("rozvrh");
  // Narrowed as a turnovers run over one class leaves it.
  chart.setFilter([f = chart.field("ucet")](const db::Row& r) { return r.text(f).starts_with("5"); });
  chart.goTop();
  // The position is noted because writing the sheet walks the whole chart and must bring the
  // caller back to this row.
  const auto at = chart.recno();
  const auto file = firm.dir / "rozvrh.xlsx";
  const WriteResult r = writeChartSheet(chart, file);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(static_cast<bool>(chart.filter())) << "the chart's view is given back";
  EXPECT_EQ(chart.recno(), at);
  const std::string sheet = test::readXlsx(file, firm.dir.path());
  // The accounts were entered out of order, and rows 6 to 8 show them sorted. 011000 must be there
  // although the filter hides it.
  for (const char* line :
       {"B1 text \"Účetní rozvrh\"", "A4 text \"Účet\"", "E4 text \"Počáteční zůstatek\"", "A6 text \"011000\" | @ align center",
        "B6 text \"Zřizovací výdaje\"", "D6 text \" \"", "E6 number 1500.5 | #0.00", "A7 text \"501100\" | @",
        "D7 text \"D\"", "A8 text \"513000\" | @", "D8 text \" \"", "column B width 35.71"})
    EXPECT_NE(sheet.find(line), std::string::npos) << line << "\n" << sheet;
  // Three accounts end at row 8, so anything in row 9 would be a row too many.
  EXPECT_EQ(sheet.find("A9 "), std::string::npos) << sheet;
}

}  // namespace
}  // namespace obr::outputs
