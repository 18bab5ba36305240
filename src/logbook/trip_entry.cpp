/*
 * Works out what a trip costs and the values a new trip starts from. Litres come from fuelConsumed
 * and go into tripCost; consumedOf and costOf feed both from the current row. The look-ups scan
 * stored rows by record number under a KeepRow, so the scanned table returns to its place.
 * takeOverForNewTrip writes into the current trip, which must therefore be selected beforehand.
 */
#include "logbook/trip_entry.h"

#include <algorithm>

#include "logbook/logbook_tables.h"
#include "logbook/procedures.h"
#include "logbook/table_rows.h"
#include "runtime/text.h"

namespace obr::logbook {

namespace {

Decimal raisedBy(Decimal value, Decimal percent) {
  // The percentage is added on top: 200 raised by 10 is 200 + 200 × 10 / 100 = 220.
  return percent.isZero() ? value : value + value * percent / Decimal(100);
}

std::string padded(std::string s, std::size_t width) {
  std::size_t chars = 0;
  // Counts characters, not bytes, by skipping UTF-8 continuation bytes. "Dodávka zboží" has 13
  // characters in 16 bytes, so it still gets three blanks; a byte count would add none.
  for (unsigned char c : s) chars += (c & 0xC0) != 0x80;
  if (chars < width) s.append(width - chars, ' ');
  return s;
}

bool lessNoCase(const std::string& a, const std::string& b) { return text::lower(a) < text::lower(b); }

}  // namespace

std::vector<std::string> standardPurposes() {
  std::vector<std::string> out;
  for (const char* p : {"Servis", "Dodávka zboží", "Nabídka služeb", "Nákup materiálu", "Obchodní jednání"})
    out.push_back(padded(p, 16));
  return out;
}

Decimal fuelConsumed(Decimal km, Decimal consumption, Decimal increase) {
  // For 150 km at 6 litres per 100 km and a 10 percent increase: 900 is raised to 990, giving 9.9
  // litres.
  return raisedBy(km * consumption, increase) / Decimal(100);
}

Decimal tripCost(Decimal price, Decimal consumed, Decimal km, Decimal rate, Decimal rateIncrease) {
  // The increase applies to the km part only. With price 40, 9.9 litres, 150 km, rate 5 and
  // increase 10: 396 + 825 = 1221.
  return (price * consumed + raisedBy(km * rate, rateIncrease)).round(2);
}

Decimal consumedOf(const db::Table& trips) {
  return fuelConsumed(trips.number("ujeto"), trips.number("spotreba"), trips.number("spot_plus"));
}

Decimal costOf(const db::Table& trips) {
  return tripCost(trips.number("cena"), consumedOf(trips), trips.number("ujeto"), trips.number("sazba"),
                  trips.number("zvyseni"));
}

std::string fuelNotice(db::Table& fuel, std::string_view plate, Date day) {
  KeepRow keep(fuel);
  for (std::int64_t r :
       storedRows(fuel, [&](db::Table& t) { return samePlate(t.text("spz"), plate) && t.date("datum") == day; })) {
    // storedRows leaves the table on the last row it looked at, so the matching row must be
    // selected again before its place is read.
    fuel.go(r);
    const std::string place(text::trimRight(fuel.text("mistonak")));
    return kFuelTodayAt + (text::trim(place).empty() ? kPlaceUnknown : place);
  }
  return kNoFuelToday;
}

Decimal startingReading(db::Table& trips, std::string_view plate, Date day) {
  KeepRow keep(trips);
  Date latest;
  Decimal reading;
  bool any = false;
  for (std::int64_t r : storedRows(trips, [&](db::Table& t) {
         return samePlate(t.text("spz"), plate) && !(day < t.date("datum")) && !t.number("tach_po").isZero();
       })) {
    trips.go(r);
    const Date d = trips.date("datum");
    const Decimal after = trips.number("tach_po");
    // A later day replaces the reading even when it is lower; within one day only a higher one
    // does. Readings of 500 on the 1st, then 300 and 340 on the 2nd, give 340.
    if (!any || latest < d) {
      latest = d;
      reading = after;
    } else if (d == latest && reading < after) {
      reading = after;
    }
    any = true;
  }
  return reading;
}

void takeOverForNewTrip(Session& s, int ownership) {
  db::Table& trips = s.data().get(kTrips);
  const std::int64_t current = trips.recno();
  const std::string plate = trips.text("spz");
  const Date day = trips.date("datum");
  // The value is computed before the call, and the trip's row is selected again before the write,
  // so a look-up that walks the table cannot divert it.
  auto set = [&](const char* field, Decimal v) {
    trips.go(current);
    trips.set(field, v);
  };
  if (ownership == kPrivate) {
    if (trips.number("sazba").isZero()) {
      const std::optional<VehicleFacts> vehicle = findVehicle(s.data().get(kVehicles), plate);
      // An unknown vehicle, or a kind without a text, ends in a rate of 0.
      const std::optional<std::string> kind = vehicle ? kindText(vehicle->kind) : std::nullopt;
      set("sazba", kind ? rateAt(s.data().get(kRates), *kind, day) : Decimal());
    }
    set("tach_pred", 0);
    set("tach_po", 0);
  } else {
    set("sazba", 0);
    if (trips.number("tach_pred").isZero()) set("tach_pred", startingReading(trips, plate, day));
  }
  trips.go(current);
  if (trips.number("cena").isZero()) set("cena", fuelPriceAt(s.data().get(kFuelDocuments), plate, day));
  trips.go(current);
}

Decimal kmOfReadings(Decimal before, Decimal after) { return before < after ? after - before : Decimal(); }

Decimal readingAfter(Decimal before, Decimal km) { return before + km; }

std::string tripFieldRefusal(const std::string& field, Decimal value) {
  // The two percentages come first because they also have an upper limit; exactly 25 and exactly
  // 10 are still allowed.
  if (field == "spot_plus" && (value.isNegative() || Decimal(25) < value))
    return "Navýšení spotřeby nemůže být záporné nebo větší než 25%";
  if (field == "zvyseni" && (value.isNegative() || Decimal(10) < value))
    return "Navýšení základní náhrady nemůže být záporné nebo větší než 10%";
  // Below this line the value is negative, so the field alone picks the message; a field not named
  // is accepted.
  if (!value.isNegative()) return {};
  if (field == "tach_pred" || field == "tach_po") return "Stav tachometru nemůže být záporný";
  if (field == "ujeto") return "Ujeté kilometry nemohou být záporné";
  if (field == "cena") return "Cena za litr nemůže být menší než 0";
  if (field == "sazba") return "Základní náhrada nemůže být menší než 0";
  if (field == "ostatni") return "Ostatní náklady nemohou být menší než 0";
  return {};
}

std::string weekdayName(Date d) {
  static const char* const names[] = {"Pondělí", "Úterý", "Středa", "Čtvrtek", "Pátek", "Sobota", "Neděle"};
  return d.isEmpty() ? std::string() : names[d.isoWeekday() - 1];
}

std::vector<std::string> purposeChoices(db::Table& trips) {
  KeepRow keep(trips);
  std::vector<std::string> out;
  auto listed = [&](std::string_view p) {
    return std::any_of(out.begin(), out.end(), [&](const std::string& o) {
      return text::equalNoCase(text::trimRight(o), text::trimRight(p));
    });
  };
  for (std::int64_t r : storedRows(trips, [](db::Table& t) { return !text::trim(t.text("misto1")).empty(); })) {
    trips.go(r);
    std::string purpose(text::trimRight(trips.text("misto1")));
    // Stored purposes are compared exactly, so "Servis" and "servis" both stay, while either one
    // keeps the standard "Servis" from being added.
    if (std::find(out.begin(), out.end(), purpose) == out.end()) out.push_back(std::move(purpose));
  }
  for (const std::string& p : standardPurposes())
    if (!listed(p)) out.push_back(p);
  std::stable_sort(out.begin(), out.end(), lessNoCase);
  return out;
}

Choice withTyped(std::vector<std::string> list, std::string_view typed) {
  const std::string_view wanted = text::trimRight(typed);
  for (const std::string& c : list)
    if (text::equalNoCase(text::trimRight(c), wanted)) return Choice{std::move(list), c};
  list.emplace_back(wanted);
  std::stable_sort(list.begin(), list.end(), lessNoCase);
  return Choice{std::move(list), std::string(wanted)};
}

}  // namespace obr::logbook
