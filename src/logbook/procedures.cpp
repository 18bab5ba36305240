/*
 * Recalculates stored trips of one vehicle, both their odometer chain and their costs, and gives
 * keys to rows that have none. inspect and calcprice find the vehicle by its plate, take its trips
 * from tripsInDateOrder and store them through TUPDATE. calcprice touches only trips whose key is
 * zero, and setuniklic fills such keys, so prices have to be calculated before keys are given. The
 * random helpers stand apart from this.
 */
#include "logbook/procedures.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "logbook/logbook_tables.h"
#include "logbook/table_rows.h"
#include "runtime/db/workspace.h"
#include "runtime/savesession.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::logbook {

namespace {

// The vehicle's trips (on or after `from` unless it is empty) in date
// order, the trips of one day in storage order.
std::vector<std::int64_t> tripsInDateOrder(db::Table& trips, std::string_view plate, Date from) {
  std::vector<std::pair<Date, std::int64_t>> dated;
  for (std::int64_t r : storedRows(trips, [&](db::Table& t) {
         return samePlate(t.text("spz"), plate) && (from.isEmpty() || !(t.date("datum") < from));
       })) {
    trips.go(r);
    dated.emplace_back(trips.date("datum"), r);
  }
  // Only the dates are compared; the stable sort is what keeps trips of one day in the order they
  // were collected.
  std::stable_sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::int64_t> out;
  for (const auto& d : dated) out.push_back(d.second);
  return out;
}

// TUPDATE works on the selected table, so this changes the selection. Callers hold a KeepSelection
// for that reason.
void commitRow(Session& s, const std::string& alias) {
  s.data().select(alias);
  TUPDATE(s, db::Value(1));
}

}  // namespace

// calcprice looks these words up in `nahrada` of the rates, where only case and trailing blanks
// are ignored. A changed spelling here would no longer find the stored rates.
std::optional<std::string> kindText(int typStop) {
  switch (typStop) {
    case kPassengerCar: return "Osobní";
    case kSingleTrack: return "Jednostopé";
    case kLorry: return "Nákladní";
    default: return std::nullopt;
  }
}

std::optional<VehicleFacts> findVehicle(db::Table& vehicles, std::string_view plate) {
  const db::Predicate filter = vehicles.filter();
  KeepRow keepRow(vehicles);
  // A vehicle hidden by the caller's filter must be found as well. The filter is put back before
  // KeepRow ends, so the row is restored under it.
  vehicles.clearFilter();
  std::optional<VehicleFacts> out;
  for (std::int64_t r : storedRows(vehicles, [&](db::Table& t) { return samePlate(t.text("spz"), plate); })) {
    vehicles.go(r);
    out = VehicleFacts{static_cast<int>(vehicles.number("firemni").toInt64().value_or(0)),
                       static_cast<int>(vehicles.number("typ_stop").toInt64().value_or(0)),
                       vehicles.number("spotreba")};
    break;
  }
  vehicles.setFilter(filter);
  return out;
}

