/*
 * Guards changes to the users and to the list of administrators. The right is checked against the
 * settings file first, then the call goes on to the user table, whose message is returned as it
 * stands. The list itself lives in the settings file, and the user table's file lock also protects
 * that list while it is rewritten.
 */
#include "shell/administration.h"

#include "runtime/text.h"
#include "shell/installation_settings.h"

namespace obr::shell {

namespace {

// Blanks around a login and its letter case make no difference.
bool sameLogin(std::string_view a, std::string_view b) { return text::equalNoCase(text::trim(a), text::trim(b)); }

// Drops every entry that matches, so a login listed twice is gone after one call.
std::vector<std::string> without(const std::vector<std::string>& list, std::string_view login) {
  std::vector<std::string> out;
  for (const std::string& l : list)
    if (!sameLogin(l, login)) out.push_back(l);
  return out;
}

}  // namespace

bool isAdministrator(const Session& s) {
  // A settings file that cannot be loaded gives false, so nobody counts as an administrator then.
  SettingsResult now = loadSettings(s.root());
  return now.ok && listed(now.settings.administrators, s.values().text("qloginjm"));
}

std::string addUser(Session& s, UserTable& users, const NewUser& user) {
  if (!isAdministrator(s)) return kNotAdministrator;
  return users.add(user);
}

std::string setUserRights(Session& s, UserTable& users, std::string_view login, const Rights& rights) {
  if (!isAdministrator(s)) return kNotAdministrator;
  return users.setRights(login, rights);
}

std::string resetPassword(Session& s, UserTable& users, std::string_view login, std::string_view password) {
  if (!isAdministrator(s)) return kNotAdministrator;
  return users.setPassword(login, password);
}

std::string setUserAccount(Session& s, UserTable& users, std::string_view login, std::string_view osUser) {
  if (!isAdministrator(s)) return kNotAdministrator;
  return users.setOsUser(login, osUser);
}

std::string removeUser(Session& s, UserTable& users, std::string_view login) {
  if (!isAdministrator(s)) return kNotAdministrator;
  if (sameLogin(login, s.values().text("qloginjm"))) return "Vlastní přihlašovací jméno nelze zrušit";
  SettingsResult now = loadSettings(s.root());
  // This must come before the removal, because setAdministrator refuses a login the table no
  // longer holds. If it fails, the user stays in the table.
  if (now.ok && listed(now.settings.administrators, login))
    if (std::string e = setAdministrator(s, users, login, false); !e.empty()) return e;
  return users.remove(login);
}

std::string setAdministrator(Session& s, UserTable& users, std::string_view login, bool administrator) {
  if (!isAdministrator(s)) return kNotAdministrator;
  if (!users.find(login)) return "Uživatel " + std::string(text::trim(login)) + " neexistuje";
  // Under the users table's file lock the list is read afresh, changed and
  // written back, so two administrators changing it at once lose nothing.
  db::Table& t = users.table();
  // A lock the caller already holds is used and left in place; only a lock taken here is released
  // here.
  const bool held = t.fileLocked();
  if (!held && !t.lockFile()) return "Tabulku TAG1 právě mění jiný uživatel, zkuste to později";
  std::string e;
  SettingsResult fresh = loadSettings(s.root());
  InstallationSettings& changed = fresh.settings;
  if (!fresh.ok) {
    e = fresh.error;
  } else if (administrator) {
    if (!listed(changed.administrators, login)) changed.administrators.emplace_back(text::trim(login));
  } else {
    changed.administrators = without(changed.administrators, login);
    if (changed.administrators.empty()) e = "Instalace musí mít alespoň jednoho správce";
  }
  // After a failed load or a list that became empty, nothing is written and the file keeps its old
  // list.
  if (e.empty()) e = saveSettings(s.root(), changed);
  if (!held) t.unlockFile();
  if (!e.empty()) return e;
  s.values().set("QSPRAVCI", loginList(changed.administrators));
  return {};
}

}  // namespace obr::shell
