#pragma once
// "Do účetnictví" of the cashier installation's CZK book ("u2pokprevod"):
// the date range (u2datko), the question "Vytisknout převáděné ?" and the
// list of the lines waiting ("pokldok2"), the question "Opravdu převést ?"
// and the transfer of cash/cash_transfer.h. The book is left narrowed to
// the whole register.

#include "runtime/screens/screen_host.h"
#include "runtime/session.h"

namespace obr::cash::ui {

int open_u2pokprevod(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::cash::ui
