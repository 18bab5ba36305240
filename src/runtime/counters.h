#pragma once
// Named counters in the counter table MAXID (fields `promenna` C(30), the
// name in upper case, and `hodnota` I, the last value given), open under an
// alias of the caller's choosing. New numbers are drawn under the table's
// file lock, so programs of several users never get the same number.
//
// A result without a value stands for the old false: the caller shows
// "try later" or the like. Wrong arguments and a closed table are also
// reported by transient messages beginning "Mnproc - Newmaxid - " or
// "Mnproc - Getmaxid - ".

#include <optional>
#include <string_view>

#include "runtime/session.h"

namespace obr {

// The next value of the counter `name` (compared trimmed, case ignored):
// under the file lock of the table (none within the workspace's lock retry
// time: no value) and with its filter removed, an existing row is raised by
// one (`first` ignored); otherwise a row with the trimmed, upper-cased name
// is added holding first + 1 (1 when `first` is missing or 0). The change is
// committed when the table is buffered (a failed commit gives no value and
// leaves the counter as it was); then the lock is released, the filter put
// back and the previously selected table selected again.
std::optional<long long> newmaxid(Session& s, std::string_view name, std::string_view alias,
                                  std::optional<long long> first = std::nullopt);

// The current value of the counter, 0 when it has no row. No value while
// the counter table's file lock is held, by this program or another, since a
// new number is being drawn then. It changes nothing.
std::optional<long long> getmaxid(Session& s, std::string_view name, std::string_view alias);

}  // namespace obr
