// The reconstruction of missing trips: its lists and days to skip, the
// kilometres of the period and by fuel, its checks, the two passes of the
// generation under a fixed random source, and the review's keep and discard,
// also beside another user's reconstruction under review.

#include "logbook/reconstruction.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "logbook/procedures.h"
#include "logbook_firm.h"

using namespace obr;
using namespace obr::logbook;

namespace {

Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

// The engine is shared, so copies of the source continue one sequence instead of each starting
// again from the seed. The draws lie from 0 up to 0.999999999, never 1. The standard does not fix
// how the distribution maps the engine's output, so tests using this source should check rules and
// not exact trips.
RandomSource seeded(unsigned seed) {
  auto engine = std::make_shared<std::mt19937>(seed);
  return [engine] { return Decimal::fromUnits(std::uniform_int_distribution<long long>(0, 999'999'999)(*engine), 9); };
}
// Every draw the first of its range.
RandomSource first() {
  return [] { return Decimal(); };
}

// A second user of the same firm folder, with a session of its own.
struct LogbookFirmOther {
  explicit LogbookFirmOther(test::LogbookFirm& firm) {
    // With the same values set, this session works in the same firm folder with the same right,
    // yet has its own workspace and therefore its own openings and locks.
    for (const char* name : {"qroot", "qdirfir", "qmain", "qpuloha", "QPRU2"}) s.values().set(name, firm.s.values().get(name));
    kjopen(s);
    // A short wait keeps the tests quick when the other session holds a row.
    s.data().get("jizdy").setLockTimeout(std::chrono::milliseconds(200));
  }
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
  // The session is given pointers to the clock and the dialogs, so both are declared before it:
  // they are built first and destroyed last.
  Session s{{.clock = &clock, .dialogs = &dialogs}};
};

struct Generated {
  Date day;
  long long km;
  std::string route, purpose, driver;
};

class LogbookReconstruction : public ::testing::Test {
 protected:
  LogbookReconstruction() {
    firm.t("jizdy").setLockTimeout(std::chrono::milliseconds(200));
  }
  // Tests that leave the consumption out count on 8.00 litres per 100 km; the worked figures below
  // depend on it.
  void vehicle(const char* plate, int ownership, int kind = kPassengerCar, Decimal consumption = money(800)) {
    firm.add("auta", {{"spz", plate}, {"firemni", ownership}, {"typ_stop", kind}, {"spotreba", consumption},
                      {"uniklic", ++vehicles}});
  }
  // A key of 0 makes a stored trip look like a generated one. The readings start at zero, so any
  // chain seen later was computed.
  std::int64_t trip(const char* plate, Date day, int km, int key, const char* driver = "") {
    return firm.add("jizdy", {{"spz", plate}, {"datum", day}, {"ujeto", km}, {"uniklic", key}, {"ridic", driver},
                              {"tach_pred", 0}, {"tach_po", 0}});
  }
  void frequent(const char* route, int km) { firm.add("casjizdy", {{"misto", route}, {"ujeto", km}}); }
  // A request that passes the checks once a fitting frequent trip exists. The target is a sum the
  // generated trips must stay below, and a limit of 0 means no daily limit.
  ReconstructionRequest request(Date from, Date to, long long target, long long limit = 0) {
    ReconstructionRequest r;
    r.plate = "1AB2345";
    r.from = from;
    r.to = to;
    r.target = target;
    r.dailyLimit = limit;
    // The days run from Monday to Sunday, so the last two are the weekend.
    r.skippedWeekdays = {false, false, false, false, false, true, true};
    r.purposes = {"Servis"};
    r.drivers = {"Novák"};
    r.skipped = skippedDays(kYearlyHolidays);
    return r;
  }
  // The keyless trips of the file, in storage order.
  std::vector<Generated> generated() {
    // The file is read through an opening of its own, so only stored trips appear. The plate is
    // not compared: another vehicle's or another user's keyless trips are listed too.
    db::Workspace ws;
    db::Table& t = ws.open(firm.file("jizdy"), "r");
    std::vector<Generated> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1))
      if (t.number("uniklic").isZero())
        out.push_back({t.date("datum"), t.number("ujeto").toInt64().value_or(0),
                       std::string(text::trimRight(t.text("misto"))), std::string(text::trimRight(t.text("misto1"))),
                       std::string(text::trimRight(t.text("ridic")))});
    return out;
  }

  test::LogbookFirm firm;
  Session& s = firm.s;
  int vehicles = 0;
};

