/*
 * Builds the table that maps screen names to the functions opening them, which the journal and its
 * subordinate screens use to reach one another. Screens that need links of their own get a fresh
 * table built around the same code-list opener at the moment they open. A caller that already has
 * links can pass on its way of opening the code lists.
 */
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

JournalLinks programJournalLinks(obr::ui::ScreenLinks::Opener codeLists) {
  // An empty opener is replaced here, before the lambdas below copy it, so they all carry a
  // callable one.
  if (!codeLists) {
    // The journal comes before the subsystems the code lists open by name.
    codeLists = [](Session& s, obr::ui::ScreenHost& host) {
      codelists::ui::u17cisel lists(s, host, obr::ui::ScreenLinks());
      return host.open(lists);
    };
  }
  JournalLinks links;
  links.add(screen::kBalance, open_u2ucdat);
  links.add(screen::kNumberRange, open_u2pdmoddo);
  links.add(screen::kNote, open_u2dmemp);
  links.add(screen::kEntry, open_u2dezap2);
  // The screens that reach "Přidat účet" get the same code lists.
  links.add(screen::kViewEntry, [codeLists](Session& s, obr::ui::ScreenHost& host) {
    // The nested table is built inside the lambda, when the screen opens. Building it while this
    // table is being filled would recurse without end.
    return open_u2dezapf(s, host, programJournalLinks(codeLists));
  });
  links.add(screen::kDocumentEntry, [codeLists](Session& s, obr::ui::ScreenHost& host) {
    return open_u2dezape(s, host, programJournalLinks(codeLists));
  });
  links.add(screen::kDocument, [codeLists](Session& s, obr::ui::ScreenHost& host) {
    return open_u2vyde4(s, host, programJournalLinks(codeLists));
  });
  links.add(screen::kAllocation, [codeLists](Session& s, obr::ui::ScreenHost& host) {
    return open_u2depr(s, host, programJournalLinks(codeLists));
  });
  links.add(screen::kAccounts, open_u2pdmzmuc);
  links.add(screen::kRenumber, open_u2pdmprec);
  links.add(screen::kKinds, open_u2pdmpredo);
  links.add(screen::kPayroll, open_denpr);
  // "Přidat účet": the code lists over the firm's tables as they are open.
  links.add(screen::kCodeLists, std::move(codeLists));
  return links;
}

// The caller's links are captured by copy, since the opener may run after the caller's own object
// is gone.
JournalLinks journalLinksOf(const obr::ui::ScreenLinks& caller) {
  if (!caller.has(screen::kCodeLists)) return programJournalLinks();
  return programJournalLinks(
      [caller](Session& s, obr::ui::ScreenHost& host) { return caller.open(screen::kCodeLists, s, host); });
}

}  // namespace obr::journal::ui
