#pragma once
// Deleting the current partner of the address book with its contact persons
// and establishments, after the use check when the parameter `Qtestadr`
// asks for it. The three tables are stored together by the engine's
// multi-table commit: all the rows go, or none, and a partner that stays
// never loses its contacts.

#include <string>

#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::partners {

inline const std::string kNothingChosen = "Není vybrána žádná položka.";
inline const std::string kReallyDelete = "Opravdu chceš zrušit ?";
inline const std::string kDeleteTitle = "Zrušení záznamu";

// The question before a partner is deleted, naming what goes with it.
std::string deletionQuestion(bool contactPersons, bool establishments);

enum class DeletionOutcome {
  NothingChosen,  // no partner current
  InUse,          // the use check found records of the partner
  Declined,       // the user said no
  Deleted,
  NotStored,      // the commit failed: shown, and everything stays
};

// Deletes the current partner of `adresys` as the list's "Zrušit" does:
// "Není vybrána žádná položka." without a partner; with `Qtestadr` the uses
// ("Nelze smazat!" when there are any); the question; on yes the partner's
// contact persons (ADREKOS, alias adrekos) and establishments (ADREPROV,
// alias adreprov) are deleted with it and the three tables stored as one
// unit, and the list moves to the following partner (none after the last).
// A failed store shows the engine's message and takes every pending
// deletion back.
DeletionOutcome deletePartner(Session& s, db::Table& adresys);

}  // namespace obr::partners
