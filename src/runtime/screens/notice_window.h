#pragma once
// A small frameless window with a line of text that does not take the focus
// or wait: the transient status window (it closes itself after a while) and
// the "please wait" window (it stays until it is taken away).

#include <QLabel>
#include <QTimer>
#include <chrono>

namespace obr::ui {

class NoticeWindow : public QLabel {
  Q_OBJECT
 public:
  NoticeWindow();

  // Shows the text near the top right of the active window (of the screen
  // without one); with a lifetime it closes itself after it.
  void showText(const QString& text, std::chrono::milliseconds lifetime = std::chrono::milliseconds(0));
  bool closing() const { return timer_.isActive(); }

 private:
  QTimer timer_;
};

}  // namespace obr::ui
