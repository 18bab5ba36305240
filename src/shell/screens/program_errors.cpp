/*
 * Turns an exception into a decision and carries that decision out. When a step given to run()
 * throws, placeNow() records the screen, control and table alias, chyzpr picks an ErrorAction, and
 * handle() performs it before run() repeats the step, goes on or gives up. Errors reported by the
 * screen host reach the same handle() through errorAction. Both paths share ending_: once
 * endProgram() has set it, run() starts no step and handle() no longer consults chyzpr.
 */
#include "shell/screens/program_errors.h"

#include <QDialog>
#include <QEventLoop>

#include "data/upgrade.h"
#include "runtime/db/error.h"
#include "runtime/screens/formular.h"

namespace obr::shell::ui {

using obr::ui::formular;

ProgramErrors::ProgramErrors(Session& session, obr::ui::ScreenHost& host, bool development)
    : s_(session), host_(host), development_(development) {
  // The lambda captures this, so the destructor must clear it, or the host would call into a dead
  // object.
  host_.errorAction = [this](const std::exception& e, const std::string& alias, bool opening) {
    ErrorPlace place = placeNow();
    if (!alias.empty()) place.alias = alias;
    place.opening = opening;
    return handle(e, place) == ErrorAction::Retry;
  };
}

ProgramErrors::~ProgramErrors() { host_.errorAction = nullptr; }

bool ProgramErrors::run(const std::function<void()>& step) {
  for (;;) {
    if (ending_) return false;
    try {
      step();
      return true;
    } catch (const std::exception& e) {
      switch (handle(e)) {
        case ErrorAction::Retry:
          continue;
        case ErrorAction::EndAction:
        case ErrorAction::EndProgram:
          return false;
        // Overwrite, Revert and Reindex land here: the step threw and is not repeated, yet it
        // counts as done.
        default:
          return true;
      }
    }
  }
}

ErrorPlace ProgramErrors::placeNow() const {
  ErrorPlace p;
  if (formular* top = host_.top()) {
    p.program = top->objectName().toStdString();
    p.control = top->comment().toStdString();
  } else {
    p.program = "u2main";
  }
  if (db::Table* t = s_.data().selected()) p.alias = t->alias();
  return p;
}

ErrorAction ProgramErrors::handle(const std::exception& e) { return handle(e, placeNow()); }

ErrorAction ProgramErrors::handle(const std::exception& e, const ErrorPlace& place) {
  if (ending_) return ErrorAction::EndProgram;
  const ErrorAction action = chyzpr(s_, e, place, development_);
  db::Table* t = place.alias.empty() ? nullptr : s_.data().find(place.alias);
  switch (action) {
    case ErrorAction::Overwrite:
      if (t) {
        const db::CommitResult r = t->commit(db::Scope::All, true);
        // Even the forced commit failed: that is an error of its own.
        if (!r) return handle(db::DbError(r.error, t->fileName(), r.message, r.sysErrno), place);
      }
      break;
    case ErrorAction::Revert:
      if (t && t->buffered()) t->revert();
      break;
    case ErrorAction::Reindex:
      // Reindexing goes through run() itself, so its own errors are handled and may be retried.
      return run([this] { data::u2rein(s_); }) ? action : ErrorAction::EndAction;
    case ErrorAction::EndProgram:
      endProgram();
      break;
    default:
      break;
  }
  return action;
}

void ProgramErrors::endProgram() {
  // Set before the releases, so that an error raised during them returns EndProgram at once.
  ending_ = true;
  const std::vector<formular*> open = host_.stack();
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    (*it)->setAskOnRelease(false);
    (*it)->release(QDialog::Rejected);
  }
}

int ProgramHost::run(formular& form) {
  if (errors_ && errors_->ending()) return QDialog::Rejected;
  form.start();
  if (form.released()) return form.result();
  // A loop of its own rather than exec(): a screen that hides itself while
  // the screen it opened is in front (the main menu) stays open.
  QEventLoop loop;
  QObject::connect(&form, &QDialog::finished, &loop, &QEventLoop::quit);
  form.show();
  // A release during show() has already emitted finished, and a quit() before exec() has no
  // effect, so entering the loop then would never return.
  if (!form.released()) loop.exec();
  return form.result();
}

}  // namespace obr::shell::ui
