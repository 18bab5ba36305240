/*
 * Keeps the list of frequent routes free of repeats. Both ways in, the copy of a trip's route and
 * the check of a row typed by the user, rest on the same search by route and km. The copy commits
 * its row itself, while the check only returns a verdict that frequentCheckMessage turns into
 * text.
 */
#include "logbook/frequent_trips.h"

#include "logbook/logbook_tables.h"
#include "logbook/table_rows.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::logbook {

bool frequentTripListed(db::Table& frequent, std::string_view route, Decimal km, std::int64_t except) {
  KeepRow keep(frequent);
  return !storedRows(frequent, [&](db::Table& t) {
            return t.recno() != except && sameNoCase(t.text("misto"), route) && t.number("ujeto") == km;
          }).empty();
}

bool addFrequentTrip(Session& s, std::string_view route, Decimal km) {
  db::Table& frequent = s.data().get(kFrequentTrips);
  if (frequentTripListed(frequent, route, km)) {
    s.dialogs().notice(kRouteListed);
    return false;
  }
  frequent.appendBlank();
  frequent.set("misto", db::Value(std::string(text::trimRight(route))));
  frequent.set("ujeto", km);
  db::KeepSelection keep(s.data());
  // TUPDATE is given no table, so the list has to be the selected one when it runs; `keep` then
  // restores the caller's selection.
  s.data().select(kFrequentTrips);
  return TUPDATE(s);
}

FrequentCheck checkFrequentTrip(db::Table& frequent) {
  const std::string route = frequent.text("misto");
  const Decimal km = frequent.number("ujeto");
  // The search leaves out the current row, which would otherwise match itself. It comes first, so
  // a second row with a blank route and 0 km is reported as a duplicate, not as lacking a route.
  if (frequentTripListed(frequent, route, km, frequent.recno())) return FrequentCheck::Duplicate;
  if (text::trim(route).empty()) return FrequentCheck::NoRoute;
  if (km.isZero()) return FrequentCheck::NoKm;
  if (km.isNegative()) return FrequentCheck::NegativeKm;
  return FrequentCheck::Ok;
}

std::string frequentCheckMessage(FrequentCheck c) {
  switch (c) {
    case FrequentCheck::Duplicate: return kRouteListed;
    case FrequentCheck::NoRoute: return kNoRoute;
    case FrequentCheck::NoKm: return kNoFrequentKm;
    case FrequentCheck::NegativeKm: return kNegativeFrequentKm;
    case FrequentCheck::Ok: break;
  }
  return {};
}

}  // namespace obr::logbook
