// Which vehicles are due for a service inspection.

#include "logbook/service_check.h"

#include <gtest/gtest.h>

#include "logbook_firm.h"

using namespace obr;
using namespace obr::logbook;

namespace {

// Keeps the order of the result, so comparing the plates checks the sorting too.
std::vector<std::string> plates(const std::vector<DueVehicle>& due) {
  std::vector<std::string> out;
  for (const DueVehicle& v : due) out.push_back(v.plate);
  return out;
}

TEST(LogbookServiceCheck, DueByKilometresOrDateEachOnceByPlate) {
  test::LogbookFirm firm;
  const Date today = firm.s.today();  // 15 March 2024
  struct Vehicle {
    const char* plate;
    int kontkm;
    Date kontdat;
    int highestAfter;  // 0: no trips
  };
  // The plates are deliberately not added in sorted order, and the cases lie on both sides of each
  // limit: a reading of 1500 is due at 1500 but not at 1501, and the date is due yesterday and
  // today but not tomorrow.
  const Vehicle vehicles[] = {
      {"5EQ0005", 1500, Date(), 1500},                       // the reading reached exactly
      {"4BOTH04", 1000, today, 1200},                        // by both, listed once
      {"3KM0003", 1501, Date(), 1500},                       // not yet
      {"2DATE02", 0, Date::ymd(2024, 3, 14), 0},             // by date, no trips
      {"6LATER6", 0, Date::ymd(2024, 3, 16), 0},             // tomorrow
      {"1NOTRIP", 10, Date(), 0},                            // no trips: never by kilometres
      {"7ZERO07", 0, Date(), 99999},                         // not watched
  };
  for (const Vehicle& v : vehicles) {
    firm.add("auta", {{"spz", v.plate}, {"kontkm", v.kontkm}, {"kontdat", v.kontdat}, {"typ_vozu", "Škoda"}});
    // Two readings per vehicle, 100 km apart: 5EQ0005 gets 1400 and 1500, and only the higher one
    // reaches its limit.
    if (v.highestAfter) {
      firm.add("jizdy", {{"spz", v.plate}, {"tach_po", v.highestAfter - 100}});
      firm.add("jizdy", {{"spz", v.plate}, {"tach_po", v.highestAfter}});
    }
  }
  const std::vector<DueVehicle> due = dueVehicles(firm.s, today);
  EXPECT_EQ(plates(due), (std::vector<std::string>{"2DATE02", "4BOTH04", "5EQ0005"}));
  ASSERT_EQ(due.size(), 3u);
  EXPECT_EQ(due[0].model, "Škoda");
  // A vehicle due by date alone is listed without trips, and its reading is then zero.
  EXPECT_TRUE(due[0].km.isZero());
  EXPECT_EQ(due[2].km, Decimal(1500));
}

TEST(LogbookServiceCheck, ADeletedTripDoesNotCount) {
  test::LogbookFirm firm;
  firm.add("auta", {{"spz", "1AB2345"}, {"kontkm", 1000}});
  // The reading of 2000 is well past the limit of 1000, so the vehicle would be due if the deleted
  // trip were counted.
  firm.remove("jizdy", firm.add("jizdy", {{"spz", "1AB2345"}, {"tach_po", 2000}}));
  EXPECT_TRUE(dueVehicles(firm.s, firm.s.today()).empty());
}

}  // namespace