bool inspect(Session& s, std::string_view plate, Date from) {
  db::KeepSelection keepSelected(s.data());
  db::Table& trips = s.data().get(kTrips);
  KeepRow keepRow(trips);
  SaveSession keep(s, kTrips, true);
  const std::optional<VehicleFacts> vehicle = findVehicle(s.data().get(kVehicles), plate);
  if (!vehicle) {
    s.dialogs().notice(kInspectNoVehicle);
    return false;
  }
  // A trip another user holds locked (a reconstruction under review) cannot
  // be written now; that user's keep chains it.
  std::vector<std::int64_t> rows;
  for (std::int64_t r : tripsInDateOrder(trips, plate, from))
    if (trips.go(r) && !trips.lockedElsewhere()) rows.push_back(r);
  if (rows.empty()) return true;
  if (vehicle->ownership == kCompany) {
    trips.go(rows.front());
    const Date firstDay = trips.date("datum");
    Decimal reading;
    bool any = false;
    for (std::int64_t r : rows) {
      trips.go(r);
      if (trips.date("datum") != firstDay) break;
      const Decimal start = trips.number("tach_pred");
      // Trips of the first day may be stored in any order, so the chain starts from the lowest
      // reading of that day. An earlier trip's closing reading is not consulted when `from` cuts
      // it off.
      if (!any || start < reading) reading = start;
      any = true;
    }
    // Each trip starts where the one before ended: from 1000, trips of 50 and 30 km become 1000 to
    // 1050 and 1050 to 1080. A reading that is already right is not written again, except a start
    // of zero.
    for (std::int64_t r : rows) {
      trips.go(r);
      const Decimal start = trips.number("tach_pred");
      if (start != reading || start.isZero()) {
        trips.set("tach_pred", reading);
        commitRow(s, kTrips);
      }
      reading = trips.number("tach_pred") + trips.number("ujeto");
      if (trips.number("tach_po") != reading) {
        trips.set("tach_po", reading);
        commitRow(s, kTrips);
      }
    }
  } else {
    // Any ownership other than kCompany keeps no odometer chain. The zeros are set on all the rows
    // first and stored by one TUPDATE.
    for (std::int64_t r : rows) {
      trips.go(r);
      trips.set("tach_pred", 0);
      trips.set("tach_po", 0);
    }
    s.data().select(kTrips);
    TUPDATE(s);
  }
  return true;
}

RandomSource clockSeededSource(Session& s) {
  const DateTime now = s.clock().now();
  const std::uint64_t seed = std::hash<std::string>{}(now.date().toField()) ^
                             static_cast<std::uint64_t>(((now.hour() * 60 + now.minute()) * 60 + now.second()) * 1000 +
                                                        now.millisecond());
  // Copies of the returned function share this engine, so they continue one sequence instead of
  // each repeating it from the seed.
  auto engine = std::make_shared<std::mt19937_64>(seed);
  return [engine]() {
    std::uniform_int_distribution<long long> units(0, 999'999'999);
    // 250,000,000 units at nine places are 0.25, so the result runs from 0 to 0.999999999 and
    // never reaches 1.
    return Decimal::fromUnits(units(*engine), 9);
  };
}

// Gives a whole number from 1 to n, or 0 when n is not positive. For n = 6 the power is 10; a draw
// of 0.73 gives 7, and 7 % 6 + 1 = 2. The power needs long long, since an n of ten digits takes it
// to 10,000,000,000.
int retrand(int n, const RandomSource& source) {
  if (n <= 0) return 0;
  long long power = 1;
  for (int left = n; left > 0; left /= 10) power *= 10;
  const long long r = (Decimal(power) * source()).truncate(0).toInt64().value_or(0);
  return static_cast<int>(r % n) + 1;
}

bool setuniklic(Session& s, const std::string& alias) {
  if (text::trim(alias).empty()) {
    s.dialogs().notice(kSetuniklicBadArgument);
    return false;
  }
  db::Table* t = s.data().find(alias);
  if (!t) {
    s.dialogs().notice("Setuniklic - tabulka " + alias + " není otevřena");
    return false;
  }
  if (!t->structure().has("uniklic")) {
    s.dialogs().notice("Setuniklic - tabulka " + alias + " neobsahuje položku UNIKLIC, provedte reindex");
    return false;
  }
  db::KeepSelection keepSelected(s.data());
  KeepRow keepRow(*t);
  SaveSession keep(s, alias, true);
  const bool heldBefore = t->fileLocked();
  // Under the file lock the table is read anew: keys other users stored count.
  const bool locked = heldBefore || t->lockFile();
  // Read after the lock attempt, because a key drawn earlier could meanwhile have been given to
  // another user's row. With a highest key of 41, the keyless rows get 42, 43 and so on.
  long long k = highestKey(*t);
  const int f = t->field("uniklic");
  // A keyless row another user holds locked (trips of a reconstruction under
  // review) is that user's to key or to drop.
  for (std::int64_t r :
       storedRows(*t, [f](db::Table& row) { return row.get(f).number().isZero() && !row.lockedElsewhere(); })) {
    t->go(r);
    t->set(f, db::Value(++k));
    commitRow(s, t->alias());
  }
  // A lock the caller already held stays in place for the caller to release.
  if (locked && !heldBefore) t->unlockFile();
  return true;
}

