/*
 * Shows a short text in a window that leaves the focus where it is. One window and one single-shot
 * timer serve every showText() call.
 */
#include "runtime/screens/notice_window.h"

#include <QApplication>
#include <QScreen>

namespace obr::ui {

NoticeWindow::NoticeWindow()
    : QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFrameShape(QFrame::Box);
  setMargin(8);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(255, 255, 225));
  p.setColor(QPalette::WindowText, Qt::black);
  setPalette(p);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
}

void NoticeWindow::showText(const QString& text, std::chrono::milliseconds lifetime) {
  setText(text);
  // The size must be settled before the move, which uses width().
  adjustSize();
  QRect area;
  if (QWidget* w = QApplication::activeWindow(); w && w != this)
    area = w->frameGeometry();
  else if (QScreen* s = QGuiApplication::primaryScreen())
    area = s->availableGeometry();
  // With an area from 0 to 1919 and a width of 200 the window starts at 1709; one too wide starts
  // at the left edge.
  if (area.isValid()) move(std::max(area.left(), area.right() - width() - 10), area.top() + 10);
  show();
  raise();
  if (lifetime.count() > 0)
    timer_.start(lifetime);
  else
    timer_.stop();
}

}  // namespace obr::ui
