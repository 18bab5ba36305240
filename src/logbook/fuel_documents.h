#pragma once
// The rules of the fuel documents over `bnzdokl`: which documents the list
// shows, a new document, the fuels offered, the fuel a vehicle takes, the
// total and litres computed from each other, the entry's checks, and the
// average consumption of a vehicle from its documents over a period.

#include <optional>
#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::logbook {

inline const std::string kAllVehicles = "Všechny";
inline const std::string kFuelNotStored = "Nyní nelze doklad uložit - zkuste to později";
inline const std::string kNoLitres = "Musíte mít zadané čerpané litry";
inline const std::string kNoPricePerLitre = "Musíte mít zadanou cenu za litr";
inline const std::string kNoTotalPrice = "Musíte mít zadanou celkovou cenu";
inline const std::string kNoDocumentDate = "Musíte mít zadaný datum";
inline const std::string kConsumptionTitle = "Výpočet spotřeby";

// The documents the list shows: of the plate (upper case compared; every
// vehicle's when empty), dated from..to inclusive (an empty bound is the
// empty date, earlier than every date).
db::Predicate fuelFilter(const db::Table& fuel, const std::string& plate, Date from, Date to);

// Appends a new document with the next key, dated today, and leaves it
// current (pending).
void appendFuelDocument(db::Table& fuel, Date today);

// The fuels offered: those of the stored documents with the standard fuels
// added where missing (case ignored), sorted without regard to case.
std::vector<std::string> fuelChoices(db::Table& fuel);
// The first fuel of the list contained (trimmed, in upper case) in the
// vehicle's fuel in upper case; nothing when none is.
std::optional<std::string> fuelOfVehicle(const std::vector<std::string>& choices, std::string_view benzin);

// Litres × price per litre; 0 when that passes 99999.99.
Decimal fuelTotal(Decimal litres, Decimal pricePerLitre);
// Total / price per litre to two places; 0 without a price or past 99999.99.
Decimal litresOfTotal(Decimal total, Decimal pricePerLitre);

// The message refusing a negative value of a field (empty when allowed).
std::string fuelFieldRefusal(const std::string& field, Decimal value);
// The first check of the current document before it is stored that fails:
// its message and its field; an empty message when it may be stored.
struct FuelCheck {
  std::string message;
  std::string field;
};
FuelCheck checkFuelDocument(const db::Table& fuel);

// The average consumption in litres per 100 km of the vehicle's documents
// over the period (every document of the vehicle counts, whatever a list
// shows): the fuel from the first refuelling of the period to the last over
// the distance between their odometer readings. A refusal says why there is
// no figure.
struct Consumption {
  Decimal litresPer100;
  std::string refusal;
};
Consumption averageConsumption(db::Table& fuel, std::string_view plate, Date from, Date to);
// "Průměrná spotřeba je: 7,20 l/100 km".
std::string consumptionMessage(Decimal litresPer100);

}  // namespace obr::logbook
