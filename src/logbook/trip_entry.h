#pragma once
// The rules of the trip entry over the current row of `jizdy`: the fuel a
// trip consumes and its total cost, the look-ups a new trip makes when its
// date is left (fuel notice, compensation rate, odometer start, fuel price),
// the odometer and km rules of a company vehicle, the field limits, the
// checks before a trip is stored, the weekday and the purpose and driver
// choices.

#include <optional>
#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::logbook {

inline const std::string kBadKind = "Špatný parametr povoleno 1 nebo 2";
inline const std::string kNoTripDate = "Musíte mít zadaný nějaký datum";
inline const std::string kNoKm = "Nemáte ujeté žádné kilometry";
inline const std::string kNoDriver = "Pole Řidič nesmí být prázdné";
inline const std::string kNoPurpose = "Pole Účel cesty nesmí být prázdné";
inline const std::string kNoFuelToday = "Na tento den nemáte žádné doklady za palivo";
inline const std::string kFuelTodayAt = "Na tento den máte doklad na palivo v místě: ";
inline const std::string kPlaceUnknown = "Neurčeno";

// The purposes every entry offers, each padded with blanks to 16 characters.
std::vector<std::string> standardPurposes();

// Litres consumed: km × consumption per 100 km, raised by the increase in
// percent; exact (the screen shows two places).
Decimal fuelConsumed(Decimal km, Decimal consumption, Decimal increase);
// The total: the price per litre × the litres consumed plus km × the rate
// raised by its increase in percent, rounded once to haléře. Other costs are
// not part of it.
Decimal tripCost(Decimal price, Decimal consumed, Decimal km, Decimal rate, Decimal rateIncrease);
// The litres and the total of the current trip from its stored values.
Decimal consumedOf(const db::Table& trips);
Decimal costOf(const db::Table& trips);

// The fuel notice of the vehicle's day: the place of its first fuel
// document of that date ("Neurčeno" when it has none), or kNoFuelToday.
std::string fuelNotice(db::Table& fuel, std::string_view plate, Date day);

// The reading a company vehicle's new trip starts at: the highest reading
// after a trip among the vehicle's trips of the latest day not after `day`
// that has a trip with a reading after; 0 without one. Later trips are not
// looked at.
Decimal startingReading(db::Table& trips, std::string_view plate, Date day);

// What a new trip takes over when its date is left, the vehicle's kind given
// (1 private, 2 company): the rate (private, only while it is 0), the
// readings (the start of a company vehicle only while it is 0; a private
// vehicle's are 0) and the fuel price (only while it is 0). The current row
// of `jizdy` changes; `jizdy`'s row elsewhere does not move.
void takeOverForNewTrip(Session& s, int ownership);

// Odometer and km of a company vehicle: the km of two readings (after −
// before while after is above before, else 0) and the reading after a trip.
Decimal kmOfReadings(Decimal before, Decimal after);
Decimal readingAfter(Decimal before, Decimal km);

// The message refusing a value of the field (empty when it is allowed):
// readings, km, price, rate and other costs not negative, the consumption
// increase 0..25, the rate increase 0..10.
std::string tripFieldRefusal(const std::string& field, Decimal value);

// The fields of the entry that tripFieldRefusal checks.
inline const std::vector<std::string> kCheckedTripFields = {"tach_pred", "tach_po", "ujeto",  "spot_plus",
                                                            "cena",      "sazba",   "zvyseni", "ostatni"};

// The Czech name of the date's weekday, Monday first; empty for no date.
std::string weekdayName(Date d);

// The purpose choices: the distinct purposes of every stored trip with the
// standard ones added where missing (case and trailing blanks ignored),
// ascending without regard to case.
std::vector<std::string> purposeChoices(db::Table& trips);

// A typed choice: one that equals a choice without regard to case is that
// choice as listed; another is added and the list sorted again without
// regard to case. The list and the choice taken.
struct Choice {
  std::vector<std::string> list;
  std::string chosen;
};
Choice withTyped(std::vector<std::string> list, std::string_view typed);

}  // namespace obr::logbook
