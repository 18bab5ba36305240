/*
 * Fills a period with made-up trips drawn at random from the frequent trips. reconstructionRefusal
 * must have passed before reconstruct runs, since the draws there need at least one candidate.
 * reconstruct narrows `jizdy` to the vehicle and period, gives days without a trip one each, then
 * tops up the day with the fewest kilometres. The rows carry no key and stay locked until
 * keepReconstruction numbers them or discardReconstruction deletes them, so a zero `uniklic` is
 * what ties the steps together.
 */
#include "logbook/reconstruction.h"

#include <algorithm>
#include <map>

#include "logbook/logbook_tables.h"
#include "logbook/table_rows.h"
#include "logbook/trip_entry.h"
#include "logbook/trips.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::logbook {

namespace {

// The view of the reconstruction takes a trip by its plate in upper case
// without surrounding blanks.
bool vehicleTrip(const db::Table& t, std::string_view plate) {
  return text::upper(text::trim(t.text("spz"))) == text::upper(text::trim(plate));
}

// Both ends belong to the period, and a period of one day has from equal to to.
bool inPeriod(Date d, Date from, Date to) { return !(d < from) && !(to < d); }

// Cuts the fraction towards zero, so 12.7 gives 12; a value that does not fit 64 bits counts as 0.
long long whole(Decimal d) { return d.truncate(0).toInt64().value_or(0); }

struct FrequentTrip {
  std::string route;
  long long km = 0;
};

// The frequent trips in order of their km, the shorter first.
std::vector<FrequentTrip> frequentByKm(db::Table& frequent) {
  KeepRow keep(frequent);
  std::vector<FrequentTrip> out;
  // The row numbers are gathered first and visited afterwards. The stable sort below then keeps
  // trips of equal length in the order they were gathered, so the same draws pick the same routes.
  for (std::int64_t r : storedRows(frequent, [](db::Table&) { return true; })) {
    frequent.go(r);
    out.push_back({std::string(text::trimRight(frequent.text("misto"))), whole(frequent.number("ujeto"))});
  }
  std::stable_sort(out.begin(), out.end(), [](const FrequentTrip& a, const FrequentTrip& b) { return a.km < b.km; });
  return out;
}

// The cap itself is allowed: with a cap of 40 a trip of 40 km stays and one of 41 goes.
std::vector<FrequentTrip> within(const std::vector<FrequentTrip>& trips, long long cap) {
  std::vector<FrequentTrip> out;
  for (const FrequentTrip& t : trips)
    if (t.km <= cap) out.push_back(t);
  return out;
}

bool anyAboveZero(const std::vector<FrequentTrip>& trips) {
  return std::any_of(trips.begin(), trips.end(), [](const FrequentTrip& t) { return t.km > 0; });
}

bool skippedDay(Date d, const ReconstructionRequest& r) {
  // isoWeekday runs from 1 for Monday, the array from 0, so Monday is element 0.
  if (r.skippedWeekdays[static_cast<std::size_t>(d.isoWeekday() - 1)]) return true;
  const std::string text = d.format();
  // The first six characters are the day and month with their dots: "24.12.2023" gives "24.12.",
  // which matches a yearly row, while the whole text matches a dated one.
  const std::string day = text.substr(0, 6);
  return std::find(r.skipped.yearly.begin(), r.skipped.yearly.end(), day) != r.skipped.yearly.end() ||
         std::find(r.skipped.dated.begin(), r.skipped.dated.end(), text) != r.skipped.dated.end();
}

// The kilometres of the vehicle's stored trips by their day within the period.
std::map<Date, long long> kmByDay(db::Table& trips, const ReconstructionRequest& r) {
  KeepRow keep(trips);
  std::map<Date, long long> out;
  for (std::int64_t row : storedRows(trips, [&](db::Table& t) {
         return vehicleTrip(t, r.plate) && inPeriod(t.date("datum"), r.from, r.to);
       })) {
    trips.go(row);
    // Each trip loses its fraction before it is added, so two trips of 10.6 km make 20. A trip of
    // 0 km still creates an entry, which makes its day count as taken.
    out[trips.date("datum")] += whole(trips.number("ujeto"));
  }
  return out;
}

const std::string& drawn(const std::vector<std::string>& pool, const RandomSource& random) {
  static const std::string none;
  // The draw is counted from 1, and 0 is taken as nothing drawn, which leaves the purpose or
  // driver blank when none was selected.
  const int i = retrand(static_cast<int>(pool.size()), random);
  return i == 0 ? none : pool[static_cast<std::size_t>(i - 1)];
}

void appendGenerated(db::Table& trips, const ReconstructionRequest& r, Date day, const FrequentTrip& f,
                     const RandomSource& random) {
  // The purpose is drawn before the driver, and both after the route. Changing this order changes
  // the result of a run repeated with the same random source.
  const std::string purpose = drawn(r.purposes, random);
  const std::string driver = drawn(r.drivers, random);
  trips.appendBlank();
  trips.set("datum", db::Value(day));
  trips.set("spz", db::Value(r.plate));
  trips.set("misto", db::Value(f.route));
  trips.set("ujeto", db::Value(f.km));
  trips.set("misto1", db::Value(purpose));
  trips.set("ridic", db::Value(driver));
}

// Commits the generated trips and holds every keyless trip of the vehicle's
// period that nobody else holds, until the review lets them go.
void commitAndHold(Session& s, db::Table& trips, const ReconstructionRequest& r) {
  // TUPDATE is given no table, so `jizdy` has to be the selected one before the call.
  s.data().select(kTrips);
  TUPDATE(s);
  KeepRow keep(trips);
  for (std::int64_t row : storedRows(trips, [&](db::Table& t) {
         // Keyless trips that were there before the run match as well and are locked with the new
         // ones.
         return vehicleTrip(t, r.plate) && inPeriod(t.date("datum"), r.from, r.to) &&
                t.number("uniklic").isZero() && !t.lockedElsewhere();
       })) {
    trips.go(row);
    trips.lockRecord();
  }
}

}  // namespace

