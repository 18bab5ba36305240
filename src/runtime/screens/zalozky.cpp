/*
 * Builds a tab widget whose pages are empty widgets for the caller to fill; page() finds them by
 * object name, ignoring case, and gives the leftmost match or null.
 */
#include "runtime/screens/zalozky.h"

#include <QTabBar>

namespace obr::ui {

zalozky::zalozky(QWidget* parent, const QString& name) : QTabWidget(parent) {
  setObjectName(name);
  tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
}

QWidget* zalozky::addPage(const QString& name, const QString& caption) {
  auto* p = new QWidget(this);
  p->setObjectName(name);
  addTab(p, caption);
  return p;
}

QWidget* zalozky::page(const QString& name) const {
  for (int i = 0; i < count(); ++i)
    if (widget(i)->objectName().compare(name, Qt::CaseInsensitive) == 0) return widget(i);
  return nullptr;
}

}  // namespace obr::ui
