/*
 * Ties one session's services together and works out folders, task and right from the shared
 * values on each call, so a changed value counts at once.
 */
#include "runtime/session.h"

#include <stdexcept>

#include "runtime/text.h"

namespace obr {

Session::Session(SessionOptions options)
    : clock_(options.clock ? options.clock : &SystemClock::instance()),
      dialogs_(options.dialogs),
      data_([&] {
        // A workspace without its own clock gets the session's, so both tell the same time.
        db::WorkspaceOptions w = options.data;
        if (!w.clock) w.clock = options.clock ? options.clock : &SystemClock::instance();
        return w;
      }()) {
  if (!dialogs_) throw std::invalid_argument("Session needs a dialog service");
  values_.set("qpuloha", std::string("U2"));
}

std::filesystem::path Session::root() const {
  std::string r(text::trimRight(values_.text("qroot")));
  return r.empty() ? std::filesystem::current_path() : std::filesystem::path(r);
}

std::filesystem::path Session::firmFolder() const {
  std::string firm(text::trim(values_.text("qdirfir")));
  return firm.empty() ? root() : root() / firm;
}

std::string Session::task() const { return std::string(text::trim(values_.text("qpuloha"))); }

int Session::right() const {
  // With the task "U2" this reads "QPRU2"; a number without an integer value gives 0.
  auto n = values_.number("QPR" + task()).toInt64();
  return n ? static_cast<int>(*n) : 0;
}

}  // namespace obr
