#pragma once
// The program's side of the error handler `chyzpr` (shell/error_handler.h):
// the handler decides and asks through the session's dialog service; this
// side knows where the error happened (the screen on top, its focused
// control, the selected table) and carries the decision out: it repeats the
// failed step, forces or reverts the commit of the selected table,
// reindexes, leaves the action, or ends the program by releasing every open
// screen (the main menu among them) and letting no new one open.
//
// Steps of the shell run through run(); whatever escapes a screen's own
// event handlers reaches handle() from the application object.

#include <exception>
#include <functional>

#include "runtime/screens/screen_host.h"
#include "runtime/session.h"
#include "shell/error_handler.h"

namespace obr::shell::ui {

class ProgramErrors {
 public:
  // `development`: an error without a case of its own ends the action, not
  // the program.
  // It becomes the host's errorAction for as long as it lives.
  ProgramErrors(Session& session, obr::ui::ScreenHost& host, bool development = false);
  ~ProgramErrors();
  ProgramErrors(const ProgramErrors&) = delete;
  ProgramErrors& operator=(const ProgramErrors&) = delete;

  // Runs the step; when it fails, asks the handler and repeats the step as
  // long as the handler says so. True when the step came to its end or the
  // handler let the program go on after it; false when it was given up.
  bool run(const std::function<void()>& step);

  // Handles one error that happened now: what the handler decided, after
  // this side has carried it out (commit, revert, reindex, end).
  ErrorAction handle(const std::exception& e);
  ErrorAction handle(const std::exception& e, const ErrorPlace& place);

  // Where an error that happens now has happened.
  ErrorPlace placeNow() const;

  // Whether the program is ending after an error.
  bool ending() const { return ending_; }
  // Ends the program: every open screen is released, top first, without the
  // question about unsaved changes (the handler has reverted them).
  void endProgram();

 private:
  Session& s_;
  obr::ui::ScreenHost& host_;
  bool development_;
  bool ending_ = false;
};

// The host of the running program: screens open over the main window as
// usual until the program is ending, and then no more. A screen stays open
// until it is released, also while it hides itself behind the screen it
// has opened (as the main menu does).
class ProgramHost : public obr::ui::ScreenHost {
 public:
  using ScreenHost::ScreenHost;
  void setErrors(const ProgramErrors* errors) { errors_ = errors; }

 protected:
  int run(obr::ui::formular& form) override;

 private:
  const ProgramErrors* errors_ = nullptr;
};

}  // namespace obr::shell::ui
