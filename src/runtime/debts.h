#pragma once
// What a partner owes the open firm.

#include "runtime/decimal.h"
#include "runtime/session.h"

namespace obr {

// The overdue unpaid total of a partner: over the rows of the issued-invoice
// book `odfa` (opened from the firm folder when it is not open) whose
// `dodal` is the partner, whose `datzapl` is empty and whose `datspl` is
// before today, the sum of castka + castka5 + castka23 + dandph5 + dandph23 +
// castkan + dandphn - jizuhr; 0 when there is no such row. The rows are
// taken whatever filter, order or key range `odfa` has. The work goes
// through a temporary cursor `dluh`, closed afterwards; no table is
// selected then.
Decimal KOLIKDLUZI(Session& s, Decimal partner);

}  // namespace obr
