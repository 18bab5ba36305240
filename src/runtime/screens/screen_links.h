#pragma once
// Screens known by name: each name has an opener that makes the screen and
// opens it through the screen host. A screen that opens screens of other
// subsystems holds a list of these, so it never needs their headers; a name
// without an opener is a command whose screen is not there yet.

#include <QString>
#include <functional>
#include <map>

#include "runtime/screens/screen_host.h"
#include "runtime/session.h"

namespace obr::ui {

class ScreenLinks {
 public:
  // Makes the screen and opens it through the host (or runs the procedure);
  // returns the screen's result.
  using Opener = std::function<int(Session&, ScreenHost&)>;

  // Names compare without regard to case.
  void add(const QString& name, Opener opener);
  bool has(const QString& name) const;
  // The opener's result; QDialog::Rejected, opening nothing, for a name without one.
  int open(const QString& name, Session& s, ScreenHost& host) const;

 private:
  std::map<QString, Opener> openers_;
};

}  // namespace obr::ui