TEST_F(LogbookReconstruction, ListsStartWithEveryDriverOrNeurcenoAndTheStandardPurposes) {
  db::Table& t = firm.t("jizdy");
  // With no driver on any trip the list holds the placeholder, so a request built from it is not
  // left without a name.
  EXPECT_EQ(reconstructionDrivers(t), (std::vector<std::string>{"Neurčeno"}));
  EXPECT_EQ(reconstructionPurposes(t), (std::vector<std::string>{"Dodávka zboží", "Nabídka služeb", "Nákup materiálu",
                                                                 "Obchodní jednání", "Servis"}));
  // One named driver, even of another vehicle, replaces the placeholder instead of joining it.
  trip("9ZZ9999", Date::ymd(2024, 1, 1), 5, 1, "Novák");
  EXPECT_EQ(reconstructionDrivers(t), (std::vector<std::string>{"Novák"}));
}

TEST_F(LogbookReconstruction, DaysToSkipAreYearlyOrDatedAndIsholyRefusesWhatIsNotADate) {
  // The first entry has no year and fits each 24 December; the second fits that one day in 2025
  // and not the same day of 2026.
  const SkippedDays skipped = skippedDays({"24.12.", "21.04.2025"});
  EXPECT_EQ(isholy(s, db::Value(Date::ymd(2030, 12, 24)), skipped), 1);
  EXPECT_EQ(isholy(s, db::Value(Date::ymd(2025, 4, 21)), skipped), 1);
  EXPECT_EQ(isholy(s, db::Value(Date::ymd(2026, 4, 21)), skipped), 0);
  // Text is not a date even when it reads like one. The answer is then empty, different from the 0
  // of an ordinary day, and a notice is shown.
  EXPECT_EQ(isholy(s, db::Value(std::string("24.12.")), skipped), std::nullopt);
  EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kIsholyBadArgument}));
}

TEST_F(LogbookReconstruction, KilometresOfThePeriodAndByTheFuelAfterIt) {
  vehicle("1AB2345", kCompany);
  trip("1AB2345", Date::ymd(2024, 3, 2), 120, 1);
  trip("1AB2345", Date::ymd(2024, 3, 31), 30, 2);
  trip("1AB2345", Date::ymd(2024, 4, 1), 99, 3);
  // Both ends of the period belong to it: 120 + 30 km, while the trip of 1 April is left out.
  EXPECT_EQ(periodKm(firm.t("jizdy"), "1AB2345", Date::ymd(2024, 3, 1), Date::ymd(2024, 3, 31)), 150);
  firm.add("bnzdokl", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 4, 5)}, {"litry", 40}, {"zblitry", money(1300)}});
  firm.add("bnzdokl", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 4, 9)}, {"litry", 30}, {"zblitry", 5}});
  // No document lies inside the period, so the figure rests on the first one after it, with 13.00
  // litres left on 5 April. The later one of 9 April does not count. At 8.00 litres per 100 km, 13
  // litres reach 162.5 km.
  FuelReach reach = kmByFuel(s, "1AB2345", Date::ymd(2024, 3, 1), Date::ymd(2024, 3, 31));
  EXPECT_EQ(reach.litres, money(1300));
  EXPECT_EQ(reach.km, 163) << "162.5 rounded half away from zero";
  // A negative filling inside the period makes the litres unusable, and the call answers with a
  // refusal instead of a distance.
  firm.add("bnzdokl", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 3, 10)}, {"litry", -20}});
  EXPECT_EQ(kmByFuel(s, "1AB2345", Date::ymd(2024, 3, 1), Date::ymd(2024, 3, 31)).refusal, kBadLitres);
  // This plate is not among the vehicles, so there is no consumption to divide by.
  EXPECT_EQ(kmByFuel(s, "9ZZ9999", Date::ymd(2024, 3, 1), Date::ymd(2024, 3, 31)).refusal, kNoConsumptionFound);
  // 30 days, 4 weeks of two skipped days: 22 days of 10 km.
  const std::array<bool, 7> weekend = {false, false, false, false, false, true, true};
  // A target equal to what the limit allows is still within reach; one kilometre more is not. With
  // a limit of 0 the question does not arise.
  EXPECT_FALSE(limitTooLow(10, 220, Date::ymd(2024, 3, 1), Date::ymd(2024, 3, 31), weekend));
  EXPECT_TRUE(limitTooLow(10, 221, Date::ymd(2024, 3, 1), Date::ymd(2024, 3, 31), weekend));
  EXPECT_FALSE(limitTooLow(0, 221, Date::ymd(2024, 3, 1), Date::ymd(2024, 3, 31), weekend));
}

