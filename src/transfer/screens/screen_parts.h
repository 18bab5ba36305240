#pragma once
// Small pieces the folder screens of this subsystem share.

#include <QHBoxLayout>
#include <QString>
#include <initializer_list>
#include <string>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/screen_host.h"
#include "transfer/year_tables.h"

namespace obr::transfer::ui {

inline QString q(const std::string& s) { return QString::fromStdString(s); }

// The program's error handler for a table another user holds (none
// without a handler: the error is thrown on).
Retry retryOf(obr::ui::ScreenHost& host);

// A screen's Esc button with the caption given.
obr::ui::tlacitko* stornoButton(obr::ui::formular* form, const QString& caption = QStringLiteral("&Storno"));

// The widgets side by side.
QHBoxLayout* sideBySide(std::initializer_list<QWidget*> widgets);

}  // namespace obr::transfer::ui
