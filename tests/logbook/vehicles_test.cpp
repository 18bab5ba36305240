// The vehicle rules: keys, the plate checks, the delete guard, two users
// adding at once, the fuel list, the consumption proposal and the limits.

#include "logbook/vehicles.h"

#include <gtest/gtest.h>

#include "logbook_firm.h"
#include "support/child_process.h"
#include "support/counting_dialogs.h"

using namespace obr;
using namespace obr::logbook;

namespace {

Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

TEST(LogbookVehicles, APlateAnotherVehicleHasInAnyCaseOrNoneIsRefused) {
  test::LogbookFirm firm;
  firm.add("auta", {{"spz", "1AB2345"}, {"uniklic", 1}, {"spotreba", 5}});
  db::Table& auta = firm.t("auta");
  struct Case {
    const char* plate;
    VehicleCheck expected;
  };
  // An empty plate has no result of its own: it is answered with PlateTaken, like a plate that
  // differs from a stored one only in case.
  for (const Case& c : {Case{"1ab2345", VehicleCheck::PlateTaken}, Case{"", VehicleCheck::PlateTaken},
                        Case{"2CD0001", VehicleCheck::Ok}}) {
    appendVehicle(auta);
    auta.set("spz", c.plate);
    // Filled in so that a missing consumption cannot be what the check reports.
    auta.set("spotreba", 5);
    EXPECT_EQ(checkVehicle(auta), c.expected) << c.plate;
    // Abandons the row, so each plate is checked against the one stored vehicle and not against
    // earlier cases.
    auta.revert();
  }
  EXPECT_EQ(checkMessage(VehicleCheck::PlateTaken), kPlateTaken);
  EXPECT_EQ(checkMessage(VehicleCheck::PlateChanged), kPlateChanged);
}

TEST(LogbookVehicles, AStoredVehiclesPlateCannotChangeItsOtherFieldsCan) {
  test::LogbookFirm firm;
  db::Table& auta = firm.t("auta");
  auta.go(firm.add("auta", {{"spz", "1AB2345"}, {"uniklic", 1}, {"spotreba", 5}}));
  auta.set("majitel", "Novák");
  EXPECT_EQ(checkVehicle(auta), VehicleCheck::Ok);
  auta.set("spz", "1AB2346");
  EXPECT_EQ(checkVehicle(auta), VehicleCheck::PlateChanged);
  // Putting the stored plate back lifts the refusal, since the row is compared with what is
  // stored. Only then can the check get as far as the missing consumption.
  auta.set("spz", "1AB2345");
  auta.set("spotreba", 0);
  EXPECT_EQ(checkVehicle(auta), VehicleCheck::NoConsumption);
}

TEST(LogbookVehicles, AnAbandonedNewVehicleLeavesNoRowAndItsKeyComesAgain) {
  test::LogbookFirm firm;
  firm.remove("auta", firm.add("auta", {{"spz", "OLD"}, {"uniklic", 4}}));
  db::Table& auta = firm.t("auta");
  appendVehicle(auta);
  EXPECT_EQ(auta.number("uniklic"), Decimal(5)) << "the deleted vehicle's key counts";
  auta.revert();
  EXPECT_EQ(auta.countVisible(), 0u);
  appendVehicle(auta);
  // The reverted row did not use up key 5, so the next new vehicle gets it again.
  EXPECT_EQ(auta.number("uniklic"), Decimal(5));
  auta.set("spz", "1ab2345");
  auta.set("spotreba", 5);
  EXPECT_TRUE(storeVehicle(firm.s, auta, true).ok);
  // The plate was set in small letters directly on the table, with no screen involved, so the
  // capitals come from storeVehicle.
  EXPECT_EQ(firm.stored("auta", "spz"), (std::vector<std::string>{"1AB2345"}));
}

TEST(LogbookVehicles, TwoUsersAddingAtOnceGetDifferentKeys) {
  test::LogbookFirm first;
  test::LogbookFirm second(false);
  // The second user works in the first one's folder.
  second.s.values().set("qroot", first.dir.path().string());
  // Opens the tables, so the folder has to be set before this call.
  logbook::kjopen(second.s);
  db::Table& mine = first.t("auta");
  db::Table& theirs = second.t("auta");
  appendVehicle(mine);
  appendVehicle(theirs);
  // Both rows are pending, and neither user sees the other's, so both have drawn key 1.
  EXPECT_EQ(mine.number("uniklic"), theirs.number("uniklic"));
  theirs.set("spz", "2CD0001");
  ASSERT_TRUE(storeVehicle(second.s, theirs, true).ok);
  mine.set("spz", "1AB2345");
  // Key 1 was stored by the other user in the meantime, so this row is stored under 2, although it
  // was the first to be appended.
  ASSERT_TRUE(storeVehicle(first.s, mine, true).ok);
  EXPECT_EQ(first.stored("auta", "uniklic"), (std::vector<std::string>{"1", "2"}));
  // A plate the other user stored meanwhile is refused at the store.
  appendVehicle(theirs);
  theirs.set("spz", "1AB2345");
  // checkVehicle is not called here: the store itself looks for the plate again and returns the
  // message for the user.
  const VehicleStore refused = storeVehicle(second.s, theirs, true);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.message, kPlateTaken);
}

