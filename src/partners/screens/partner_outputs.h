#pragma once
// The partner list's spreadsheet export "expadr": the partners the list
// shows, in its order, into a workbook the user names.

#include "runtime/screens/screen_host.h"
#include "runtime/session.h"

namespace obr::partners::ui {

// Asks for the file (cancelled: nothing written) and writes the partners
// of ADRESYS as the list filters and orders them; a failure is shown.
int open_expadr(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::partners::ui
