#pragma once
// The 2016 period processing as the VAT loop runs it by name: `dph16p`,
// run again while the program's error handler says so when another user
// holds a control-statement table.

#include "runtime/screens/screen_host.h"
#include "runtime/session.h"

namespace obr::earlier::vat::ui {

int open_dph16p(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::earlier::vat::ui
