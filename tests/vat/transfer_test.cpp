/*
 * Checks how VYKAZDPH15 carries the figures of the dphzdp grid into the current dph record. The
 * test writes known amounts into grid rows and commits them, adds a return record with some old
 * values, makes it current and runs the transfer. It then reads the record from the buffer and
 * from disk, and runs the transfer again to see that nothing is added twice.
 */
#include "vat/transfer.h"

#include <gtest/gtest.h>

#include "vat_firm.h"

namespace obr::vat {
namespace {

using test::VatFirm;

// Sets a column of the grid row of a line (or of a row code).
void setLine(db::Table& grid, const char* line, const char* code, const char* column, Decimal v) {
  ASSERT_TRUE(grid.locate([&](const db::Row& r) {
    return code ? text::trim(r.text(grid.field("sloup"))) == code : text::trim(r.text(grid.field("sloup1"))) == line;
  })) << line;
  grid.set(column, v);
}

TEST(VatTransfer, CopiesTheLinesIntoTheCurrentRecordAndCommitsNothing) {
  VatFirm f;
  db::Table& grid = f.table("dphzdp");
  setLine(grid, "52", nullptr, "koefic", Decimal::fromUnits(850000, 6));
  setLine(grid, "52", nullptr, "odpocd", Decimal(850));
  setLine(grid, "51", "520", "castzapl", Decimal(12000));
  setLine(grid, "51", "540", "castzapl", Decimal(3000));
  setLine(grid, "42", "340", "zakl", Decimal(1000));
  setLine(grid, "42", "340", "danvs", Decimal(210));
  setLine(grid, "42", "345", "zakl", Decimal(500));
  setLine(grid, "42", "345", "danvs", Decimal(60));
  setLine(grid, "7", nullptr, "zakl", Decimal(10000));
  setLine(grid, "7", nullptr, "danvy", Decimal(2100));
  setLine(grid, "43", nullptr, "danvskr", Decimal(5));
  setLine(grid, "22", nullptr, "castzapl", Decimal(8000));
  setLine(grid, "65", nullptr, "danvs", Decimal(90));
  ASSERT_TRUE(grid.commit().ok);

  f.add("dph", {{{"obdobi", "03"}, {"ucel", "Řádné"}, {"finurad", "Brno"}, {"i47a", 33}, {"i1a", 1}}});
  db::Table& dph = f.table("dph");
  dph.goTop();
  VYKAZDPH15(f.s);
  EXPECT_EQ(f.s.data().selected()->alias(), "dph");

  struct Field {
    const char* name;
    Decimal value;
  };
  // i52a is the coefficient as a percentage, 0.850000 giving 85, and i42a adds two rows, 1000 +
  // 500 = 1500. The old i1a of 1 is overwritten with 0, while i47a keeps its 33 because the
  // transfer leaves it alone.
  const Field fields[] = {{"i52a", Decimal(85)},  {"i52b", Decimal(850)},   {"i51a", Decimal(12000)},
                          {"i51b", Decimal(3000)}, {"i42a", Decimal(1500)},  {"i42b", Decimal(270)},
                          {"i42c", Decimal(0)},    {"i7a", Decimal(10000)},  {"i7b", Decimal(2100)},
                          {"i43c", Decimal(5)},    {"i22", Decimal(8000)},   {"i65", Decimal(90)},
                          {"i1a", Decimal(0)},     {"i47a", Decimal(33)}};
  for (const Field& x : fields) EXPECT_EQ(dph.number(x.name), x.value) << x.name;
  EXPECT_EQ(text::trim(dph.text("finurad")), "Brno");
  EXPECT_EQ(dph.number("i52a").toString(2), "85.00");

  // Nothing stored: the screens save or discard the record.
  EXPECT_TRUE(dph.hasChanges());
  EXPECT_EQ(dph.diskValue("i51a").number(), Decimal(0));

  // A second call gives the same record.
  std::vector<Value> first;
  for (int i = 0; i < dph.structure().fieldCount(); ++i) first.push_back(dph.get(i));
  VYKAZDPH15(f.s);
  for (int i = 0; i < dph.structure().fieldCount(); ++i) EXPECT_EQ(dph.get(i), first[static_cast<std::size_t>(i)]);
}

}  // namespace
}  // namespace obr::vat
