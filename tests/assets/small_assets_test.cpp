// The short-term asset book: the search conditions as the book's filter and
// the running number of a new asset.

#include "assets/small_assets.h"

#include <gtest/gtest.h>

#include "assets/asset_firm.h"
#include "runtime/db/table.h"

using namespace obr;
using namespace obr::assets;

namespace {

// One asset row as a test writes it. The defaults let a test give only the number and the
// acquisition date; an empty retirement date means the asset is still in use.
struct Item {
  int porci;
  Date bought;
  Date retired = {};
  const char* invci = "";
  const char* name = "";
  Decimal price = 0;
  const char* document = "";
};

class SmallAssets : public ::testing::Test {
 protected:
  db::Table& book() { return firm.table(kSmallAssetsTable); }
  // Stores a single row. A failed commit is a fatal failure, but it leaves only this helper and
  // the calling test runs on.
  void add(const Item& i) {
    db::Table& t = book();
    t.appendBlank();
    t.set("porci", i.porci);
    t.set("porizeno", i.bought);
    t.set("vyrazeni", i.retired);
    t.set("invci", i.invci);
    t.set("nazev", i.name);
    t.set("cena", i.price);
    t.set("doklad", i.document);
    ASSERT_TRUE(t.commit().ok);
  }
  // Reads through the same table object the search narrows, so the scan yields just the rows the
  // filter lets through, in table order.
  std::vector<int> shown() {
    std::vector<int> out;
    book().scan([&](db::Table& r) { out.push_back(static_cast<int>(*r.number("porci").toInt64())); });
    return out;
  }
  test::AssetFirm firm;
  Session& s = firm.s;
};

TEST_F(SmallAssets, SearchConditions) {
  const Date jan = Date::ymd(2024, 1, 10), mar = Date::ymd(2024, 3, 5), may = Date::ymd(2024, 5, 20);
  add({1, jan, {}, "KM-001", "Židle kancelářská", 1500, "PF0012"});
  add({2, jan, mar, "KM-002", "Stůl", 4200, "PF0013"});
  add({3, mar, may, "km-103", "Lampa stolní", 800, "BV0007"});
  add({4, may, {}, "X9", "Skříň", 1500, "PF0099"});
  add({5, {}, {}, "", "Bez data", 0, ""});
  struct Case {
    const char* what;
    SmallAssetSearch search;
    std::vector<int> expected;
  };
  const Date end = Date::ymd(2024, 12, 31);
  // Choice 1 keeps rows without a retirement date, 2 keeps all, and 3 tests the range against the
  // retirement date. With choice 3 from 1 April, row 2 (retired 5 March) drops out and row 3 (20
  // May) stays. Row 5 has no date: an empty start admits it, a start in March does not. The text "
  // km-1 " is trimmed and finds "km-103" but not "KM-001".
  const Case cases[] = {
      {"in use, from the beginning", {.to = end, .which = 1}, {1, 4, 5}},
      {"all", {.to = end, .which = 2}, {1, 2, 3, 4, 5}},
      {"a value of another screen adds nothing", {.to = end, .which = 4}, {1, 2, 3, 4, 5}},
      {"acquired from March", {.from = mar, .to = end, .which = 2}, {3, 4}},
      {"retired: the range on the retirement date", {.from = Date::ymd(2024, 4, 1), .to = end, .which = 3}, {3}},
      {"retired, whatever the acquisition", {.to = end, .which = 3}, {2, 3}},
      {"an empty end: only rows without a date", {.which = 2}, {5}},
      {"an empty end with retired: none", {.which = 3}, {}},
      {"an amount", {.to = end, .which = 2, .amount = 1500}, {1, 4}},
      {"amount 0 is no condition", {.to = end, .which = 2, .amount = 0}, {1, 2, 3, 4, 5}},
      {"inventory text inside, ignoring case", {.to = end, .which = 2, .invci = " km-1 "}, {3}},
      {"name text inside, ignoring case", {.to = end, .which = 2, .name = "stol"}, {3}},
      {"document text inside", {.to = end, .which = 2, .document = "0013"}, {2}},
  };
  for (const Case& c : cases) {
    // A search replaces the one before it. If conditions piled up, "all" could not bring back rows
    // 2 and 3 after "in use".
    applySmallAssetSearch(s, c.search);
    EXPECT_EQ(shown(), c.expected) << c.what;
  }
}

TEST_F(SmallAssets, TheSearchValuesAndTheirClearing) {
  SharedValues& v = s.values();
  v.set("datod", Date::ymd(2024, 2, 1));
  v.set("datdo", Date::ymd(2024, 2, 29));
  v.set("qvybvse", 3);
  v.set("qcastka", Decimal(99));
  v.set("qvarsy", std::string("ABC"));
  v.set("qstre", std::string("S1"));
  // Clearing blanks the texts and the amount but leaves the date range and the choice, which the
  // search read below still finds.
  clearSmallAssetSearch(s);
  EXPECT_EQ(v.text("qvarsy"), std::string(10, ' '));
  EXPECT_EQ(v.text("qretez"), std::string(30, ' '));
  EXPECT_EQ(v.number("qcastka"), Decimal(0));
  EXPECT_EQ(v.text("qstre"), "");
  v.set("qvarsyv", std::string("12"));
  const SmallAssetSearch search = smallAssetSearchFromValues(s);
  EXPECT_EQ(search.from, Date::ymd(2024, 2, 1));
  EXPECT_EQ(search.to, Date::ymd(2024, 2, 29));
  EXPECT_EQ(search.which, 3);
  EXPECT_EQ(search.document, "12");
}

TEST_F(SmallAssets, TheNextNumberCountsTheRowsShown) {
  EXPECT_EQ(nextSmallAssetNumber(book()), Decimal(1));
  for (int n = 1; n <= 7; ++n) add({n, Date::ymd(2024, 1, n)});
  EXPECT_EQ(nextSmallAssetNumber(book()), Decimal(8));
  // A search that shows 1 to 5 and hides 6 and 7: the next number is 6 again.
  applySmallAssetSearch(s, {.to = Date::ymd(2024, 1, 5), .which = 2});
  EXPECT_EQ(nextSmallAssetNumber(book()), Decimal(6));
  s.values().set("qstre", std::string("S2  "));
  s.values().set("qvyrad", true);
  // The new row takes its number under the current filter, today's date, and the centre with its
  // padding kept; the retired flag in the shared values is switched off.
  appendSmallAsset(s);
  EXPECT_EQ(book().number("porci"), Decimal(6));
  EXPECT_EQ(book().date("porizeno"), s.today());
  EXPECT_EQ(book().text("stredisko"), "S2  ");
  EXPECT_FALSE(s.values().logical("qvyrad"));
  // The appended row is not committed yet; reverting drops it before the last search.
  book().revert();
  // A search that finds nothing: number 1.
  applySmallAssetSearch(s, {.from = Date::ymd(2030, 1, 1), .to = Date::ymd(2030, 1, 2), .which = 2});
  EXPECT_EQ(nextSmallAssetNumber(book()), Decimal(1));
}

}  // namespace
