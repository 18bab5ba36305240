/*
 * Selects, summarises and creates trips. tripFilter builds a row test from the chosen vehicle,
 * type, driver and dates; tripDrivers and earliestShown read the table and put its row back.
 * appendTrip instead leaves the table on the new row, and storeTrip hands storing to storeKeyed.
 */
#include "logbook/trips.h"

#include <algorithm>

#include "logbook/keyed_rows.h"
#include "logbook/logbook_tables.h"
#include "logbook/table_rows.h"
#include "runtime/text.h"

namespace obr::logbook {

db::Predicate tripFilter(const db::Table& trips, const TripFilter& f) {
  // Field positions are resolved once here; the predicate captures them and a copy of the filter
  // by value.
  const int spz = trips.field("spz"), sluzebne = trips.field("sluzebne"), ridic = trips.field("ridic"),
            datum = trips.field("datum");
  return [=](const db::Row& r) {
    if (!f.allVehicles && !sameNoCase(r.text(spz), f.plate)) return false;
    const long long type = r.number(sluzebne).toInt64().value_or(0);
    if (f.type == TripType::Private && type != kPrivateTrip) return false;
    if (f.type == TripType::Business && type != kBusinessTrip) return false;
    if (!f.driver.empty() && !sameNoCase(r.text(ridic), f.driver)) return false;
    const Date d = r.date(datum);
    // Both ends count: a range from the 1st to the 31st includes trips on either day.
    return !(d < f.from) && !(f.to < d);
  };
}

std::vector<std::string> tripDrivers(db::Table& trips) {
  KeepRow keep(trips);
  std::vector<std::string> out;
  for (std::int64_t r : storedRows(trips, [](db::Table& t) { return !text::trim(t.text("ridic")).empty(); })) {
    trips.go(r);
    std::string driver(text::trimRight(trips.text("ridic")));
    if (std::find(out.begin(), out.end(), driver) == out.end()) out.push_back(std::move(driver));
  }
  std::sort(out.begin(), out.end());
  return out;
}

Date earliestShown(db::Table& trips) {
  KeepRow keep(trips);
  Date earliest;
  bool any = false;
  for (bool ok = trips.goTop(); ok && !trips.eof(); ok = trips.skip(1)) {
    const Date d = trips.date("datum");
    // The first row is taken unconditionally, so the empty starting date is never compared;
    // without rows that empty date is returned.
    if (!any || d < earliest) earliest = d;
    any = true;
  }
  return earliest;
}

void appendTrip(db::Table& trips, std::string_view plate, Decimal consumption, Date today) {
  // The key is fetched before the append, so the new blank row plays no part in finding it.
  const long long key = nextKey(trips);
  trips.appendBlank();
  trips.set("uniklic", db::Value(key));
  trips.set("datum", db::Value(today));
  trips.set("spz", db::Value(std::string(plate)));
  trips.set("spotreba", consumption);
}

bool storeTrip(Session& s, bool isNew) { return storeKeyed(s, kTrips, isNew, kTripNotStored); }

}  // namespace obr::logbook
