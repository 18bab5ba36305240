// The rules of the trips list and the frequent trips: which trips the list
// shows, the bounds it comes back to, the drivers, the key of a new trip
// drawn again under the lock, and the frequent trips listed once.

#include "logbook/trips.h"

#include <gtest/gtest.h>

#include "logbook/frequent_trips.h"
#include "logbook_firm.h"

using namespace obr;
using namespace obr::logbook;

namespace {

class LogbookTrips : public ::testing::Test {
 protected:
  std::int64_t trip(const char* plate, Date day, int type, const char* driver, int key) {
    return firm.add("jizdy", {{"spz", plate}, {"datum", day}, {"sluzebne", type}, {"ridic", driver}, {"uniklic", key}});
  }
  // Returns the record numbers in table order, as a walk through the filtered list meets them. The
  // filter is cleared at the end so that the next case starts from the whole table.
  std::vector<std::int64_t> shown(const TripFilter& f) {
    db::Table& t = firm.t("jizdy");
    t.setFilter(tripFilter(t, f));
    std::vector<std::int64_t> out;
    for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip(1)) out.push_back(t.recno());
    t.clearFilter();
    return out;
  }

  test::LogbookFirm firm;
};

TEST_F(LogbookTrips, TheFilterTakesPlateTypeDriverAndInclusiveBounds) {
  const Date march = Date::ymd(2024, 3, 1), april = Date::ymd(2024, 4, 1);
  const auto a = trip("1AB2345", march, kBusinessTrip, "Novák", 1);
  // The plate is in small letters on purpose: the trip belongs to the same vehicle as the first
  // one.
  const auto b = trip("1ab2345", april, kPrivateTrip, "Dvořák", 2);
  const auto c = trip("2CD0001", march, kBusinessTrip, "Novák", 3);
  const auto undated = trip("1AB2345", Date(), kBusinessTrip, "", 4);
  struct Case {
    TripFilter f;
    std::vector<std::int64_t> rows;
  };
  // The second member, when true, lets in the trips of other vehicles too. An empty lower bound
  // lets undated trips through, while a lower bound of 1 March shuts them out. With both bounds
  // empty, just the undated trip is left.
  const Case cases[] = {
      {{"1AB2345", false, TripType::All, "", Date(), april}, {a, b, undated}},
      {{"1AB2345", true, TripType::All, "", Date(), april}, {a, b, c, undated}},
      {{"1AB2345", false, TripType::Private, "", Date(), april}, {b}},
      {{"1AB2345", false, TripType::Business, "", march, april}, {a}},
      {{"1AB2345", false, TripType::All, "NOVÁK", Date(), april}, {a}},
      {{"1AB2345", false, TripType::All, "", april, april}, {b}},
      {{"1AB2345", false, TripType::All, "", Date(), Date()}, {undated}},
  };
  for (const Case& k : cases) EXPECT_EQ(shown(k.f), k.rows);
}

TEST_F(LogbookTrips, BoundsDriversAndTheEarliestShownTrip) {
  db::Table& t = firm.t("jizdy");
  // With no trips, the range runs from an empty date to today.
  EXPECT_EQ(dateBounds(t, firm.s.today()).from, Date());
  EXPECT_EQ(dateBounds(t, firm.s.today()).to, firm.s.today());
  EXPECT_TRUE(tripDrivers(t).empty());
  EXPECT_EQ(earliestShown(t), Date());
  trip("1AB2345", Date::ymd(2024, 2, 1), kBusinessTrip, "Novák", 1);
  trip("2CD0001", Date::ymd(2025, 1, 1), kBusinessTrip, "Dvořák", 2);
  trip("2CD0001", Date::ymd(2024, 1, 1), kBusinessTrip, "Novák", 3);
  // Deleted again at once. It has the earliest date and a driver of its own, so it would show up
  // in the bounds and among the drivers if it were counted.
  const auto removed = trip("2CD0001", Date::ymd(2023, 1, 1), kBusinessTrip, "Adam", 4);
  firm.remove("jizdy", removed);
  EXPECT_EQ(dateBounds(t, firm.s.today()).from, Date::ymd(2024, 1, 1));
  EXPECT_EQ(dateBounds(t, firm.s.today()).to, Date::ymd(2025, 1, 1)) << "a later trip than today";
  EXPECT_EQ(tripDrivers(t), (std::vector<std::string>{"Dvořák", "Novák"}));
  t.setFilter(tripFilter(t, {"1AB2345", false, TripType::All, "", Date(), Date::ymd(2030, 1, 1)}));
  // The filter decides: the earliest trip of all is 1 January 2024, but it belongs to the other
  // vehicle.
  EXPECT_EQ(earliestShown(t), Date::ymd(2024, 2, 1));
  // The highest key is 4, on the deleted trip, so the next one is 5; the visible trips alone would
  // give 4.
  EXPECT_EQ(nextKey(t), 5) << "the deleted trip's key counts";
}

