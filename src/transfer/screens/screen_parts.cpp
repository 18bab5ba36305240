/*
 * Builds the cancel button and button rows of the folder screens and adapts the host's error
 * handler to the form table operations take.
 */
#include "transfer/screens/screen_parts.h"

#include "transfer/backup.h"

namespace obr::transfer::ui {

Retry retryOf(obr::ui::ScreenHost& host) {
  if (!host.errorAction) return nullptr;
  // The host is captured by reference, so it must outlive the returned function.
  return [&host](const db::DbError& e) { return host.errorAction(e, tableAlias(e.file()), true); };
}

obr::ui::tlacitko* stornoButton(obr::ui::formular* form, const QString& caption) {
  auto* b = new obr::ui::tlacitko(form, "cmdStorno", caption);
  b->setProperty(obr::ui::kCancelProperty, true);
  return b;
}

QHBoxLayout* sideBySide(std::initializer_list<QWidget*> widgets) {
  auto* row = new QHBoxLayout;
  for (QWidget* w : widgets) row->addWidget(w);
  return row;
}

}  // namespace obr::transfer::ui
