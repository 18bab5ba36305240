#pragma once
// The rules of the vehicles list and the vehicle entry over `auta`: the key
// of a new vehicle, the checks before a vehicle is stored, the guard before
// one is deleted, the fuel list, the consumption proposal and the entry
// limits of the fields. A vehicle's plate ties its trips and fuel documents
// to it, so it is unique (whatever the case typed) and never changes once
// stored.

#include <optional>
#include <string>
#include <vector>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::logbook {

inline const std::string kPlateTaken = "Pole SPZ nesmí být prázdné, nebo tato SPZ již v seznamu existuje";
inline const std::string kPlateChanged = "Nelze změnit SPZ";
inline const std::string kVehicleInUse = "Vozidlo nelze smazat, protože má zapsané jízdy, nebo doklady na palivo";
inline const std::string kVehicleDeleteTitle = "Smazání vozidla";
inline const std::string kNoFuel = "Pole Palivo nesmí být prázdné";
inline const std::string kNegativeCapacity = "Obsah nemůže být menší než 0";
inline const std::string kNegativeConsumption = "Spotřeba nemůže být menší než 0";
inline const std::string kNegativeKm = "Kilometry nemůhou být menší než 0";
inline const std::string kVehicleEntryTitle = "Editace vozidla";
inline const std::string kNoConsumptionQuestion =
    "Nemáte zadanou spotřebu - nebudou\nsprávně fungovat výpočty cen v knize jízd\n\nOpravdu ukončit zadávání?";
inline const std::string kVehicleNotStored = "Nyní nelze vozidlo uložit - zkuste to později";

// The fuels every list offers.
inline const std::vector<std::string> kStandardFuels = {"Nafta", "LPG", "Natural", "Super", "Speciál"};

// The highest `uniklic` of the stored vehicles, deleted ones counting, plus 1.
long long nextVehicleKey(db::Table& vehicles);

// Appends the row of a new vehicle with the next key and leaves it current
// (pending until it is stored or reverted).
void appendVehicle(db::Table& vehicles);

enum class VehicleCheck { Ok, PlateTaken, PlateChanged, NoConsumption };

// The checks of the current row before it is stored, in their order: an
// empty plate or one another stored vehicle has (compared in upper case),
// a stored vehicle's plate changed, no consumption (a question, not a refusal).
VehicleCheck checkVehicle(db::Table& vehicles);

// The message of a refusal (empty for Ok and NoConsumption).
std::string checkMessage(VehicleCheck c);

struct VehicleStore {
  bool ok = false;
  std::string message;  // why nothing was stored (a refusal); empty when TUPDATE has said it
};

// Stores the pending changes of `auta` through TUPDATE under the table's
// file lock: a new vehicle's key is drawn again there (another user may have
// stored one since the row was appended), and its plate checked again
// against what is stored then.
VehicleStore storeVehicle(Session& s, db::Table& vehicles, bool isNew);

// Whether a stored trip or fuel document carries the plate (trailing blanks ignored).
bool vehicleInUse(Session& s, std::string_view plate);

// The distinct fuels of the vehicles ("LPG" when none has one) with the
// standard fuels added, sorted without regard to case.
std::vector<std::string> fuelList(db::Table& vehicles);
// The list with a typed fuel added (when it is new), sorted again.
std::vector<std::string> withFuel(std::vector<std::string> list, const std::string& fuel);

// The average of the consumption figures that are not 0, to two places; 0 when all are.
Decimal consumptionProposal(Decimal at90, Decimal at110, Decimal inTown);

// The message refusing a field's value (empty when it is allowed):
// capacity, consumption and next-inspection kilometres must not be negative.
std::string fieldRefusal(const std::string& field, Decimal value);

}  // namespace obr::logbook
