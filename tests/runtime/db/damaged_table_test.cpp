// Thousands of damaged variants of a good table: each must open and read
// whole or be refused with a DbError, and opening must never change the file.
#include <gtest/gtest.h>

#include <random>

#include "support/dbf_exercise.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;

namespace {

struct Sample {
  std::string dbf, fpt;
};

Sample goodTable(const test::TempDir& dir) {
  {
    Workspace ws;
    Table& t = ws.create(dir / "good.dbf", {{"popis", FieldType::Character, 12},
                                            {"castka", FieldType::Numeric, 10, 2},
                                            {"datum", FieldType::Date},
                                            {"ok", FieldType::Logical},
                                            {"pocet", FieldType::Integer},
                                            {"kdy", FieldType::DateTime},
                                            {"mmemo", FieldType::Memo}});
    for (int i = 0; i < 6; ++i) {
      t.appendBlank();
      t.set("popis", "Řádek " + std::to_string(i));
      t.set("castka", Decimal::fromUnits(12345 * (i - 2), 2));
      t.set("datum", Date::ymd(2024, 1 + i, 10));
      t.set("pocet", i * 1000);
      t.set("kdy", DateTime(Date::ymd(2024, 5, 1), i, 0, 0));
      t.set("mmemo", std::string(static_cast<std::size_t>(i * 40), 'm'));
      if (i == 3) t.deleteRow();
    }
    EXPECT_TRUE(t.commit());
  }
  return {test::readFile(dir / "good.dbf"), test::readFile(dir / "good.fpt")};
}

TEST(DamagedTables, MutationsAreReadOrRefusedAndNeverChanged) {
  test::TempDir dir;
  Sample good = goodTable(dir);
  ASSERT_TRUE(test::exerciseTable(dir / "good.dbf"));
  std::mt19937 rng(20241221);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % std::max<std::size_t>(n, 1)); };
  int refused = 0, read = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string dbf = good.dbf, fpt = good.fpt;
    std::string& target = (round % 4 == 3) ? fpt : dbf;
    switch (round % 3) {
      case 0:  // a few bytes changed, mostly in the header where damage matters most
        for (int k = 0; k < 1 + static_cast<int>(pick(4)); ++k) {
          std::size_t at = (rng() % 2) ? pick(std::min<std::size_t>(target.size(), 300)) : pick(target.size());
          target[at] = static_cast<char>(rng());
        }
        break;
      case 1:  // cut short
        target.resize(pick(target.size()));
        break;
      case 2: {  // a 32-bit number overwritten with an extreme value
        std::size_t at = pick(target.size() > 4 ? target.size() - 4 : 1);
        std::uint32_t v = (rng() % 2) ? 0xFFFFFFFFu : rng();
        for (int b = 0; b < 4 && at + static_cast<std::size_t>(b) < target.size(); ++b)
          target[at + static_cast<std::size_t>(b)] = static_cast<char>(v >> (8 * b));
        break;
      }
    }
    test::writeFile(dir / "t.dbf", dbf);
    test::writeFile(dir / "t.fpt", fpt);
    bool ok = false;
    ASSERT_NO_FATAL_FAILURE(ok = test::exerciseTable(dir / "t.dbf")) << "round " << round;
    ok ? ++read : ++refused;
    ASSERT_EQ(test::readFile(dir / "t.dbf"), dbf) << "round " << round;
    ASSERT_EQ(test::readFile(dir / "t.fpt"), fpt) << "round " << round;
  }
  // Both outcomes occur: the damage is real, and harmless damage is tolerated.
  EXPECT_GT(refused, 100);
  EXPECT_GT(read, 100);
}

// The fuzz target's seeds: the sound tables read whole, the damaged headers
// (each a fault the engine once had) are refused and left as they were.
TEST(DamagedTables, FuzzSeedsAreReadOrRefusedAsTheirNamesSay) {
  const std::filesystem::path corpus = std::filesystem::path(OBRATIN_SOURCE_DIR) / "fuzz/corpus";
  test::TempDir dir;
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const std::string bytes = test::readFile(entry.path());
    ASSERT_GE(bytes.size(), 2u);
    const std::size_t tableLen = static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8);
    const std::string dbf = bytes.substr(2, tableLen), fpt = bytes.substr(2 + tableLen);
    test::writeFile(dir / "t.dbf", dbf);
    test::writeFile(dir / "t.fpt", fpt);
    const bool damaged = name.find("width") != std::string::npos || name.find("block_size") != std::string::npos;
    EXPECT_EQ(test::exerciseTable(dir / "t.dbf"), !damaged);
    EXPECT_EQ(test::readFile(dir / "t.dbf"), dbf);
    EXPECT_EQ(test::readFile(dir / "t.fpt"), fpt);
    ++seeds;
  }
  EXPECT_GE(seeds, 10);
}

}  // namespace
