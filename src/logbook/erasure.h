#pragma once
// Erasing the log book: every trip and every fuel document, before a new
// year or to start afresh. Vehicles, rates and frequent trips stay.

#include <string>

#include "runtime/session.h"

namespace obr::logbook {

inline const std::string kErasureTitle = "Výmaz knihy jízd";
inline const std::string kErasureQuestion =
    "Pozor pokud zvolíte pokračovat, budou smazány všechny jízdy a doklady za palivo!\n"
    "Použijte pouze pokud chcete provést přechod z roku na rok, nebo opravdu vše smazat\n\nPokračovat?";
inline const std::string kErasureInUse = "Nelze vymazat obsah knihy jízd protože ji právě někdo používá!";
// Erasing needs the full right, as deleting one trip does.
inline constexpr int kErasureRight = 3;

struct Erasure {
  bool trips = false;  // JIZDY emptied
  bool fuel = false;   // BNZDOKL emptied
};

// Empties `jizdy`, then `bnzdokl`, each only when it can be had for
// exclusive use; a table another user holds stops the erasure there with
// kErasureInUse (the trips may then be gone while the fuel documents stay).
// Either way both tables are open again for shared work afterwards, and the
// selected table is selected again. Nothing is erased for a user below
// kErasureRight.
Erasure eraseLogBook(Session& s);

}  // namespace obr::logbook
