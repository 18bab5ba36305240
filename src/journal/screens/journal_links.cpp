#include "journal/screens/journal_links.h"

#include <QDialog>

#include "codelists/screens/codelist_screen.h"
#include "journal/screens/allocation_line.h"
#include "journal/screens/balance_dialogs.h"
#include "journal/screens/bulk_dialogs.h"
#include "journal/screens/document_views.h"
#include "journal/screens/entry_forms.h"
#include "journal/screens/payroll_screen.h"
#include "journal/screens/small_dialogs.h"

namespace obr::journal::ui {

JournalLinks programJournalLinks() {
  JournalLinks links;
  links.add(screen::kBalance, open_u2ucdat);
  links.add(screen::kNumberRange, open_u2pdmoddo);
  links.add(screen::kNote, open_u2dmemp);
  links.add(screen::kEntry, open_u2dezap2);
  links.add(screen::kViewEntry, open_u2dezapf);
  links.add(screen::kDocumentEntry, open_u2dezape);
  links.add(screen::kDocument, open_u2vyde4);
  links.add(screen::kAllocation, open_u2depr);
  links.add(screen::kAccounts, open_u2pdmzmuc);
  links.add(screen::kRenumber, open_u2pdmprec);
  links.add(screen::kKinds, open_u2pdmpredo);
  links.add(screen::kPayroll, open_denpr);
  // "Přidat účet": the code lists over the firm's tables as they are open.
  links.add(screen::kCodeLists, [](Session& s, obr::ui::ScreenHost& host) {
    // The journal comes before the subsystems the code lists open by name.
    codelists::ui::u17cisel lists(s, host, obr::ui::ScreenLinks());
    return host.open(lists);
  });
  return links;
}

}  // namespace obr::journal::ui
