#pragma once
// The import of the log book from the MS-DOS edition: the vehicles, trips
// and rates of a folder the user picks ("auta.dbf", "jizdy.dbf",
// "ceny.dbf"), read in code page 895 when a table has no code-page mark or
// that one, appended to `auta`, `jizdy` and `ceny` and stored as one unit,
// so that a failure on the way leaves all three as they were (and no row of
// the import waiting for a later store, whatever was thrown). A source value
// that cannot be read arrives empty. A plate that is there already refuses
// the whole import.

#include <string>

#include "runtime/session.h"

namespace obr::logbook {

inline const std::string kDosImportTitle = "Import z DOSu";
inline const std::string kNoLogBookFiles = "Tento adresář neobsahuje soubory knihy jízd!";
inline const std::string kImportErrorTitle = "Chyba importu";

// Asks for the folder (starting at the installation root), imports it and
// says why not when it cannot. False when the choice was cancelled, the
// folder holds no "auta.dbf", a source table cannot be read, or a plate
// exists already; true once it tried to store (a failed store was reported).
bool kjimprt(Session& s);

}  // namespace obr::logbook
