/*
 * Runs the start and the end of the program around its login screen. beginStart checks the root
 * folder, opens the installation's tables, reads the settings and collects in StartState what the
 * login needs. The admitted user then goes to finishStart with the same state, and shutdown
 * releases the trace and the tables. The obstacles tested here come back as ok false with a
 * message to show.
 */
#include "shell/startup.h"

#include "data/open.h"
#include "runtime/paths.h"
#include "runtime/text.h"
#include "shell/defaults.h"
#include "shell/element_denials.h"
#include "shell/firms.h"
#include "shell/installation_tables.h"
#include "shell/interface_texts.h"
#include "shell/logged_user.h"
#include "shell/login.h"

namespace obr::shell {

StartState beginStart(Session& s, const std::filesystem::path& root) {
  StartState st;
  s.data().closeAll();
  const std::string rootText = paths::withSeparator(root.string());
  if (!paths::rootYear(rootText)) {
    st.message = "Složka " + root.string() + " není kořenem instalace: její jméno musí končit rokem";
    return st;
  }
  std::error_code ec;
  // The overload with an error code does not throw, so a path that cannot be examined counts as
  // missing.
  if (!std::filesystem::is_directory(root, ec)) {
    st.message = "Složka " + root.string() + " neexistuje";
    return st;
  }
  s.values().set("qroot", rootText);
  s.values().set("qdirfir", std::string());
  st.environment = vornset(s);

  data::openInstallation(s);
  u2set(s, &rootTable(s, "USERPAR"));

  // The settings must be read before UserTable is made, which derives its keys from settings.key.
  SettingsResult settings = loadOrCreateSettings(root);
  if (!settings.ok) {
    st.message = settings.error;
    return st;
  }
  st.settings = std::move(settings.settings);
  publishSettings(s, st.settings);

  st.trace = LoginTrace::start(s);
  UserTable users(s, st.settings);
  st.needsFirstAdministrator = users.empty();
  st.proposedLogin = osUserName();
  if (!st.needsFirstAdministrator) st.loggedUser = autoLoginUser(users, st.proposedLogin);
  st.ok = true;
  return st;
}

FinishResult finishStart(Session& s, StartState& state, const UserRecord& user) {
  LoginResult admitted = admitUser(user, s.task());
  if (admitted.status != LoginStatus::Accepted) return {false, admitted.message};
  applyLogin(s, user);
  createzakaz(s);
  if (!hasFirms(s)) return {false, kNoFirms};
  loadInterfaceTexts(s);
  FirmResult firm = chooseFirstFirm(s);
  // Updated before firm.ok is tested, so the trace is brought up to date even when no firm can be
  // chosen.
  if (state.trace) state.trace->update(s);
  if (!firm.ok) return {false, firm.message};
  return {true, {}};
}

void shutdown(Session& s, StartState& state) {
  if (state.trace) {
    try {
      state.trace->stop(s);
    } catch (const db::DbError&) {
      // The row stays and is recognised as stale once the lock file goes.
    }
    state.trace.reset();
  }
  s.data().closeAll();
  s.values().set("qdirfir", std::string());
}

}  // namespace obr::shell
