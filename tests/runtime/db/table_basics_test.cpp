#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "runtime/db/workspace.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;

namespace {

std::vector<FieldDef> journalFields() {
  return {
      {"datum", FieldType::Date},
      {"druhdok", FieldType::Character, 4},
      {"cisdokl", FieldType::Character, 10},
      {"popis", FieldType::Character, 30},
      {"castka", FieldType::Numeric, 12, 2},
      {"md", FieldType::Character, 10},
      {"dal", FieldType::Character, 10},
      {"kdy", FieldType::DateTime},
      {"mmemo", FieldType::Memo},
  };
}

TEST(TableBasics, RowsWithMemoAndCzechTextSurviveReopening) {
  test::TempDir dir;
  {
    Workspace ws;
    Table& t = ws.create(dir / "DENIK.DBF", journalFields());
    EXPECT_EQ(t.structure().version(), 0x30);
    t.appendBlank();
    t.set("datum", Date::ymd(2024, 2, 29));
    t.set("druhdok", "FD");
    t.set("popis", "Příliš žluťoučký kůň");
    t.set("castka", Decimal::fromUnits(-123456, 2));
    t.set("kdy", DateTime(Date::ymd(2024, 3, 1), 13, 45, 10));
    t.set("mmemo", "Poznámka k účtu\nřádek 2");
    t.appendBlank();
    t.set("popis", "druhý");
    ASSERT_TRUE(t.commit());
  }
  Workspace ws;
  Table& t = ws.open(dir / "denik");  // found without regard to case
  EXPECT_EQ(t.recordCount(), 2u);
  ASSERT_TRUE(t.goTop());
  EXPECT_EQ(t.date("datum"), Date::ymd(2024, 2, 29));
  EXPECT_EQ(t.text("druhdok"), "FD  ");
  EXPECT_EQ(t.text("popis"), text::padRight("Příliš žluťoučký kůň", 30));
  EXPECT_EQ(t.number("castka"), Decimal::fromUnits(-123456, 2));
  EXPECT_EQ(t.get("kdy").dateTime(), DateTime(Date::ymd(2024, 3, 1), 13, 45, 10));
  EXPECT_EQ(t.memo("mmemo"), "Poznámka k účtu\nřádek 2");
  ASSERT_TRUE(t.skip());
  EXPECT_EQ(t.memo("mmemo"), "");
  EXPECT_TRUE(t.date("datum").isEmpty());
  EXPECT_FALSE(t.skip());
  EXPECT_TRUE(t.eof());
}

}  // namespace

namespace {

// A number written fitted to a narrow field keeps the places its width
// leaves room for; set() refuses what does not fit with all of them.
TEST(TableBasics, FittedNumbersKeepThePlacesTheirFieldHasRoomFor) {
  test::TempDir dir;
  Workspace ws;
  Table& t = ws.create(dir / "marze.dbf", {{"zmarze", FieldType::Numeric, 3, 1}});
  t.setBuffered(false);
  struct Case {
    const char* value;
    const char* stored;
    const char* held;
  } cases[] = {{"9.5", "9.5", "9.5"}, {"25.3", " 25", "25"}, {"-99", "-99", "-99"},
               {"999", "999", "999"}, {"0", "0.0", "0"},     {"-9.5", "-10", "-10"}};
  for (const Case& c : cases) {
    t.appendBlank();
    t.setFitted("zmarze", *Decimal::parse(c.value));
    EXPECT_EQ(t.number("zmarze"), *Decimal::parse(c.held)) << c.value;
  }
  std::ifstream in(dir / "marze.dbf", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const Case& c : cases) EXPECT_NE(bytes.find(std::string(" ") + c.stored), std::string::npos) << c.value;
  for (const char* wide : {"25", "-9.5"}) EXPECT_THROW(t.set("zmarze", *Decimal::parse(wide)), DbError) << wide;
  EXPECT_THROW(t.setFitted("zmarze", Decimal(1000)), DbError);
}

}  // namespace

// A row wanted alone is read alone, its block whole once another of its rows
// is wanted: whichever way the rows are reached, and after writes of this
// opening and of another, every row reads as the file holds it.
TEST(TableBasics, RowsWantedHereAndThereReadAsTheFileHoldsThem) {
  test::TempDir dir;
  const std::filesystem::path file = dir / "radky.dbf";
  constexpr int kRows = 2000;  // some 330 rows a block of the cache: several blocks
  auto label = [](int n) { return "R" + std::to_string(n); };
  {
    Workspace ws;
    Table& t = ws.create(file, {{"kod", FieldType::Character, 8}, {"text", FieldType::Character, 190}});
    for (int i = 1; i <= kRows; ++i) {
      t.appendBlank();
      t.set("kod", label(i));
    }
    ASSERT_TRUE(t.commit());
  }
  Workspace ws, other;
  Table& t = ws.open(file);
  Table& theirs = other.open(file);
  std::map<int, std::string> expected;
  for (int i = 1; i <= kRows; ++i) expected[i] = label(i);
  auto readsAsExpected = [&](int recno) {
    return t.go(recno) && std::string(text::trimRight(t.text("kod"))) == expected[recno];
  };
  // Here and there, then the neighbours of each (in its block, before and after it).
  for (int recno : {1500, 7, 999, 1998, 334, 1500}) EXPECT_TRUE(readsAsExpected(recno)) << recno;
  for (int recno : {1499, 1501, 8, 6, 1000, 1997, 2000, 333, 335}) EXPECT_TRUE(readsAsExpected(recno)) << recno;
  // A row of a block read for one other row, rewritten here and there.
  ASSERT_TRUE(t.go(1200));
  ASSERT_TRUE(t.go(1210));
  t.set("kod", "MOJE");
  ASSERT_TRUE(t.commit());
  expected[1210] = "MOJE";
  ASSERT_TRUE(theirs.go(1700));
  theirs.set("kod", "JEJICH");
  ASSERT_TRUE(theirs.commit());
  expected[1700] = "JEJICH";
  for (int recno : {1210, 1211, 1200, 1700, 1699, 1701}) EXPECT_TRUE(readsAsExpected(recno)) << recno;
  // And a whole walk agrees with every row.
  int n = 0;
  for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
    ++n;
    EXPECT_EQ(std::string(text::trimRight(t.text("kod"))), expected[static_cast<int>(t.recno())]) << t.recno();
  }
  EXPECT_EQ(n, kRows);
}
