#include "shell/login.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "runtime/text.h"
#include "shell/password.h"

namespace obr::shell {

std::string osUserName() {
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
    return found->pw_name;
  return {};
}

LoginResult admitUser(const UserRecord& user, std::string_view task) {
  LoginResult r;
  r.user = user;
  if (user.rights.of(task) <= 0) {
    r.status = LoginStatus::NoRight;
    r.message = kNoRightForTask;
  } else {
    r.status = LoginStatus::Accepted;
  }
  return r;
}

LoginResult checkLogin(UserTable& users, std::string_view login, std::string_view password, std::string_view task) {
  std::optional<UserRecord> user = users.find(login);
  if (!user) {
    verifyNothing(password);
    return {LoginStatus::Refused, kLoginRefused, {}};
  }
  // The password is checked even for a row whose seal is broken, so that
  // the time taken does not tell such a row from a wrong password.
  const bool passwordRight = verifyPassword(user->passwordHash, password);
  if (!passwordRight || !user->sealed) return {LoginStatus::Refused, kLoginRefused, {}};
  if (needsRehash(user->passwordHash)) (void)users.rehash(user->login, password);
  return admitUser(*user, task);
}

void applyLogin(Session& s, const UserRecord& user) {
  s.values().set("qloginjm", user.login);
  for (std::string_view task : kTasks) s.values().set(rightValueName(task), user.rights.of(task));
}

std::string createFirstAdministrator(UserTable& users, InstallationSettings& settings,
                                     const std::filesystem::path& root, std::string_view login,
                                     std::string_view password, std::string_view osUser) {
  const std::string name(text::trim(login));
  if (std::string refused = users.addFirst({name, std::string(password), Rights::all(3), std::string(osUser)});
      !refused.empty())
    return refused;
  InstallationSettings changed = settings;
  if (!listed(changed.administrators, name)) changed.administrators.push_back(name);
  if (std::string e = saveSettings(root, changed); !e.empty()) {
    // Without the administrators' list the user could not be managed:
    // the row goes again, and the next start asks anew.
    (void)users.remove(name);
    return e;
  }
  settings = std::move(changed);
  return {};
}

}  // namespace obr::shell
