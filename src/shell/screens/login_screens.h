#pragma once
// The screens of the start before the main menu: the login, and the first
// start of an installation that has no user yet, which makes its first
// administrator.
//
// The login offers the account of the operating system as the login name.
// A refused login says only "Chybné přihlašovací jméno nebo heslo" and lets
// the user try again; a user without the right for the task gets "Nemáte
// oprávnění pro tuto úlohu" and the screen closes, after which the program
// ends. "Konec" closes the screen without a login.

#include <filesystem>
#include <optional>
#include <string>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "shell/installation_settings.h"
#include "shell/login.h"
#include "shell/users.h"

namespace obr::shell::ui {

inline const std::string kPasswordsDiffer = "Zadaná hesla se neshodují";
inline const std::string kFirstStartText =
    "Instalace zatím nemá žádného uživatele. Zadejte přihlašovací jméno a heslo správce, "
    "který bude spravovat uživatele a jejich práva.";

class u2login : public obr::ui::formular {
  Q_OBJECT
 public:
  u2login(Session& session, obr::ui::ScreenHost& host, UserTable& users, const std::string& proposedLogin,
          QWidget* parent = nullptr);

  // The button "Přihlásit".
  void logIn();

  // The user let in; nothing after "Konec" or a user without the right.
  const std::optional<UserRecord>& user() const { return user_; }
  // The user had no right for the task.
  bool refusedForRight() const { return noRight_; }

  obr::ui::get* loginField() const { return login_; }
  obr::ui::get* passwordField() const { return password_; }
  QPushButton* logInButton() const { return ok_; }
  QPushButton* endButton() const { return end_; }

 protected:
  void init() override;
  // Enter in the password field logs in at once.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  UserTable& users_;
  std::optional<UserRecord> user_;
  bool noRight_ = false;
  obr::ui::get* login_;
  obr::ui::get* password_;
  QPushButton* ok_;
  QPushButton* end_;
};

class u2prvni : public obr::ui::formular {
  Q_OBJECT
 public:
  u2prvni(Session& session, obr::ui::ScreenHost& host, UserTable& users, InstallationSettings& settings,
          std::filesystem::path root, const std::string& proposedLogin, QWidget* parent = nullptr);

  // The button "Založit správce": makes the administrator and logs him in.
  void create();

  // The administrator made and logged in; nothing after "Konec".
  const std::optional<UserRecord>& user() const { return user_; }

  obr::ui::get* loginField() const { return login_; }
  obr::ui::get* passwordField() const { return password_; }
  obr::ui::get* repeatField() const { return repeat_; }
  QPushButton* createButton() const { return ok_; }
  QPushButton* endButton() const { return end_; }

 protected:
  void init() override;

 private:
  UserTable& users_;
  InstallationSettings& settings_;
  std::filesystem::path root_;
  std::optional<UserRecord> user_;
  obr::ui::get* login_;
  obr::ui::get* password_;
  obr::ui::get* repeat_;
  QPushButton* ok_;
  QPushButton* end_;
};

}  // namespace obr::shell::ui
