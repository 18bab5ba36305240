#pragma once
// The rules of the trips list over `jizdy`: which trips it shows (vehicle,
// trip type, driver, date bounds), the bounds it comes back to after a
// change, the driver choices, and the key of a new trip and its storing.

#include <optional>
#include <string>
#include <vector>

#include "logbook/keyed_rows.h"
#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::logbook {

inline const std::string kNoVehicles = "Nejprve je nutné vytvořit si nějaká vozidla";
inline const std::string kNoDrivers = "Nemáte nadefinované žádné řidiče";
inline const std::string kAllDrivers = "Všichni  ";
inline const std::string kVehicleLookupFailed = "Chyba";
inline const std::string kNoTripToCopy = "Nemáte vybranou žádnou jízdu k přidání";
inline const std::string kTripNotStored = "Nyní nelze jízdu uložit - zkuste to později";

// Trip type codes (`jizdy.sluzebne`).
inline constexpr int kBusinessTrip = 1, kPrivateTrip = 2;

enum class TripType { All, Private, Business };

// What the list shows: the trips of the plate (of every vehicle when
// `allVehicles`), of the type, of the driver (every driver when empty), dated
// from..to inclusive. An empty bound is the empty date, earlier than every
// date: an empty 'from' admits every trip, an empty 'to' only undated ones.
struct TripFilter {
  std::string plate;
  bool allVehicles = false;
  TripType type = TripType::All;
  std::string driver;
  Date from, to;
};
db::Predicate tripFilter(const db::Table& trips, const TripFilter& f);

// The distinct drivers of the stored trips of every vehicle (trailing
// blanks dropped, empty ones left out), ascending.
std::vector<std::string> tripDrivers(db::Table& trips);

// The earliest date among the trips the table shows now (its filter
// applies); the empty date when it shows none. The current row stays.
Date earliestShown(db::Table& trips);

// Appends a new trip of the vehicle dated today with the next key and the
// vehicle's consumption, and leaves it current (pending).
void appendTrip(db::Table& trips, std::string_view plate, Decimal consumption, Date today);

// Stores the pending changes of `jizdy` through TUPDATE under the table's
// file lock; a new trip's key is drawn again there, since another user may
// have stored a trip since the row was appended. False when the lock could
// not be had (kTripNotStored says so) or TUPDATE failed (it has said why).
bool storeTrip(Session& s, bool isNew);

}  // namespace obr::logbook