std::vector<std::string> reconstructionDrivers(db::Table& trips) {
  std::vector<std::string> drivers = tripDrivers(trips);
  if (drivers.empty()) drivers.push_back(kUnknownDriver);
  return drivers;
}

std::vector<std::string> reconstructionPurposes(db::Table& trips) {
  std::vector<std::string> out;
  for (const std::string& p : purposeChoices(trips)) out.emplace_back(text::trimRight(p));
  return out;
}

SkippedDays skippedDays(const std::vector<std::string>& selectedRows) {
  SkippedDays out;
  // A row of six characters such as "24.12." goes to the yearly list, any other length to the
  // dated one.
  for (const std::string& row : selectedRows) (row.size() == 6 ? out.yearly : out.dated).push_back(row);
  return out;
}

std::optional<int> isholy(Session& s, const db::Value& day, const SkippedDays& skipped) {
  if (!day.isDate()) {
    s.dialogs().notice(kIsholyBadArgument);
    return std::nullopt;
  }
  // The request is left at its defaults apart from the lists, so no weekday is skipped and only
  // the listed days count. An empty date gives 0.
  ReconstructionRequest r;
  r.skipped = skipped;
  return !day.date().isEmpty() && skippedDay(day.date(), r) ? 1 : 0;
}

long long highestReading(db::Table& trips, std::string_view plate) {
  KeepRow keep(trips);
  // The search starts from zero, so the result is never negative.
  Decimal highest;
  for (std::int64_t r : storedRows(trips, [&](db::Table& t) { return samePlate(t.text("spz"), plate); })) {
    trips.go(r);
    highest = std::max(highest, trips.number("tach_po"));
  }
  return whole(highest);
}

long long periodKm(db::Table& trips, std::string_view plate, Date from, Date to) {
  KeepRow keep(trips);
  Decimal sum;
  for (std::int64_t r : storedRows(trips, [&](db::Table& t) {
         return samePlate(t.text("spz"), plate) && inPeriod(t.date("datum"), from, to);
       })) {
    trips.go(r);
    sum += trips.number("ujeto");
  }
  // The fraction is cut once, after adding: two trips of 10.6 km give 21 here, while kmByDay gives
  // 20.
  return whole(sum);
}

