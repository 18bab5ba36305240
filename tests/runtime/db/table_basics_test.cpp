#include <gtest/gtest.h>

#include <fstream>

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
