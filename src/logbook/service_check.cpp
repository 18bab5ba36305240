/*
 * Collects the vehicles due for inspection in two passes over stored rows. The trips come first
 * and shrink to one highest reading per plate; the vehicles are then tested against that map and
 * against today. The result is sorted only at the end.
 */
#include "logbook/service_check.h"

#include <algorithm>
#include <map>

#include "logbook/logbook_tables.h"
#include "runtime/text.h"

namespace obr::logbook {

namespace {

// Calls fn on every stored row not deleted, then puts the table's row back.
template <typename Fn>
void eachStored(db::Table& t, Fn&& fn) {
  // Record numbers are walked from 1, so 0 is free to mark a table standing at its end.
  const std::int64_t at = t.eof() ? 0 : t.recno();
  for (std::int64_t r = 1; t.go(r); ++r)
    if (!t.isDeleted()) fn(t);
  if (at == 0 || !t.go(at)) t.goTop();
}

}  // namespace

std::vector<DueVehicle> dueVehicles(Session& s, Date today) {
  // The highest reading after a trip, by plate.
  std::map<std::string, Decimal> highest;
  eachStored(s.data().get(kTrips), [&](db::Table& t) {
    const std::string plate(text::trimRight(t.text("spz")));
    const Decimal after = t.number("tach_po");
    auto [it, added] = highest.emplace(plate, after);
    if (!added && it->second < after) it->second = after;
  });
  std::vector<DueVehicle> due;
  eachStored(s.data().get(kVehicles), [&](db::Table& t) {
    DueVehicle v{std::string(text::trim(t.text("typ_vozu"))), std::string(text::trimRight(t.text("spz"))),
                 t.date("kontdat"), t.number("kontkm")};
    const auto reached = highest.find(v.plate);
    // Reaching the limit exactly counts: with kontkm 15000, a highest reading of 15000 is due and
    // 14999 is not.
    const bool byKm = !v.km.isZero() && reached != highest.end() && !(reached->second < v.km);
    const bool byDate = !v.date.isEmpty() && !(today < v.date);
    if (byKm || byDate) due.push_back(std::move(v));
  });
  std::stable_sort(due.begin(), due.end(), [](const DueVehicle& a, const DueVehicle& b) { return a.plate < b.plate; });
  return due;
}

}  // namespace obr::logbook
