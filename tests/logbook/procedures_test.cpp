// The log book's procedures: the odometer chain, the random draw, row keys
// for keyless rows and the prices of unkeyed trips.

#include "logbook/procedures.h"

#include <gtest/gtest.h>

#include <map>

#include "logbook_firm.h"

using namespace obr;
using namespace obr::logbook;

namespace {

Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

class LogbookProcedures : public ::testing::Test {
 protected:
  void vehicle(const char* plate, int ownership, int kind, Decimal consumption = Decimal(6)) {
    firm.add("auta", {{"spz", plate}, {"firemni", ownership}, {"typ_stop", kind}, {"spotreba", consumption},
                      {"uniklic", ++vehicles}});
  }
  // The key defaults to 1, which makes a trip that pricing leaves alone; a test that wants it
  // priced passes 0. The readings default to zero after the trip.
  std::int64_t trip(const char* plate, Date day, int before, int km, int after = 0, int key = 1) {
    return firm.add("jizdy", {{"spz", plate}, {"datum", day}, {"tach_pred", before}, {"ujeto", km},
                              {"tach_po", after}, {"uniklic", key}});
  }
  // Each live trip becomes "before-after" in storage order, taken from the file, so the result
  // shows what was really stored.
  std::vector<std::string> readings() {
    std::vector<std::string> out;
    const auto before = firm.stored("jizdy", "tach_pred"), after = firm.stored("jizdy", "tach_po");
    for (std::size_t i = 0; i < before.size(); ++i) out.push_back(before[i] + "-" + after[i]);
    return out;
  }

  test::LogbookFirm firm;
  int vehicles = 0;
};

TEST_F(LogbookProcedures, InspectStartsACompanyChainAtTheLowestReadingOfTheFirstDay) {
  vehicle("1AB2345", kCompany, kPassengerCar);
  const Date first = Date::ymd(2024, 2, 1);
  trip("1AB2345", first, 1000, 50);
  trip("1AB2345", first, 1200, 30);
  trip("1AB2345", Date::ymd(2024, 2, 3), 0, 20);
  trip("9ZZ9999", first, 5, 5, 7);  // another vehicle's trip stays
  // The order and the selected table are set to something recognisable, because inspect must work
  // over both and restore them.
  firm.t("jizdy").setOrder("spz");
  firm.s.data().select("ceny");
  // The plate comes padded with blanks, as a field of fixed width would give it, and the empty
  // date means from the first trip on.
  EXPECT_TRUE(inspect(firm.s, "1AB2345  ", Date()));
  // The chain starts at 1000, the lower of the first day's readings, and adds each trip: 1000 + 50
  // = 1050, + 30 = 1080, + 20 = 1100. The stored 1200 and 0 are overwritten.
  EXPECT_EQ(readings(), (std::vector<std::string>{"1000-1050", "1050-1080", "1080-1100", "5-7"}));
  EXPECT_EQ(text::lower(firm.t("jizdy").order()), "spz") << "the screen's order is back";
  EXPECT_EQ(firm.s.data().selected()->alias(), "ceny");
}

TEST_F(LogbookProcedures, InspectZeroesAPrivateVehiclesReadingsAndALaterDateChangesNothing) {
  vehicle("1AB2345", kPrivate, kPassengerCar);
  vehicle("2CD0001", kCompany, kPassengerCar);
  trip("1AB2345", Date::ymd(2024, 2, 1), 100, 10, 110);
  trip("2CD0001", Date::ymd(2024, 2, 1), 100, 10, 999);
  // The only trip is older than the given date, so even its inconsistent reading of 999 stays.
  EXPECT_TRUE(inspect(firm.s, "2CD0001", Date::ymd(2024, 3, 1)));
  EXPECT_EQ(readings(), (std::vector<std::string>{"100-110", "100-999"}));
  // No chain is kept for a private vehicle: both readings become 0, whatever they were.
  EXPECT_TRUE(inspect(firm.s, "1AB2345", Date()));
  EXPECT_EQ(readings(), (std::vector<std::string>{"0-0", "100-999"}));
}

TEST_F(LogbookProcedures, AnUnknownPlateIsRefusedWithItsMessage) {
  // The trip exists but auta has no such vehicle, and it is the vehicle that both procedures look
  // for. Neither may touch the trip.
  trip("1AB2345", Date::ymd(2024, 2, 1), 100, 10, 110);
  EXPECT_FALSE(inspect(firm.s, "1AB2345", Date()));
  EXPECT_FALSE(calcprice(firm.s, "1AB2345"));
  EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kInspectNoVehicle, kCalcpriceNoVehicle}));
  EXPECT_EQ(readings(), (std::vector<std::string>{"100-110"}));
}

