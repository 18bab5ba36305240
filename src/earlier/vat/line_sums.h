#pragma once
// The line sums of earlier VAT-return layouts: four procedures, each
// recomputing the derived lines of one return record from its other lines,
// the formulas in their order (a later one uses what an earlier one wrote).
// A record is given as its line fields by name ("i20", "i340b"); a field it
// lacks reads as 0. Rounded means to whole crowns, halves away from zero.
// Nothing in the program runs them; the caller positions and stores the
// record (applyToRecord).
//
// The procedure `eisumdph` here is a program of its own, not the VAT
// summary form of the same name.

#include <map>
#include <string>

#include "runtime/db/table.h"
#include "runtime/decimal.h"

namespace obr::earlier::vat {

using LineValues = std::map<std::string, Decimal>;

namespace eisumdph {
// i20, i51 to i54: the supplies, the output tax, the deduction and the result.
void sum20(LineValues& r);
}  // namespace eisumdph

namespace eisu1dph {
// i210b, i310b, i340b, the coefficient i360a and the deduction after it
// i360b, i651b, i652c and the result i753c / i754b; every operand rounded
// before it is added. Without supplies to divide by, i360a and i360b are 0.
void sum21(LineValues& r);
}  // namespace eisu1dph

namespace eisu2dph {
// i380a, i390a, i550b, i750a, i730a, i510a and the result i753a / i754a.
void sum21(LineValues& r);
}  // namespace eisu2dph

namespace eisu9dph {
// i44, i45 and i47 (a, b, c), i52b and i63 to i66 of the U2VY9DPH layout.
void sum21(LineValues& r);
}  // namespace eisu9dph

// Runs a procedure over the numeric line fields of the current record of
// `t` and sets the fields it wrote that the table has. Stores nothing.
void applyToRecord(db::Table& t, void (*procedure)(LineValues&));

}  // namespace obr::earlier::vat