TEST(LogbookVehicles, AVehicleWithTripsOrFuelDocumentsIsInUse) {
  test::LogbookFirm firm;
  firm.add("jizdy", {{"spz", "1AB2345"}});
  firm.add("bnzdokl", {{"spz", "2CD0001"}});
  // A trip that has been deleted does not hold on to its vehicle.
  firm.remove("jizdy", firm.add("jizdy", {{"spz", "3EF0002"}}));
  // Trailing blanks in the plate asked for make no difference.
  EXPECT_TRUE(vehicleInUse(firm.s, "1AB2345  "));
  EXPECT_TRUE(vehicleInUse(firm.s, "2CD0001"));
  EXPECT_FALSE(vehicleInUse(firm.s, "3EF0002"));
  EXPECT_FALSE(vehicleInUse(firm.s, "4GH0003"));
}

TEST(LogbookVehicles, TheFuelList) {
  test::LogbookFirm firm;
  const std::vector<std::string> standard = {"LPG", "Nafta", "Natural", "Speciál", "Super"};
  EXPECT_EQ(fuelList(firm.t("auta")), standard);
  // The small "bioplyn" comes first because sorting ignores case, and "Nafta", already a standard
  // fuel, is not listed twice.
  firm.add("auta", {{"spz", "A"}, {"benzin", "bioplyn"}});
  firm.add("auta", {{"spz", "B"}, {"benzin", "Nafta"}});
  EXPECT_EQ(fuelList(firm.t("auta")),
            (std::vector<std::string>{"bioplyn", "LPG", "Nafta", "Natural", "Speciál", "Super"}));
  EXPECT_EQ(withFuel(standard, "Elektro"),
            (std::vector<std::string>{"Elektro", "LPG", "Nafta", "Natural", "Speciál", "Super"}));
  // A fuel already in the list adds nothing.
  EXPECT_EQ(withFuel(standard, "LPG"), standard);
}

TEST(LogbookVehicles, TheConsumptionProposal) {
  struct Case {
    Decimal a, b, c, expected;
  };
  // The average of the values that are not zero: (7.20 + 9.00) / 2 = 8.10, and 6.50 alone stays
  // 6.50. Three zeros give 0, with no division by a count of zero. (5.00 + 6.00 + 7.01) / 3 =
  // 6.0033 is rounded to 6.00.
  for (const Case& c : {Case{money(720), 0, money(900), money(810)}, Case{money(650), 0, 0, money(650)},
                        Case{0, 0, 0, 0}, Case{money(500), money(600), money(701), money(600)}})
    EXPECT_EQ(consumptionProposal(c.a, c.b, c.c), c.expected) << c.a.toString() << " " << c.c.toString();
}

TEST(LogbookVehicles, NegativeFieldsAreRefused) {
  struct Case {
    const char* field;
    Decimal value;
    std::string expected;
  };
  // An empty text means accepted. Zero is allowed; the refusal starts below it, and each field has
  // its own message.
  for (const Case& c : {Case{"obsah", -1, kNegativeCapacity}, Case{"spotreba", money(-1), kNegativeConsumption},
                        Case{"kontkm", -1, kNegativeKm}, Case{"kontkm", 0, ""}, Case{"obsah", 1500, ""}})
    EXPECT_EQ(fieldRefusal(c.field, c.value), c.expected) << c.field;
}

}  // namespace

namespace {

// Two programs add a vehicle at once: the other program stores its vehicle
// while this one's new row waits; the key is drawn again when this one stores.
TEST(LogbookVehicles, TwoProcessesAddingAtOnceGetDifferentKeys) {
  using test::ChildProcess;
  test::LogbookFirm firm;
  db::Table& mine = firm.t("auta");
  // Appended before the other program starts, so this row already holds key 1 while the other one
  // is stored.
  appendVehicle(mine);
  ASSERT_EQ(mine.number("uniklic"), Decimal(1));
  const std::string folder = firm.dir.path().string();
  // The exit code tells which step failed: 2 if the other program did not draw key 1 as well, 3 if
  // its store was refused. The folder is captured by value, so the child has its own copy.
  ChildProcess other([folder] {
    test::CountingDialogs d;
    Session s(SessionOptions{.dialogs = &d});
    // The session's values have to be in place before kjopen opens the tables of the shared
    // folder.
    s.values().set("qroot", folder);
    s.values().set("qdirfir", std::string());
    s.values().set("qmain", 0);
    s.values().set("qpuloha", std::string("U2"));
    s.values().set("QPRU2", 3);
    logbook::kjopen(s);
    db::Table& theirs = s.data().get(kVehicles);
    appendVehicle(theirs);
    if (theirs.number("uniklic") != Decimal(1)) return 2;
    theirs.set("spz", "2CD0001");
    return storeVehicle(s, theirs, true).ok ? 0 : 3;
  });
  // The wait ends before this program stores its vehicle, which fixes the order: the other vehicle
  // is in the file first.
  const auto status = other.wait(std::chrono::seconds(60));
  ASSERT_TRUE(ChildProcess::exitedWith(status, 0)) << ChildProcess::describe(status);
  mine.set("spz", "1AB2345");
  ASSERT_TRUE(storeVehicle(firm.s, mine, true).ok);
  EXPECT_EQ(firm.stored("auta", "spz"), (std::vector<std::string>{"2CD0001", "1AB2345"}));
  // Both drew 1. The one stored first kept it, and this program's row got 2 when it was stored.
  EXPECT_EQ(firm.stored("auta", "uniklic"), (std::vector<std::string>{"1", "2"}));
}

}  // namespace