TEST(LogbookRetrand, ZeroOneAndTheFoldOfTheDraw) {
  // With nothing to choose from the result is 0, outside the usual range from 1, whatever the
  // source draws.
  EXPECT_EQ(retrand(0, [] { return Decimal::fromUnits(5, 1); }), 0);
  for (long long u : {0, 1, 50, 99})
    EXPECT_EQ(retrand(1, [u] { return Decimal::fromUnits(u, 2); }), 1) << u;
  struct Case {
    int n;
    std::map<int, int> expected;  // value -> how many of the hundred steps give it
  };
  std::map<int, int> tenEach, fold57;
  for (int v = 1; v <= 10; ++v) tenEach[v] = 10;
  // A hundred steps over 57 values: each value is hit once and the remaining 100 - 57 = 43 steps
  // fall on 1 to 43 a second time. The low values are therefore twice as likely.
  for (int v = 1; v <= 57; ++v) fold57[v] = v <= 43 ? 2 : 1;
  for (const Case& c : {Case{10, tenEach}, Case{57, fold57}}) {
    std::map<int, int> seen;
    // The source returns one fixed hundredth, so the loop covers each step from 0.00 to 0.99
    // exactly once.
    for (long long step = 0; step < 100; ++step) ++seen[retrand(c.n, [step] { return Decimal::fromUnits(step, 2); })];
    EXPECT_EQ(seen, c.expected) << c.n;
  }
}

TEST(LogbookRetrand, TheClockSeededSourceStaysInItsRange) {
  test::LogbookFirm firm;
  const RandomSource source = clockSeededSource(firm.s);
  for (int i = 0; i < 200; ++i) {
    // Only the bounds are checked, so the test does not depend on the numbers drawn.
    const int r = retrand(57, source);
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 57);
  }
}

TEST_F(LogbookProcedures, SetuniklicNumbersKeylessRowsAboveTheHighestKeyDeletedRowsCounting) {
  firm.add("auta", {{"spz", "A"}, {"uniklic", 3}});
  firm.add("auta", {{"spz", "B"}});
  // The highest key, 7, sits on a deleted row that is still in the file. Ignoring it would start
  // the numbering at 6.
  firm.remove("auta", firm.add("auta", {{"spz", "C"}, {"uniklic", 7}}));
  firm.add("auta", {{"spz", "D"}});
  firm.add("auta", {{"spz", "E"}, {"uniklic", 5}});
  firm.t("auta").setOrder("spz");
  EXPECT_TRUE(setuniklic(firm.s, "AUTA"));
  // B and D get 8 and 9 in storage order although the table was ordered by plate; the keys 3 and 5
  // stay. The deleted row is not listed.
  EXPECT_EQ(firm.stored("auta", "uniklic"), (std::vector<std::string>{"3", "8", "9", "5"}));
  EXPECT_EQ(text::lower(firm.t("auta").order()), "spz");
}

TEST_F(LogbookProcedures, SetuniklicRefusesABadAliasAClosedTableAndOneWithoutTheField) {
  // This table is opened because the third case needs one that is open but has no key field.
  firm.table("rozvrh");
  struct Case {
    std::string alias, message;
  };
  for (const Case& c : {Case{"", kSetuniklicBadArgument}, Case{"NIC", "Setuniklic - tabulka NIC není otevřena"},
                        Case{"ROZVRH", "Setuniklic - tabulka ROZVRH neobsahuje položku UNIKLIC, provedte reindex"}}) {
    // Notices pile up in the scripted dialogs, so each case starts from an empty list.
    firm.dialogs.notices.clear();
    EXPECT_FALSE(setuniklic(firm.s, c.alias));
    EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{c.message}));
  }
}

TEST(LogbookTripTotal, FuelPlusCompensation) {
  // 100 km at 6.50 l per 100 km, fuel at 38.90, rate 4.20: 252.85 + 420.00.
  EXPECT_EQ(tripTotal(money(3890), Decimal(100), money(650), money(420)), money(67285));
  // Without a compensation rate only the fuel remains: 6.5 litres at 38.90.
  EXPECT_EQ(tripTotal(money(3890), Decimal(100), money(650), Decimal()), money(25285));
  // No kilometres cost nothing, even with a rate and a consumption given.
  EXPECT_EQ(tripTotal(Decimal(), Decimal(0), money(650), money(420)), Decimal());
}

