#pragma once
// The vehicles due for a service inspection, from the stored vehicles and
// trips: by odometer when the next inspection's reading is set and the
// vehicle's trips have reached it, by date when the next inspection's date
// is set and has come. The list the service-check screen shows before the
// log book's hub.

#include <string>
#include <vector>

#include "runtime/date.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::logbook {

struct DueVehicle {
  std::string model;   // typ_vozu, trimmed
  std::string plate;   // spz, trimmed
  Date date;           // kontdat (empty: not watched)
  Decimal km;          // kontkm (0: not watched)
};

// Each due vehicle once, ordered by plate. Reads the open tables `auta` and
// `jizdy` as stored, whatever their filters; neither moves.
std::vector<DueVehicle> dueVehicles(Session& s, Date today);

}  // namespace obr::logbook