TEST_F(LogbookReconstruction, TheChecksComeInTheirOrder) {
  const Date a = Date::ymd(2024, 3, 1), b = Date::ymd(2024, 3, 31);
  // The request is taken by value, so each change breaks a copy and the next check starts again
  // from the good one.
  auto with = [&](ReconstructionRequest r, const std::function<void(ReconstructionRequest&)>& change) {
    change(r);
    return reconstructionRefusal(s, r);
  };
  const ReconstructionRequest r = request(a, b, 100);
  EXPECT_EQ(with(r, [&](ReconstructionRequest& x) { x.from = Date(); }), kNoPeriod);
  EXPECT_EQ(with(r, [&](ReconstructionRequest& x) { x.from = b, x.to = a; }), kStartAfterEnd);
  EXPECT_EQ(with(r, [&](ReconstructionRequest& x) { x.target = 0; }), kNoTarget);
  EXPECT_EQ(with(r, [&](ReconstructionRequest& x) { x.skippedWeekdays.fill(true); }), kEveryWeekdaySkipped);
  // The request itself is in order here; what is missing is a frequent trip to draw from.
  EXPECT_EQ(reconstructionRefusal(s, r), kNoFrequentTrips);
  frequent("Praha - Brno", 200);
  // The only trip has 200 km and the target is 100, so it cannot be used even without a daily
  // limit.
  EXPECT_EQ(reconstructionRefusal(s, r), kNoTripWithinCap);
  // The target now has room for 200 km but the daily limit of 150 has not: a trip must fit under
  // both.
  EXPECT_EQ(with(r, [&](ReconstructionRequest& x) { x.target = 300, x.dailyLimit = 150; }), kNoTripWithinCap);
  EXPECT_EQ(with(r, [&](ReconstructionRequest& x) { x.target = 300; }), "");
}

TEST_F(LogbookReconstruction, EverySkippedDayLeavesNothingAndATripAsLongAsTheTargetEndsIt) {
  vehicle("1AB2345", kCompany);
  frequent("Brno", 10);
  // 5 and 6 April 2024 are a weekend; 1 May a day to skip.
  EXPECT_EQ(reconstruct(s, request(Date::ymd(2024, 4, 6), Date::ymd(2024, 4, 7), 100), first()), 0);
  // A Wednesday, so it is the list of yearly days, not the skipped weekdays, that empties the
  // period.
  EXPECT_EQ(reconstruct(s, request(Date::ymd(2024, 5, 1), Date::ymd(2024, 5, 1), 100), first()), 0);
  // One trip of 10 km would reach the target of 10, and the sum must stay strictly below it.
  EXPECT_EQ(reconstruct(s, request(Date::ymd(2024, 4, 1), Date::ymd(2024, 4, 30), 10), first()), 0)
      << "the sum stays below the target";
  EXPECT_TRUE(generated().empty());
  EXPECT_EQ(firm.dialogs.busyTexts.front(), kGenerating);
}

TEST_F(LogbookReconstruction, TheFirstPassDrawsOnlyWithinTheLimitAndStaysBelowTheTarget) {
  vehicle("1AB2345", kCompany);
  // Route D is longer than the daily limit of 25 and must not be drawn, while the other three fit.
  for (auto [route, km] : {std::pair{"A", 10}, {"B", 20}, {"C", 20}, {"D", 30}}) frequent(route, km);
  std::set<std::string> routes;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    // Each seed starts from a month without trips, because the trips of the previous round are
    // discarded at the end of the loop.
    const long long sum = reconstruct(s, request(Date::ymd(2024, 4, 1), Date::ymd(2024, 4, 30), 300, 25), seeded(seed));
    const std::vector<Generated> rows = generated();
    long long total = 0;
    // The set is new for each seed, so a failed insertion means two trips on one day of the same
    // run.
    std::set<Date> days;
    for (const Generated& g : rows) {
      EXPECT_NE(g.route, "D");
      EXPECT_TRUE(days.insert(g.day).second) << "one a day in the first pass";
      EXPECT_GE(g.day.isoWeekday(), 1);
      EXPECT_LE(g.day.isoWeekday(), 5);
      EXPECT_EQ(g.purpose, "Servis");
      EXPECT_EQ(g.driver, "Novák");
      routes.insert(g.route);
      total += g.km;
    }
    // The returned sum must match the kilometres really written to the file.
    EXPECT_EQ(total, sum);
    EXPECT_LT(sum, 300);
    discardReconstruction(s);
    EXPECT_TRUE(generated().empty());
  }
  // Over the twelve runs each permitted route has to come up at least once, which a draw stuck on
  // one entry would fail.
  EXPECT_EQ(routes, (std::set<std::string>{"A", "B", "C"}));
}

