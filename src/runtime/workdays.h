#pragma once
// Working days: Mondays to Fridays. Public holidays are not known here and
// count as working days.

#include "runtime/date.h"

namespace obr {

// The day reached from `from` by stepping one calendar day at a time and
// counting only Mondays to Fridays, until n such days are counted. n = 0
// gives `from` itself (whatever day it is); a negative n steps backwards in
// the same way. An empty date stays empty.
Date PDEN(Date from, int n);

}  // namespace obr
