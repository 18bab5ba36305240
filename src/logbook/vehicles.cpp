/*
 * Takes a vehicle from blank row to stored record, and supplies the fuel list, the consumption
 * average and the refusals of field values. A new row gets a provisional key, checkVehicle judges
 * it, and storeVehicle repeats the plate check and draws the key again once the file lock is held.
 * These steps share the table's current row, so a walk over the table has to put that row back.
 */
#include "logbook/vehicles.h"

#include <algorithm>

#include "logbook/logbook_tables.h"
#include "logbook/table_rows.h"
#include "runtime/db/error.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::logbook {

namespace {

std::string plateKey(std::string_view plate) { return text::upper(text::trim(plate)); }

// The stored rows of the table, deleted ones too, with the row put back.
template <typename Fn>
void eachStored(db::Table& t, bool withDeleted, Fn&& fn) {
  const bool atEnd = t.eof();
  const std::int64_t at = atEnd ? 0 : t.recno();
  for (std::int64_t r = 1; t.go(r); ++r)
    if (withDeleted || !t.isDeleted()) fn(t, r);
  // Record 0 stands for a start at the end of the table; going to the last row and skipping one
  // restores that position. A row that can't be reached again leaves the table on its last row.
  if (at == 0 || !t.go(at)) {
    t.goBottom();
    if (atEnd) t.skip(1);
  }
}

bool hasPlate(db::Table& t, std::string_view plate) {
  bool found = false;
  eachStored(t, false, [&](db::Table& row, std::int64_t) {
    if (!found && text::trimRight(row.text("spz")) == text::trimRight(plate)) found = true;
  });
  return found;
}

}  // namespace

long long nextVehicleKey(db::Table& vehicles) {
  KeepRow keep(vehicles);
  return highestKey(vehicles) + 1;
}

void appendVehicle(db::Table& vehicles) {
  // Drawn before the blank row exists, so that row has no part in the highest key.
  const long long key = nextVehicleKey(vehicles);
  vehicles.appendBlank();
  vehicles.set("uniklic", db::Value(key));
}

VehicleCheck checkVehicle(db::Table& vehicles) {
  const std::int64_t current = vehicles.recno();
  const std::string plate = plateKey(vehicles.text("spz"));
  // An empty plate shares the result of a duplicate one, and kPlateTaken words both cases.
  if (plate.empty()) return VehicleCheck::PlateTaken;
  bool taken = false;
  eachStored(vehicles, false, [&](db::Table& row, std::int64_t r) {
    if (r != current && plateKey(row.text("spz")) == plate) taken = true;
  });
  vehicles.go(current);
  if (taken) return VehicleCheck::PlateTaken;
  // Only a row with a positive record number is held to its old plate.
  if (current > 0 && plateKey(vehicles.oldValue("spz").text()) != plate) return VehicleCheck::PlateChanged;
  if (vehicles.number("spotreba").isZero()) return VehicleCheck::NoConsumption;
  return VehicleCheck::Ok;
}

std::string checkMessage(VehicleCheck c) {
  switch (c) {
    case VehicleCheck::PlateTaken: return kPlateTaken;
    case VehicleCheck::PlateChanged: return kPlateChanged;
    default: return {};
  }
}

VehicleStore storeVehicle(Session& s, db::Table& vehicles, bool isNew) {
  VehicleStore out;
  const bool heldBefore = vehicles.fileLocked();
  if (!heldBefore && !vehicles.lockFile()) {
    out.message = kVehicleNotStored;
    return out;
  }
  // The lock has read the table anew: what other users stored counts now.
  const std::int64_t current = vehicles.recno();
  // Only PlateTaken stops the store here; a changed plate or missing consumption must be settled
  // by the caller beforehand.
  if (checkVehicle(vehicles) == VehicleCheck::PlateTaken) {
    out.message = kPlateTaken;
  } else {
    if (isNew) vehicles.set("uniklic", db::Value(nextVehicleKey(vehicles)));
    vehicles.go(current);
    vehicles.set("spz", db::Value(plateKey(vehicles.text("spz"))));
    db::KeepSelection keep(s.data());
    // TUPDATE gets only the session, so the vehicles table must be the selected one; `keep` holds
    // the caller's selection meanwhile.
    s.data().select(vehicles.alias());
    out.ok = TUPDATE(s);
  }
  // A lock the caller already held stays held, after a refusal too.
  if (!heldBefore) vehicles.unlockFile();
  return out;
}

bool vehicleInUse(Session& s, std::string_view plate) {
  return hasPlate(s.data().get(kTrips), plate) || hasPlate(s.data().get(kFuelDocuments), plate);
}

std::vector<std::string> withFuel(std::vector<std::string> list, const std::string& fuel) {
  const std::string name(text::trim(fuel));
  // The comparison is exact, so "nafta" joins a list that has "Nafta"; an empty name only sorts.
  if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
  std::stable_sort(list.begin(), list.end(),
                   [](const std::string& a, const std::string& b) { return text::lower(a) < text::lower(b); });
  return list;
}

std::vector<std::string> fuelList(db::Table& vehicles) {
  std::vector<std::string> list;
  eachStored(vehicles, false, [&](db::Table& row, std::int64_t) {
    const std::string fuel(text::trim(row.text("benzin")));
    if (!fuel.empty() && std::find(list.begin(), list.end(), fuel) == list.end()) list.push_back(fuel);
  });
  if (list.empty()) list.push_back("LPG");
  for (const std::string& f : kStandardFuels) list = withFuel(std::move(list), f);
  return withFuel(std::move(list), std::string());
}

Decimal consumptionProposal(Decimal at90, Decimal at110, Decimal inTown) {
  Decimal sum;
  int count = 0;
  for (Decimal v : {at90, at110, inTown}) {
    sum += v;
    if (!v.isZero()) ++count;
  }
  // Zeros don't count as figures: 5.1, 0 and 8.4 give 13.5 / 2 = 6.75. The zero count is caught
  // before the division.
  return count == 0 ? Decimal() : (sum / Decimal(count)).round(2);
}

std::string fieldRefusal(const std::string& field, Decimal value) {
  if (!value.isNegative()) return {};
  if (field == "obsah") return kNegativeCapacity;
  if (field == "spotreba") return kNegativeConsumption;
  if (field == "kontkm") return kNegativeKm;
  return {};
}

}  // namespace obr::logbook
