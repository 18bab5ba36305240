#pragma once
// The controls Tab visits on a shown screen, by object name: from `first`
// round the screen until the focus comes to a control visited before (back
// to `first`, or where a control leaving moves it, as a centre list does).

#include <algorithm>

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

namespace obr::test {

// A control without a name of its own (a list's line edit, an option of a
// group) is named by the nearest enclosing control that has one.
inline QString focusName(QWidget* w) {
  while (w && w->objectName().isEmpty()) w = w->parentWidget();
  return w ? w->objectName() : QStringLiteral("(none)");
}

// `limit` bounds the walk should the focus never come back.
inline std::vector<std::string> tabbedThrough(QWidget* first, int limit = 200) {
  first->window()->activateWindow();
  QApplication::setActiveWindow(first->window());
  first->setFocus(Qt::TabFocusReason);
  QApplication::processEvents();
  std::vector<std::string> seen;
  std::vector<QWidget*> visited;
  for (int i = 0; i < limit; ++i) {
    QWidget* now = QApplication::focusWidget();
    if (!now || std::find(visited.begin(), visited.end(), now) != visited.end()) break;
    visited.push_back(now);
    seen.push_back(focusName(now).toStdString());
    QTest::keyClick(now, Qt::Key_Tab);
    QApplication::processEvents();
  }
  return seen;
}

// The names one after another, for a failure to show them all.
inline std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

}  // namespace obr::test
