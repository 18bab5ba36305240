#include "runtime/screens/screen_host.h"

#include <QDialog>
#include <algorithm>
#include <QWidget>

#include "runtime/screens/formular.h"

namespace obr::ui {

ScreenHost::ScreenHost(QWidget* base) : base_(base) {}

ScreenHost::~ScreenHost() = default;

int ScreenHost::open(formular& form) {
  // The screen below is the new one's parent while it is open, so it is
  // centred over it and stays above it.
  QWidget* below = top() ? static_cast<QWidget*>(top()) : base_;
  const bool reparent = !form.parentWidget() && below;
  if (reparent) form.setParent(below, form.windowFlags());
  stack_.push_back(&form);
  int result = QDialog::Rejected;
  try {
    result = run(form);
  } catch (...) {
    stack_.pop_back();
    if (reparent) form.setParent(nullptr, form.windowFlags());
    throw;
  }
  stack_.pop_back();
  // The caller owns the form; it must not go with the screen below.
  if (reparent) form.setParent(nullptr, form.windowFlags());
  return result;
}

int ScreenHost::run(formular& form) {
  form.start();
  if (form.released()) return form.result();
  return form.exec();
}

void ScriptedScreenHost::script(const QString& screenName, Handler handler) {
  handlers_.emplace_back(screenName, std::move(handler));
}

std::size_t ScriptedScreenHost::waiting() const { return handlers_.size(); }

int ScriptedScreenHost::run(formular& form) {
  opened.push_back(form.objectName());
  auto it = std::find_if(handlers_.begin(), handlers_.end(), [&](const auto& h) {
    return h.first.compare(form.objectName(), Qt::CaseInsensitive) == 0;
  });
  if (it == handlers_.end()) {
    unscripted.push_back(form.objectName());
    return QDialog::Rejected;
  }
  Handler handler = std::move(it->second);
  handlers_.erase(it);
  form.start();
  if (!form.released()) form.show();
  if (!form.released()) handler(form);
  if (!form.released()) {
    leftOpen.push_back(form.objectName());
    form.setAskOnRelease(false);
    form.release(QDialog::Rejected);
  }
  return form.result();
}

}  // namespace obr::ui
