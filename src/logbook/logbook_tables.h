#pragma once
// The five tables of the vehicle log book in the firm folder, made ready for
// use: `kjrein` creates the missing ones, brings older layouts up to date,
// drops deleted rows for good and builds every tag and index file anew;
// `kjopen` opens them for shared work. The firm opening and its reindex
// leave these tables to the log book.

#include <array>
#include <string>

#include "runtime/session.h"

namespace obr::logbook {

// Aliases (the catalogue's) of the tables; the session's workspace finds
// them without regard to case, so "AUTA" and "auta" are one table.
inline const std::string kVehicles = "auta";
inline const std::string kRates = "ceny";
inline const std::string kFuelDocuments = "bnzdokl";
inline const std::string kTrips = "jizdy";
inline const std::string kFrequentTrips = "casjizdy";

inline const std::string kReindexNote = "Probíhá setřídění knihy jízd";

// The order in which the reindex goes through them.
inline const std::array<std::string, 5> kReindexOrder = {kVehicles, kFuelDocuments, kFrequentTrips, kRates, kTrips};
// The order in which they are opened.
inline const std::array<std::string, 5> kOpenOrder = {kVehicles, kRates, kFuelDocuments, kTrips, kFrequentTrips};

// Opens the five tables under their aliases, shared with optimistic
// buffering, with their tags but no order and no filter, each at its first
// row; a missing table file runs kjrein first. The selected table stays
// selected. Throws db::DbError when a table cannot be opened.
void kjopen(Session& s);

// Shows kReindexNote while it works; creates the missing tables empty, takes
// all five for exclusive use (closing the session's own openings) before
// changing any, adds the columns an older layout lacks (none is dropped),
// packs them, rebuilds their tags and index files, and opens them through
// kjopen; the table selected before is selected again. When another user
// holds one of them, throws db::DbError (InUse) after opening the five
// again for shared use, with nothing packed or rebuilt.
void kjrein(Session& s);

}  // namespace obr::logbook