TEST_F(LogbookProcedures, CalcpriceTakesTheRateOfTheTripsDateAndLeavesKeyedTripsAlone) {
  vehicle("1AB2345", kPrivate, kPassengerCar, money(650));
  firm.add("ceny", {{"nahrada", "Osobní"}, {"datum", Date::ymd(2024, 1, 1)}, {"nova_cena", money(420)}});
  firm.add("ceny", {{"nahrada", "Osobní"}, {"datum", Date::ymd(2024, 7, 1)}, {"nova_cena", money(440)}});
  // The truck rate is already valid at the end of 2023. It must not be used for the car, whose own
  // first rate starts in 2024.
  firm.add("ceny", {{"nahrada", "Nákladní"}, {"datum", Date::ymd(2023, 1, 1)}, {"nova_cena", money(900)}});
  firm.add("bnzdokl", {{"spz", "1AB2345"}, {"datum", Date::ymd(2023, 12, 1)}, {"cenalitr", money(3890)}});
  // Another vehicle's newer and dearer document, which must not supply the fuel price.
  firm.add("bnzdokl", {{"spz", "2CD0001"}, {"datum", Date::ymd(2024, 3, 1)}, {"cenalitr", money(5000)}});
  trip("1AB2345", Date::ymd(2024, 3, 15), 0, 100, 0, 0);
  trip("1AB2345", Date::ymd(2024, 7, 1), 0, 100, 0, 0);
  trip("1AB2345", Date::ymd(2023, 12, 31), 0, 100, 0, 0);
  const std::int64_t keyed = trip("1AB2345", Date::ymd(2024, 3, 16), 0, 100, 0, 4);
  firm.t("jizdy").go(keyed);
  // The keyed trip is marked with 2 so that any rewriting of it would show.
  firm.t("jizdy").set("sluzebne", 2);
  ASSERT_TRUE(firm.t("jizdy").commit().ok);
  EXPECT_TRUE(calcprice(firm.s, "1AB2345"));
  // 15 March takes the rate of 1 January; 1 July takes the one that starts that very day; 31
  // December 2023 precedes both and gets 0.
  EXPECT_EQ(firm.stored("jizdy", "sazba"), (std::vector<std::string>{"4.2", "4.4", "0", "0"}));
  // The fuel is 252.85 for each priced trip, to which 420.00, 440.00 and nothing are added.
  EXPECT_EQ(firm.stored("jizdy", "celkem"), (std::vector<std::string>{"672.85", "692.85", "252.85", "0"}));
  // Pricing also sets the trip's type to 1; the keyed trip keeps its 2.
  EXPECT_EQ(firm.stored("jizdy", "sluzebne"), (std::vector<std::string>{"1", "1", "1", "2"}));
  EXPECT_EQ(firm.stored("jizdy", "cena"), (std::vector<std::string>{"38.9", "38.9", "38.9", "0"}));
}

TEST_F(LogbookProcedures, CalcpriceGivesACompanyVehicleNoRateAndRefusesAVehicleWithoutKind) {
  vehicle("1AB2345", kCompany, kPassengerCar, money(650));
  // The kind is 0, so no rate group can be chosen and the whole pricing is refused.
  vehicle("2CD0001", kPrivate, 0);
  firm.add("ceny", {{"nahrada", "Osobní"}, {"datum", Date::ymd(2024, 1, 1)}, {"nova_cena", money(420)}});
  trip("1AB2345", Date::ymd(2024, 3, 15), 0, 100, 0, 0);
  trip("2CD0001", Date::ymd(2024, 3, 15), 0, 100, 0, 0);
  EXPECT_TRUE(calcprice(firm.s, "1AB2345"));
  EXPECT_FALSE(calcprice(firm.s, "2CD0001"));
  EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kCalcpriceNoKind}));
  EXPECT_EQ(firm.stored("jizdy", "sazba"), (std::vector<std::string>{"0", "0"}));
  // The company trip still receives the vehicle's consumption although its rate is 0. The refused
  // one stays as it was.
  EXPECT_EQ(firm.stored("jizdy", "spotreba"), (std::vector<std::string>{"6.5", "0"}));
}

}  // namespace
