#include "journal/screens/journal_links.h"

#include <QDialog>

#include "journal/screens/balance_dialogs.h"
#include "journal/screens/small_dialogs.h"

namespace obr::journal::ui {

JournalLinks programJournalLinks() {
  JournalLinks links;
  links.add(screen::kBalance, open_u2ucdat);
  links.add(screen::kNumberRange, open_u2pdmoddo);
  links.add(screen::kNote, open_u2dmemp);
  return links;
}

}  // namespace obr::journal::ui
