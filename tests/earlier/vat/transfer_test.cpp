#include "earlier/vat/transfer.h"

#include <gtest/gtest.h>

#include "earlier_vat_firm.h"

namespace obr::earlier::vat {
namespace {

using test::Vat16Firm;

TEST(Vat16Transfer, CopiesTheGridIntoTheRecordByRowCode) {
  Vat16Firm f;
  f.add("dph", {{{"obdobi", "03"}, {"ucel", "Řádné"}, {"i12a", 5}, {"i47a", 9}}});
  f.preset("210", "zakl", Decimal(1000));
  f.preset("210", "danvy", Decimal(210));
  f.preset("260", "zakl", Decimal(700));  // line 7
  f.preset("240", "danvy", Decimal(84));  // line 10, the first row of its code
  f.presetLine("12", "zakl", Decimal(10000));  // the second row of code 240
  f.presetLine("13", "danvy", Decimal(150));   // the second row of code 245
  f.preset("340", "zakl", Decimal(300));  // line 42, basic rate
  f.preset("340", "danvskr", Decimal(6));
  f.preset("345", "zakl", Decimal(50));   // line 42, reduced rate: no code of this transfer
  f.preset("391", "danvs", Decimal(12));
  f.preset("430", "castzapl", Decimal(4100));
  f.preset("842", "danvy", Decimal(33));  // line 34 of the grid, line 33 of this layout
  f.preset("540", "castzapl", Decimal(70));
  f.preset("550", "koefic", *Decimal::parse("0.85"));
  f.preset("550", "odpocd", Decimal(850));
  f.preset("600", "odpocd", Decimal(15));
  f.preset("754", "danvs", Decimal(400));
  db::Table& dph = f.table("dph");
  dph.goTop();
  transferByRowCode(f.returnLines(), dph);
  const std::vector<std::pair<const char*, Decimal>> expected = {
      {"i1a", 1000}, {"i1b", 210},  {"i7a", 700},   {"i10b", 84},  {"i42a", 300},
      {"i42c", 6},   {"i47b", 12},  {"i22", 4100},  {"i33", 33},   {"i34", 0},
      {"i51b", 70},  {"i52a", 85},  {"i52b", 850},  {"i61", 15},   {"i65", 400},
      // Lines 12 and 13 by their line, not by the codes 240 and 245 of lines 10 and 11.
      {"i10a", 0},   {"i12a", 10000}, {"i12b", 0}, {"i13b", 150}, {"i11b", 0}, {"i47a", 9},
  };
  for (const auto& [field, value] : expected) EXPECT_EQ(dph.number(field), value) << field;
}

TEST(Vat16Transfer, TheProcedureWorksOnTheSessionsTables) {
  Vat16Firm f;
  f.add("dph", {{{"obdobi", "03"}, {"ucel", "Řádné"}}});
  f.preset("730", "danvy", Decimal(4470));
  f.table("dph").goTop();
  VYKAZDPH15(f.s);
  EXPECT_EQ(f.table("dph").number("i62"), Decimal(4470));
}

}  // namespace
}  // namespace obr::earlier::vat
