#pragma once
// The log book's shared procedures over its open tables (logbook_tables.h):
// the odometer chain of a vehicle's trips, the random draw of the trip
// reconstruction, row keys for rows that came without one, and the prices
// of a vehicle's trips not yet keyed. Each puts back what the screens had
// set on the tables it walks (order, filter, key range, relations, current
// row) and the selected table.

#include <functional>
#include <optional>
#include <string>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::logbook {

inline const std::string kInspectNoVehicle = "Inspect - Auto nebylo nalezeno v seznamu vozidel";
inline const std::string kCalcpriceNoVehicle = "Calcprice - Auto nebylo nalezeno v seznamu vozidel";
inline const std::string kCalcpriceNoKind = "Calcprice - Autu nebyl v seznamu vozidel přiřazen typ";
inline const std::string kSetuniklicBadArgument = "Setuniklic - Špatný parametr";

// Ownership (`AUTA.firemni`) and kind (`AUTA.typ_stop`) codes.
inline constexpr int kPrivate = 1, kCompany = 2;
inline constexpr int kPassengerCar = 1, kSingleTrack = 2, kLorry = 3;

// The kind's text as the rates table stores it ("Osobní", "Jednostopé",
// "Nákladní"); nothing for another code.
std::optional<std::string> kindText(int typStop);

// What the procedures need of a vehicle.
struct VehicleFacts {
  int ownership = 0;  // firemni
  int kind = 0;       // typ_stop
  Decimal consumption;  // spotreba, litres per 100 km
};

// The vehicle of the plate (trailing blanks ignored), looked up in the open
// vehicles table whatever its filter; its filter and current row stay.
std::optional<VehicleFacts> findVehicle(db::Table& vehicles, std::string_view plate);

// Makes the odometer readings of the vehicle's trips on or after `from` (an
// empty date: all its trips) follow on from one another in date order (the
// trips of a day in storage order): a company vehicle's chain starts at the
// lowest starting reading of the first day and every trip ends at its start
// plus its kilometres; another vehicle's readings become 0. Each change is
// committed through TUPDATE; a trip another user holds locked (a
// reconstruction under review) is passed over. False, after
// kInspectNoVehicle waits for a key, when no vehicle has the plate.
bool inspect(Session& s, std::string_view plate, Date from);

// A uniform number in [0, 1), exact to nine places.
using RandomSource = std::function<Decimal()>;
// The program's random source, seeded from the session's clock.
RandomSource clockSeededSource(Session& s);

// A whole number 1..n drawn from the source: the draw is taken over 10 to
// the number of digits of n and folded onto 1..n, so it favours the low
// values when n does not divide that power; 0 for n = 0 (no draw).
int retrand(int n, const RandomSource& source);

// Gives every stored row of the open table `alias` whose `uniklic` is 0 a key
// above the highest the table has (deleted rows counting), in storage order,
// committing each through TUPDATE, under the table's file lock so that no
// other user draws the same key. A keyless row another user holds locked
// (a reconstruction under review) is left alone. False, after its message waits for a key,
// for an empty alias, a table not open or one without the field.
bool setuniklic(Session& s, const std::string& alias);

// The compensation rate of the kind (its rates-table text) valid at the
// date: the rate of the latest change on or before it, 0 when there is none.
Decimal rateAt(db::Table& rates, std::string_view kind, Date date);

// The price per litre of the vehicle's latest fuel document on or before
// the date, whatever its fuel (the first stored of that date); 0 when there
// is none.
Decimal fuelPriceAt(db::Table& fuel, std::string_view plate, Date date);

// The total of a trip: its fuel (price per litre × kilometres × consumption
// per 100 km) plus its kilometres × the compensation rate, rounded once to
// haléře.
Decimal tripTotal(Decimal fuelPrice, Decimal km, Decimal consumption, Decimal rate);

// Prices the vehicle's trips whose `uniklic` is 0 (those of a reconstruction
// not yet accepted), in date order: rate (private vehicles only), the
// vehicle's consumption, the price per litre of its latest fuel document on
// or before the trip, a business trip without increases or other costs, and
// the total; then commits them through TUPDATE. Keyless trips another user
// holds locked (a reconstruction under review) are that user's and stay. False, after its message
// waits for a key, for an unknown plate or a vehicle without a kind.
bool calcprice(Session& s, std::string_view plate);

}  // namespace obr::logbook
