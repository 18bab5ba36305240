#include "journal/screens/journal_links.h"

#include <QDialog>

#include "journal/screens/balance_dialogs.h"
#include "journal/screens/small_dialogs.h"

namespace obr::journal::ui {

void JournalLinks::add(const QString& name, Opener opener) { openers_[name.toLower()] = std::move(opener); }

bool JournalLinks::has(const QString& name) const { return openers_.count(name.toLower()) > 0; }

int JournalLinks::open(const QString& name, Session& s, obr::ui::ScreenHost& host) const {
  auto it = openers_.find(name.toLower());
  if (it == openers_.end() || !it->second) return QDialog::Rejected;
  return it->second(s, host);
}

JournalLinks programJournalLinks() {
  JournalLinks links;
  links.add(screen::kBalance, open_u2ucdat);
  links.add(screen::kNumberRange, open_u2pdmoddo);
  links.add(screen::kNote, open_u2dmemp);
  return links;
}

}  // namespace obr::journal::ui
