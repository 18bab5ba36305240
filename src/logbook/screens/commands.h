#pragma once
// The command buttons of a log-book screen, kept in the order they were
// placed so that the screen (and a test driving it) finds one by its caption.

#include <QPushButton>
#include <vector>

namespace obr::logbook::ui {

class Commands {
 public:
  // Gives the button its caption (with its access key as '&') and tooltip.
  QPushButton* place(QPushButton* b, const char* caption, const char* tooltip = nullptr) {
    b->setText(QString::fromUtf8(caption));
    if (tooltip) b->setToolTip(QString::fromUtf8(tooltip));
    buttons_.push_back(b);
    return b;
  }
  // A button by its caption without the '&', or by its object name.
  QPushButton* find(const QString& caption) const {
    for (QPushButton* b : buttons_)
      if (b->text().remove('&') == caption || b->objectName() == caption) return b;
    return nullptr;
  }

 private:
  std::vector<QPushButton*> buttons_;
};

}  // namespace obr::logbook::ui
