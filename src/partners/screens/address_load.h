#pragma once
// "tsaktu", the load of new addresses from ADRAKT of the current folder
// into the address book, asked for first and told in numbers afterwards.

#include <QString>

#include "runtime/screens/screen_host.h"
#include "runtime/session.h"

namespace obr::partners::ui {

inline const QString kAddressLoad = QStringLiteral("tsaktu");

int open_tsaktu(Session& s, obr::ui::ScreenHost& host);

}  // namespace obr::partners::ui
