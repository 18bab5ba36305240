#pragma once
// dph16f "Záznamní daňová povinnost": the VAT records screen of the 2016
// generation, the current records screen (vat/screens/records_screen.h) in
// its 2016 layout. The first tab shows the return lines and opens the
// return form, the control statement and the EC sales list of this
// generation; "Výkaz DPH" and "Kontrolní hlášení" say "Vytvořte nejprve
// Přiznání k DPH" while no return record is current. The six records tabs
// have no export, and only the two domestic tabs narrow their list to a
// VAT kind. Closing offers a pending return for saving and erases the six
// lists; `dph` stays open.

#include "runtime/screens/screen_host.h"
#include "runtime/session.h"
#include "vat/screens/records_screen.h"

namespace obr::earlier::vat::ui {

obr::vat::ui::RecordsScreenLayout recordsLayout();

int open_dph16f(Session& s, obr::ui::ScreenHost& host, const obr::vat::ui::VatLinks& links);

}  // namespace obr::earlier::vat::ui