FuelReach kmByFuel(Session& s, std::string_view plate, Date from, Date to) {
  db::Table& fuel = s.data().get(kFuelDocuments);
  FuelReach out;
  {
    KeepRow keep(fuel);
    // There is no upper bound here, because the first filling that tells what was left in the tank
    // may come after the end of the period.
    const std::vector<std::int64_t> rows = storedRows(fuel, [&](db::Table& t) {
      return samePlate(t.text("spz"), plate) && !(t.date("datum") < from);
    });
    std::optional<Date> first;
    for (std::int64_t r : rows) {
      fuel.go(r);
      if (!first || fuel.date("datum") < *first) first = fuel.date("datum");
    }
    for (std::int64_t r : rows) {
      fuel.go(r);
      // Litres bought count up to the end of the period, litres left only for the first filling
      // day. With 10 left and 40 bought on the 5th and 20 bought on the 20th, the sum is 70; at 7
      // litres per 100 km that allows 1000 km.
      if (!(to < fuel.date("datum"))) out.litres += fuel.number("litry");
      if (fuel.date("datum") == *first) out.litres += fuel.number("zblitry");
    }
  }
  if (out.litres.isNegative()) {
    out.refusal = kBadLitres;
    return out;
  }
  const std::optional<VehicleFacts> vehicle = findVehicle(s.data().get(kVehicles), plate);
  if (!vehicle) {
    out.refusal = kNoConsumptionFound;
    return out;
  }
  // A consumption of zero or less would make the division meaningless, so the kilometres stay 0
  // and no refusal is given.
  if (Decimal() < vehicle->consumption)
    out.km = whole((out.litres / vehicle->consumption * Decimal(100)).round(0));
  return out;
}

bool limitTooLow(long long limit, long long target, Date from, Date to, const std::array<bool, 7>& skippedWeekdays) {
  if (limit <= 0 || from.isEmpty() || to.isEmpty()) return false;
  // With 30 days between the dates and two weekdays ticked, four whole weeks take away 8 days and
  // leave 22. A limit of 50 km then reaches 1100, so a target of 1200 gives true.
  const long long days = to.daysSince(from);
  const long long weeks = days / 7;
  const long long ticked = std::count(skippedWeekdays.begin(), skippedWeekdays.end(), true);
  return limit * (days - weeks * ticked) < target;
}

std::string reconstructionRefusal(Session& s, const ReconstructionRequest& r) {
  if (r.from.isEmpty() || r.to.isEmpty()) return kNoPeriod;
  if (r.to < r.from) return kStartAfterEnd;
  if (r.target < 1) return kNoTarget;
  if (std::all_of(r.skippedWeekdays.begin(), r.skippedWeekdays.end(), [](bool b) { return b; }))
    return kEveryWeekdaySkipped;
  const std::vector<FrequentTrip> frequent = frequentByKm(s.data().get(kFrequentTrips));
  if (frequent.empty()) return kNoFrequentTrips;
  // The cap is the same one reconstruct starts with, which is what guarantees it a trip to draw. A
  // list of trips with 0 km only is refused too, as it could never bring the sum nearer the
  // target.
  if (!anyAboveZero(within(frequent, r.dailyLimit > 0 ? r.dailyLimit : r.target))) return kNoTripWithinCap;
  return {};
}