TEST_F(LogbookReconstruction, TheSecondPassTopsUpTheLeastLoadedDaysWithinTheLimit) {
  vehicle("1AB2345", kCompany);
  int key = 0;
  // Monday 1 to Friday 5 April: each day has a trip, Wednesday the shortest.
  for (auto [day, km] : {std::pair{1, 20}, {2, 18}, {3, 5}, {4, 18}, {5, 30}})
    trip("1AB2345", Date::ymd(2024, 4, day), km, ++key);
  frequent("Kolem", 6);
  // Each working day already has a trip, so the first pass finds no empty day and all that follows
  // is the work of the second.
  ReconstructionRequest r = request(Date::ymd(2024, 4, 1), Date::ymd(2024, 4, 7), 100, 25);
  const long long sum = reconstruct(s, r, first());
  // Wednesday 5 -> 11 -> 17 -> 23, then Tuesday 18 -> 24 (the earlier of the
  // two days of 18), Thursday 18 -> 24; then the least is Monday's 20, and 6
  // more would pass 25. The weekend has no trip and takes no part.
  std::vector<std::string> days;
  for (const Generated& g : generated()) days.push_back(g.day.format());
  EXPECT_EQ(days, (std::vector<std::string>{"03.04.2024", "03.04.2024", "03.04.2024", "02.04.2024", "04.04.2024"}));
  // Five trips of 6 km. The 91 km of keyed trips do not count towards the target of 100, or a
  // second trip would already have passed it.
  EXPECT_EQ(sum, 30);
  discardReconstruction(s);
  // Every allowed day at the limit of 25 or above: nothing.
  for (auto [day, km] : {std::pair{1, 5}, {2, 7}, {3, 20}, {4, 7}}) trip("1AB2345", Date::ymd(2024, 4, day), km, ++key);
  // The added trips bring Monday to Thursday to 20 + 5, 18 + 7, 5 + 20 and 18 + 7, each 25, and
  // Friday stands at 30. Another 6 km would pass the limit everywhere.
  EXPECT_EQ(reconstruct(s, r, first()), 0);
  EXPECT_TRUE(generated().empty());
}

TEST_F(LogbookReconstruction, KeepPricesChainsAndKeysDiscardDropsOnlyTheVehiclesPeriod) {
  vehicle("1AB2345", kCompany);
  vehicle("2CD0001", kCompany);
  trip("1AB2345", Date::ymd(2024, 3, 1), 100, 1);
  // A second trip of the same day with the higher reading of 1000. The chain starts from the lower
  // one, 0, so this reading is rewritten.
  firm.add("jizdy", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 3, 1)}, {"tach_pred", 1000}, {"tach_po", 1100},
                     {"ujeto", 100}, {"uniklic", 2}});
  trip("2CD0001", Date::ymd(2024, 3, 5), 7, 0);  // keyless, of another vehicle, held by nobody
  firm.add("bnzdokl", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 2, 1)}, {"cenalitr", money(4000)}});
  frequent("Brno", 50);
  // Two days of 50 km make 100, just below 101; a third trip would reach 150.
  EXPECT_EQ(reconstruct(s, request(Date::ymd(2024, 4, 1), Date::ymd(2024, 4, 2), 101), first()), 100);
  // Pricing has to come before the keys are given, because calcprice passes over trips that have
  // one.
  keepReconstruction(s, "1AB2345");
  // The numbering covers the whole table: the other vehicle's keyless trip, which nobody holds,
  // gets 3 and the two new ones 4 and 5.
  EXPECT_EQ(firm.stored("jizdy", "uniklic"), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  // From 0 the chain runs 100, 200, then 250 and 300 over the new trips. The other vehicle's
  // reading stays 0.
  EXPECT_EQ(firm.stored("jizdy", "tach_po"), (std::vector<std::string>{"100", "200", "0", "250", "300"}));
  EXPECT_EQ(firm.stored("jizdy", "sluzebne"), (std::vector<std::string>{"0", "0", "0", "1", "1"}));
  EXPECT_EQ(firm.stored("jizdy", "cena"), (std::vector<std::string>{"0", "0", "0", "40", "40"}));
  // 50 km at 8 litres per 100 km take 4 litres, at 40.00 that is 160. A company vehicle adds no
  // compensation.
  EXPECT_EQ(firm.stored("jizdy", "celkem"), (std::vector<std::string>{"0", "0", "0", "160", "160"}));
  EXPECT_EQ(firm.stored("jizdy", "spotreba"), (std::vector<std::string>{"0", "0", "0", "8", "8"}));

  trip("1AB2345", Date::ymd(2024, 5, 20), 7, 0);  // keyless outside the period
  EXPECT_EQ(reconstruct(s, request(Date::ymd(2024, 4, 3), Date::ymd(2024, 4, 3), 101), first()), 100)
      << "one on the empty day, one more on the least loaded";
  discardReconstruction(s);
  // Five kept trips and the keyless one of 20 May remain; the two trips generated for 3 April are
  // gone.
  EXPECT_EQ(firm.stored("jizdy", "datum").size(), 6u);
  EXPECT_EQ(generated().size(), 1u) << "only the keyless trip of the period went";
}

