#pragma once
// The frequent trips in `casjizdy`: routes with their km, each route with
// the same km listed once (case and trailing blanks ignored). The checks of
// the frequent-trips entry, and the copy of a trip's route into the list.

#include <string>

#include "runtime/db/table.h"
#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr::logbook {

inline const std::string kRouteListed = "Tato cesta již v seznamu existuje";
inline const std::string kNoRoute = "Nemáte vyplněnou trasu cesty";
inline const std::string kNoFrequentKm = "Nemáte vyplněné ujeté kilometry";
inline const std::string kNegativeFrequentKm = "Ujeté kilometry nemohou být záporné";
inline const std::string kFrequentKmBelowZero = "Ujeté kilometry nemohou být menší než 0";

// Whether a stored frequent trip has the route (case and trailing blanks
// ignored) and the km; the row `except` (a record number) does not count.
bool frequentTripListed(db::Table& frequent, std::string_view route, Decimal km, std::int64_t except = 0);

// Copies a route and its km into the frequent trips and commits it at once;
// a route already listed with those km is refused with kRouteListed (false).
bool addFrequentTrip(Session& s, std::string_view route, Decimal km);

// The checks of the current row before the entry stores it, in their order:
// another row with its route and km, an empty route, km 0, negative km.
enum class FrequentCheck { Ok, Duplicate, NoRoute, NoKm, NegativeKm };
FrequentCheck checkFrequentTrip(db::Table& frequent);
// The message of a refusal (empty for Ok).
std::string frequentCheckMessage(FrequentCheck c);

}  // namespace obr::logbook
