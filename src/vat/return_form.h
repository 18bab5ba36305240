#pragma once
// What the VAT return form does with the return record, without widgets:
// the filing kind from the return's name, the lines recomputed from the
// other lines whenever an amount is left, the save under a name, the
// template save and the print condition of the return's two pages.
//
// The record is the current row of `dph` (DPH11), buffered; the form edits
// it in place.

#include <string>

#include "runtime/db/index.h"
#include "runtime/db/table.h"
#include "runtime/session.h"

namespace obr::vat {

// `qdphvyk` of a return named `ucel`: 3 "Dodatečné", 2 "Opravné", else 1
// (trimmed, letters compared in upper case).
int returnKindOf(const std::string& ucel);

// The computed lines 43 and 44 (tax less its reduced part, so that the
// restricted deduction is not counted twice through lines 46 and 52), 46,
// 52 (rounded up towards plus infinity), 62 to 65 of the current record.
void recomputeReturn(db::Table& dph);

// The save of "Návrat" under the name in the form's field.
enum class SaveOutcome {
  Stored,          // the name unchanged: the return itself committed
  SavedAs,         // a new record of that name appended and committed
  Overwritten,     // the period's record of that name replaced and committed
  NotOverwritten,  // the user refused to replace it: nothing written
  Discarded,       // refused, cancelled, or a "VZOR" name: every pending change dropped
  ViewOnly,        // below the data-entry right: nothing stored, changes dropped
};
SaveOutcome saveReturn(Session& s, const std::string& name);

inline const std::string kOverwriteReturn = "Přiznání k DPH pro toto období již bylo vytvořeno chceš jej přepsat ? ";
inline const std::string kOverwriteTitle = "Dph záznamní povinost";
std::string saveAsQuestion(const std::string& name);

// "Zápis do šablony": the header of the return on screen into the template
// (the first record of the table, whatever filter it has), committed; the
// return becomes current again. False when it could not be stored or the
// user may not store.
bool saveTemplate(Session& s);

// The records of the printed return's pages: those of its period and name.
db::Predicate samePeriodAndName(const db::Table& dph);

}  // namespace obr::vat
