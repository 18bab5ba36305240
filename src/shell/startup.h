#pragma once
// Start-up and shutdown of the program, the steps that need no screen, in
// the order the program takes them:
//   beginStart   closes every table, sets the installation root `qroot`
//                and the release `verze`, the environment (vornset), makes
//                the root tables that are missing and opens the
//                installation's tables, gives the shared values their start
//                values and publishes the system parameters (u2set), reads
//                or makes the installation settings, and opens this run's
//                login tracing; it tells whether the installation still
//                needs its first administrator, which login to offer, and
//                the user another task has logged in (logged_user.h);
//   (the login screen, or the first administrator's screen, then the login)
//   finishStart  puts the login into the shared values and the tracing row,
//                builds the element security, checks the firm list, loads
//                the interface texts and chooses the first firm;
//   (the main menu)
//   shutdown     removes the tracing row and lock file, closes every table
//                and makes the installation root current again.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "runtime/session.h"
#include "shell/environment.h"
#include "shell/installation_settings.h"
#include "shell/login_trace.h"
#include "shell/users.h"

namespace obr::shell {

struct StartState {
  bool ok = false;
  std::string message;  // Czech, when not ok: the program shows it and ends
  Environment environment;
  InstallationSettings settings;
  std::unique_ptr<LoginTrace> trace;  // null when tracing is not set up
  bool needsFirstAdministrator = false;
  std::string proposedLogin;             // the system account's name
  std::optional<UserRecord> loggedUser;  // handed over by another task
};

// `root` is the folder the program was started in; its last folder name
// must end in the four-digit year.
StartState beginStart(Session& s, const std::filesystem::path& root);

struct FinishResult {
  bool ok = false;
  std::string message;  // kNoRightForTask, kNoFirms or why the first firm cannot be chosen
};

// The rest of the start after a login that admitted `user`; not ok when
// the user has no right for the task or the installation has no firm (the
// program then shows the message and ends).
FinishResult finishStart(Session& s, StartState& state, const UserRecord& user);

// The end of the run; safe to call after a failed start.
void shutdown(Session& s, StartState& state);

}  // namespace obr::shell