TEST_F(LogbookTrips, ANewTripsKeyIsDrawnAgainWhenItIsStored) {
  trip("1AB2345", Date::ymd(2024, 2, 1), kBusinessTrip, "Novák", 7);
  db::Table& t = firm.t("jizdy");
  // Makes jizdy the selected table; storeTrip below is given the session and no table.
  firm.s.data().select("jizdy");
  appendTrip(t, "1AB2345", Decimal(6), firm.s.today());
  EXPECT_EQ(t.number("uniklic"), Decimal(8));
  EXPECT_EQ(t.date("datum"), firm.s.today());
  EXPECT_EQ(t.number("spotreba"), Decimal(6));
  {
    // Another user stores a trip with the key meanwhile.
    db::Workspace other;
    // A separate workspace opens the same file, so this row is committed independently of the new
    // trip still pending in `t`.
    db::Table& o = other.open(firm.file("jizdy"), "jizdy2");
    o.appendBlank();
    o.set("uniklic", db::Value(8));
    ASSERT_TRUE(o.commit().ok);
  }
  ASSERT_TRUE(storeTrip(firm.s, true));
  // The new trip was shown with key 8. The other user's row has taken 8 in the meantime, so at the
  // store it becomes 9.
  EXPECT_EQ(firm.stored("jizdy", "uniklic"), (std::vector<std::string>{"7", "8", "9"}));
}

TEST_F(LogbookTrips, AFrequentTripIsListedOncePerRouteAndKm) {
  db::Table& f = firm.t("casjizdy");
  EXPECT_TRUE(addFrequentTrip(firm.s, "Praha - Brno", 200));
  // Case and trailing blanks do not make a different route, so with the same 200 km this is
  // refused and a notice is shown.
  EXPECT_FALSE(addFrequentTrip(firm.s, "praha - brno   ", 200));
  EXPECT_EQ(firm.dialogs.notices, (std::vector<std::string>{kRouteListed}));
  // The same route with 210 km is another frequent trip, and it is stored in the spelling it was
  // typed in.
  EXPECT_TRUE(addFrequentTrip(firm.s, "praha - brno", 210));
  EXPECT_EQ(firm.stored("casjizdy", "misto"), (std::vector<std::string>{"Praha - Brno", "praha - brno"}));
  // The entry's checks, in their order; the row does not meet itself.
  f.goTop();
  EXPECT_EQ(checkFrequentTrip(f), FrequentCheck::Ok);
  // With 210 km the first row now equals the second one, again apart from case.
  f.set("ujeto", 210);
  EXPECT_EQ(checkFrequentTrip(f), FrequentCheck::Duplicate);
  // A blank row lacks both route and km. The route is asked for first; once it is filled in, the
  // missing km are reported, and then the negative ones.
  f.appendBlank();
  EXPECT_EQ(checkFrequentTrip(f), FrequentCheck::NoRoute);
  f.set("misto", db::Value(std::string("Ostrava")));
  EXPECT_EQ(checkFrequentTrip(f), FrequentCheck::NoKm);
  f.set("ujeto", -5);
  EXPECT_EQ(checkFrequentTrip(f), FrequentCheck::NegativeKm);
  EXPECT_EQ(frequentCheckMessage(FrequentCheck::NoKm), "Nemáte vyplněné ujeté kilometry");
  // Drops the blank row, which was there only for the checks.
  f.revert();
}

}  // namespace