Decimal rateAt(db::Table& rates, std::string_view kind, Date date) {
  KeepRow keepRow(rates);
  const db::Predicate filter = rates.filter();
  rates.clearFilter();
  Date best;
  Decimal rate;
  for (std::int64_t r : storedRows(rates, [&](db::Table& t) {
         return text::equalNoCase(text::trimRight(t.text("nahrada")), text::trimRight(kind)) &&
                !t.date("datum").isEmpty() && !(date < t.date("datum"));
       })) {
    rates.go(r);
    // The latest rate not after the date wins: with rates from day 10 and day 20, a trip on day 15
    // takes the one from day 10. Of two with the same date the first met stays. When none applies,
    // the result is zero.
    if (best.isEmpty() || best < rates.date("datum")) {
      best = rates.date("datum");
      rate = rates.number("nova_cena");
    }
  }
  rates.setFilter(filter);
  return rate;
}

// Fuel cost plus the rate per km, rounded to two places at the end. At 40 per litre, 150 km, 6
// l/100 km and a rate of 4 this is 40 * 900 / 100 + 600 = 960.00.
Decimal tripTotal(Decimal fuelPrice, Decimal km, Decimal consumption, Decimal rate) {
  return Decimal::mulDiv(fuelPrice, km * consumption, Decimal(100), 2, km * rate);
}

// The same search as rateAt, over the vehicle's own fuel documents. Before the first document the
// price is zero, which leaves only the rate part in tripTotal.
Decimal fuelPriceAt(db::Table& fuel, std::string_view plate, Date date) {
  KeepRow keepRow(fuel);
  const db::Predicate filter = fuel.filter();
  fuel.clearFilter();
  Date best;
  Decimal price;
  for (std::int64_t r : storedRows(fuel, [&](db::Table& t) {
         return samePlate(t.text("spz"), plate) && !t.date("datum").isEmpty() && !(date < t.date("datum"));
       })) {
    fuel.go(r);
    if (best.isEmpty() || best < fuel.date("datum")) {
      best = fuel.date("datum");
      price = fuel.number("cenalitr");
    }
  }
  fuel.setFilter(filter);
  return price;
}

bool calcprice(Session& s, std::string_view plate) {
  db::KeepSelection keepSelected(s.data());
  db::Table& trips = s.data().get(kTrips);
  KeepRow keepRow(trips);
  SaveSession keep(s, kTrips, true);
  const std::optional<VehicleFacts> vehicle = findVehicle(s.data().get(kVehicles), plate);
  if (!vehicle) {
    s.dialogs().notice(kCalcpriceNoVehicle);
    return false;
  }
  // Checked for every ownership, so a company vehicle of unknown kind is refused too, although its
  // rate is zero anyway.
  const std::optional<std::string> kind = kindText(vehicle->kind);
  if (!kind) {
    s.dialogs().notice(kCalcpriceNoKind);
    return false;
  }
  db::Table& rates = s.data().get(kRates);
  db::Table& fuel = s.data().get(kFuelDocuments);
  for (std::int64_t r : tripsInDateOrder(trips, plate, Date())) {
    trips.go(r);
    // A keyless trip another user holds is that user's reconstruction under review.
    if (!trips.number("uniklic").isZero() || trips.lockedElsewhere()) continue;
    const Date day = trips.date("datum");
    const Decimal rate = vehicle->ownership == kPrivate ? rateAt(rates, *kind, day) : Decimal();
    const Decimal price = fuelPriceAt(fuel, plate, day);
    // Whatever these fields held before is replaced, while `ujeto` is only read and must already
    // be filled in.
    trips.set("sazba", rate);
    trips.set("spotreba", vehicle->consumption);
    trips.set("spot_plus", 0);
    trips.set("ostatni", 0);
    trips.set("zvyseni", 0);
    trips.set("sluzebne", 1);
    trips.set("cena", price);
    trips.set("celkem", tripTotal(price, trips.number("ujeto"), vehicle->consumption, rate));
  }
  // The rows changed in the loop are stored together here, not one by one as in setuniklic.
  s.data().select(kTrips);
  TUPDATE(s);
  return true;
}

}  // namespace obr::logbook
