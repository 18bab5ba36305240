#pragma once
// The stack of modal screens of a running program. Every screen is opened by
// the screen before it (or by the main window at the bottom) and returns to
// it when it closes; the caller reads what the screen left in shared values.
// One host belongs to each session and is passed to the screens explicitly.

#include <QString>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "runtime/session.h"

class QWidget;

namespace obr::ui {

class formular;

class ScreenHost {
 public:
  // `base`: the main window under every screen, or none.
  explicit ScreenHost(QWidget* base = nullptr);
  virtual ~ScreenHost();
  ScreenHost(const ScreenHost&) = delete;
  ScreenHost& operator=(const ScreenHost&) = delete;

  // Starts the form, shows it modally over the top of the stack and returns
  // when it has been released: the form's result (QDialog::Accepted or
  // QDialog::Rejected).
  int open(formular& form);

  // The screen on top of the stack, or none.
  formular* top() const { return stack_.empty() ? nullptr : stack_.back(); }
  const std::vector<formular*>& stack() const { return stack_; }
  QWidget* base() const { return base_; }
  void setBase(QWidget* base) { base_ = base; }

  // The export of the selected table that buttonexport runs when its screen
  // gives it no action of its own.
  std::function<void(Session&)> exportAction;

  // The program's error handler for a step that a screen runs again on
  // request (the opening of a table another user holds, say): told the
  // error, the alias of the table the step worked on and whether the step
  // was its opening, it answers whether to run the step again. Unset: the
  // screen lets the error go on.
  std::function<bool(const std::exception&, const std::string& alias, bool opening)> errorAction;

 protected:
  // Shows the started form and waits until it is released.
  virtual int run(formular& form);

 private:
  QWidget* base_;
  std::vector<formular*> stack_;
};

// A host for tests: instead of waiting for a user, each opening of a screen
// runs the handler registered for the screen's object name. The handler gets
// the started, shown form and drives it as a user would (sets fields, clicks
// buttons, which may open further screens) and releases it.
class ScriptedScreenHost : public ScreenHost {
 public:
  using Handler = std::function<void(formular&)>;
  using ScreenHost::ScreenHost;

  // Serves one opening of the named screen; handlers of one name serve its
  // openings in the order they were registered.
  void script(const QString& screenName, Handler handler);

  // Object names of the screens opened, in order.
  std::vector<QString> opened;
  // Screens opened without a handler waiting for them (they were not started).
  std::vector<QString> unscripted;
  // Screens whose handler returned without releasing them (they were closed
  // afterwards without asking anything).
  std::vector<QString> leftOpen;
  // Handlers registered and not used.
  std::size_t waiting() const;

 protected:
  int run(formular& form) override;

 private:
  std::vector<std::pair<QString, Handler>> handlers_;
};

}  // namespace obr::ui
