/*
 * Keeps openers under lower-cased names and runs them on request; adding a name again, in whatever
 * case, replaces its opener, and an empty opener counts as none.
 */
#include "runtime/screens/screen_links.h"

#include <QDialog>

namespace obr::ui {

void ScreenLinks::add(const QString& name, Opener opener) { openers_[name.toLower()] = std::move(opener); }

bool ScreenLinks::has(const QString& name) const {
  auto it = openers_.find(name.toLower());
  return it != openers_.end() && it->second;
}

int ScreenLinks::open(const QString& name, Session& s, ScreenHost& host) const {
  auto it = openers_.find(name.toLower());
  if (it == openers_.end() || !it->second) return QDialog::Rejected;
  return it->second(s, host);
}

}  // namespace obr::ui