TEST_F(LogbookReconstruction, WithoutAnyDriverEveryGeneratedTripIsNeurceno) {
  vehicle("1AB2345", kCompany);
  frequent("Brno", 10);
  frequent("Zlín", 20);
  ReconstructionRequest r = request(Date::ymd(2024, 4, 1), Date::ymd(2024, 4, 12), 150);
  // Both lists come from a table without trips, so the drivers hold just the placeholder and the
  // purposes just the standard ones.
  r.drivers = reconstructionDrivers(firm.t("jizdy"));
  r.purposes = reconstructionPurposes(firm.t("jizdy"));
  EXPECT_GT(reconstruct(s, r, seeded(11)), 0);
  std::set<std::string> drivers, purposes;
  for (const Generated& g : generated()) {
    drivers.insert(g.driver);
    purposes.insert(g.purpose);
  }
  EXPECT_EQ(drivers, (std::set<std::string>{"Neurčeno"}));
  for (const std::string& p : purposes) EXPECT_NE(std::find(r.purposes.begin(), r.purposes.end(), p), r.purposes.end());
}

TEST_F(LogbookReconstruction, AVehicleWithoutAKindKeepsItsTripsWithKeysAndNoPrices) {
  vehicle("1AB2345", kCompany, 0);
  frequent("Brno", 50);
  // A second trip on the only day would bring the sum to 100, which is not below the target.
  EXPECT_EQ(reconstruct(s, request(Date::ymd(2024, 4, 1), Date::ymd(2024, 4, 1), 100), first()), 50);
  keepReconstruction(s, "1AB2345");
  // The refused pricing must not stop the rest of the keeping: the trip still gets its key and its
  // reading of 50, and just the total stays 0.
  EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kCalcpriceNoKind}));
  EXPECT_EQ(firm.stored("jizdy", "uniklic"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(firm.stored("jizdy", "celkem"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(firm.stored("jizdy", "tach_po"), (std::vector<std::string>{"50"}));
}

TEST_F(LogbookReconstruction, AnotherUsersTripsUnderReviewSurviveThisUsersKeepAndDiscard) {
  vehicle("1AB2345", kCompany);
  // The document gives a fuel price, so the total of 160 below tells a priced trip from one left
  // alone.
  firm.add("bnzdokl", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 2, 1)}, {"cenalitr", money(4000)}});
  frequent("Brno", 50);
  // The other user's reconstruction of the same vehicle, held under review.
  LogbookFirmOther other(firm);
  EXPECT_EQ(reconstruct(other.s, request(Date::ymd(2024, 4, 1), Date::ymd(2024, 4, 1), 100), first()), 50);
  EXPECT_EQ(reconstruct(s, request(Date::ymd(2024, 4, 2), Date::ymd(2024, 4, 2), 100), first()), 50);
  // Both trips are keyless and of the same vehicle; what tells them apart is that the first is
  // held by the other session. It must come out with neither key nor price.
  keepReconstruction(s, "1AB2345");
  EXPECT_EQ(firm.stored("jizdy", "uniklic"), (std::vector<std::string>{"0", "1"}));
  EXPECT_EQ(firm.stored("jizdy", "celkem"), (std::vector<std::string>{"0", "160"}));
  // The other user's 50 km already equal the target of 50, so nothing can be added.
  EXPECT_EQ(reconstruct(s, request(Date::ymd(2024, 4, 1), Date::ymd(2024, 4, 1), 50), first()), 0)
      << "the other user's trip takes the day and counts in its sum";
  // This session has nothing left under review, so the discard must remove neither the held trip
  // nor the one already kept.
  discardReconstruction(s);
  EXPECT_EQ(firm.stored("jizdy", "uniklic"), (std::vector<std::string>{"0", "1"}));
  // Once the other user lets them go, they are anyone's to keep.
  discardReconstruction(other.s);
  // The other session's discard removes its own trip, and the kept one with key 1 stays.
  EXPECT_EQ(firm.stored("jizdy", "uniklic"), (std::vector<std::string>{"1"}));
}

}  // namespace