long long reconstruct(Session& s, const ReconstructionRequest& r, const RandomSource& random) {
  db::Table& trips = s.data().get(kTrips);
  const std::vector<FrequentTrip> frequent = frequentByKm(s.data().get(kFrequentTrips));
  std::vector<FrequentTrip> candidates = within(frequent, r.dailyLimit > 0 ? r.dailyLimit : r.target);
  s.dialogs().busy(kGenerating);
  const int spz = trips.field("spz"), datum = trips.field("datum");
  const std::string plate = text::upper(text::trim(r.plate));
  const Date from = r.from, to = r.to;
  // The table keeps the filter after this function returns, so the plate, dates and field
  // positions are captured by value.
  trips.setFilter([=](const db::Row& row) {
    return text::upper(text::trim(row.text(spz))) == plate && inPeriod(row.date(datum), from, to);
  });

  std::vector<Date> empty;
  {
    const std::map<Date, long long> used = kmByDay(trips, r);
    // Collects the allowed days that have no trip of this vehicle yet, both ends of the period
    // included.
    for (Date d = r.from; !(r.to < d); d = d.addDays(1))
      if (!skippedDay(d, r) && !used.contains(d)) empty.push_back(d);
  }
  long long sum = 0;
  bool finished = false;
  // Every pass uses up one day. The target is never reached exactly: with a target of 100 and a
  // sum of 80, a drawn trip of 20 km is not added and ends the whole run, the second loop
  // included.
  while (!empty.empty() && !finished) {
    const auto day = empty.begin() + (retrand(static_cast<int>(empty.size()), random) - 1);
    const FrequentTrip& f = candidates[static_cast<std::size_t>(retrand(static_cast<int>(candidates.size()), random) - 1)];
    if (sum + f.km < r.target) {
      appendGenerated(trips, r, *day, f, random);
      sum += f.km;
    } else {
      finished = true;
    }
    empty.erase(day);
  }
  // The first batch must be stored and held before the second loop, which reads the daily sums
  // back from the table.
  commitAndHold(s, trips, r);

  while (!finished) {
    // The allowed day with the smallest sum among those that have trips; the earliest of equal ones.
    std::optional<std::pair<Date, long long>> least;
    // The sums are read again for each trip and include the vehicle's earlier trips, so these use
    // up the daily limit too.
    for (const auto& [d, km] : kmByDay(trips, r))
      if (!skippedDay(d, r) && (!least || km < least->second)) least = std::pair{d, km};
    if (!least) break;
    if (r.dailyLimit > 0) {
      if (least->second >= r.dailyLimit) break;
      // Only what is left of the limit may be drawn: with a limit of 100 and 60 km on the day,
      // trips up to 40 km remain. The day is the least loaded one, so when nothing above zero fits
      // here, no other allowed day has more room.
      candidates = within(frequent, r.dailyLimit - least->second);
      if (!anyAboveZero(candidates)) break;
    }
    const FrequentTrip& f = candidates[static_cast<std::size_t>(retrand(static_cast<int>(candidates.size()), random) - 1)];
    if (sum + f.km >= r.target) break;
    appendGenerated(trips, r, least->first, f, random);
    commitAndHold(s, trips, r);
    sum += f.km;
  }
  s.dialogs().busy(std::string());
  trips.setOrder("datum");
  trips.goTop();
  s.data().select(kTrips);
  return sum;
}

void keepReconstruction(Session& s, std::string_view plate) {
  s.dialogs().busy(kWritingTrips);
  const std::string p(plate);
  inspect(s, p, Date());
  calcprice(s, p);
  // The keys are written while the trips are still locked; unlocking comes last so that nobody
  // else can take a trip before it is finished.
  setuniklic(s, kTrips);
  s.data().get(kTrips).unlockRecord();
  s.dialogs().busy(std::string());
}

void discardReconstruction(Session& s) {
  db::Table& trips = s.data().get(kTrips);
  std::vector<std::int64_t> keyless;
  // Walks the rows as the table shows them, so the filter set by reconstruct decides which trips
  // can go. The numbers are collected first because deleting during the walk could disturb the
  // position.
  for (bool ok = trips.goTop(); ok && !trips.eof(); ok = trips.skip(1))
    if (trips.number("uniklic").isZero() && !trips.lockedElsewhere()) keyless.push_back(trips.recno());
  for (std::int64_t r : keyless) {
    trips.go(r);
    trips.deleteRow();
  }
  {
    db::KeepSelection keep(s.data());
    s.data().select(kTrips);
    TUPDATE(s);
  }
  trips.unlockRecord();
  trips.goTop();
}

}  // namespace obr::logbook
