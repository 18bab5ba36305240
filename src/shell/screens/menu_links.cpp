#include "shell/screens/menu_links.h"

#include <QDialog>

#include "codelists/screens/codelist_screen.h"
#include "journal/screens/journal_screen.h"
#include "vat/screens/period_dialog.h"

namespace obr::shell::ui {

MenuLinks programMenuLinks() {
  MenuLinks links;
  links.add(link::kJournal, [](Session& s, obr::ui::ScreenHost& host) {
    journal::ui::u2denik form(s, host);
    return host.open(form);
  });
  // The menu has opened the firm's tables afresh before.
  links.add(link::kCodeLists, [](Session& s, obr::ui::ScreenHost& host) {
    codelists::ui::u17cisel form(s, host);
    return host.open(form);
  });
  // The VAT period dialog and the period computation, for the outputs menu's VAT loop.
  links.add(link::kVatPeriod, vat::ui::open_eipddph17);
  links.add(link::kVatComputation, vat::ui::open_dph17p);
  return links;
}

}  // namespace obr::shell::ui
