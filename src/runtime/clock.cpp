/*
 * Takes one reading of the system clock and derives both the local calendar fields and the
 * milliseconds from it, so they describe the same instant.
 */
#include "runtime/clock.h"

#include <chrono>
#include <ctime>

namespace obr {

DateTime SystemClock::now() const {
  using namespace std::chrono;
  auto tp = system_clock::now();
  std::time_t t = system_clock::to_time_t(tp);
  std::tm local{};
  localtime_r(&t, &local);
  int ms = static_cast<int>(duration_cast<milliseconds>(tp.time_since_epoch()).count() % 1000);
  // tm counts years from 1900 and months from 0.
  return DateTime(Date::ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), local.tm_hour, local.tm_min,
                  local.tm_sec, ms);
}

const SystemClock& SystemClock::instance() {
  static const SystemClock clock;
  return clock;
}

}  // namespace obr
