#pragma once
// The source of "today" and "now". Nothing in the program reads the system
// clock directly, so tests can fix the time.

#include "runtime/date.h"

namespace obr {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual DateTime now() const = 0;
  Date today() const { return now().date(); }
};

// Local time of the machine.
class SystemClock final : public Clock {
 public:
  DateTime now() const override;
  // The one process-wide instance, for code that has no session yet.
  static const SystemClock& instance();
};

// A clock that shows what it is set to; for tests.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(DateTime t) : t_(t) {}
  DateTime now() const override { return t_; }
  void set(DateTime t) { t_ = t; }

 private:
  DateTime t_;
};

}  // namespace obr
