#pragma once
// Stepping a date control's date by days within the dates the program
// accepts, 01.01.0100 to 31.12.9999.

#include "runtime/date.h"

namespace obr::ui {

Date firstAcceptedDate();  // 01.01.0100
Date lastAcceptedDate();   // 31.12.9999

// The date `days` days from `current`, held within the accepted dates; an
// empty date becomes today (without a step).
Date stepDate(Date current, int days, Date today);

// Whether a typed date may stand in a date control (an empty date may).
bool acceptedDate(Date d);

}  // namespace obr::ui
