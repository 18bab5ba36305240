#pragma once
// The users of the installation as their administrators keep them, and a
// user's own settings:
//   u2prava    the administrators' list of users: add a user, set the rights
//              per task and the system account, give a new password, list a
//              user among the administrators or take him off, remove a user,
//              and the element denials of a user;
//   u2uzivatel a new user, or the rights and account of one;
//   u2heslo    a new password typed twice (and the old one when a user
//              changes his own);
//   u2zakazy   the catalogued screen elements of the task and what is denied
//              of them to one user in one firm folder or in all;
//   u2prvek    an element added to the catalogue;
//   u2nastav   the logged-in user's personal data and his own password.
// Every change goes through the shell's logic, which checks again that the
// logged-in user is an administrator where it must be one.

#include <QComboBox>
#include <QTableWidget>
#include <array>
#include <optional>
#include <string>

#include "runtime/screens/buttons.h"
#include "runtime/screens/formular.h"
#include "runtime/screens/inputs.h"
#include "shell/installation_settings.h"
#include "shell/users.h"

namespace obr::shell::ui {

inline const std::string kPasswordChanged = "Heslo bylo změněno";
inline const std::string kWrongOldPassword = "Původní heslo není správné";
inline const std::string kChooseUser = "Vyberte uživatele";
inline const std::string kChooseElement = "Vyberte prvek";

class u2prava : public obr::ui::formular {
  Q_OBJECT
 public:
  u2prava(Session& session, obr::ui::ScreenHost& host, const InstallationSettings& settings, QWidget* parent = nullptr);

  void addUser();
  void editRights();
  void newPassword();
  void toggleAdministrator();
  void removeUser();
  void denials();

  // Fills the list from the users table and the administrators' list.
  void reload();
  QTableWidget* list() const { return list_; }
  // Makes the row of the login current; false when the list has none.
  bool selectLogin(const std::string& login);
  // The login of the current row; empty when none is chosen.
  std::string chosenLogin() const;
  UserTable& users() { return users_; }

 protected:
  void init() override;

 private:
  UserTable users_;
  QTableWidget* list_;
};

class u2uzivatel : public obr::ui::formular {
  Q_OBJECT
 public:
  // `existing`: the user whose rights and account are corrected; nothing for a new user.
  u2uzivatel(Session& session, obr::ui::ScreenHost& host, UserTable& users, std::optional<UserRecord> existing,
             QWidget* parent = nullptr);

  void save();

  obr::ui::get* loginField() const { return login_; }
  obr::ui::get* passwordField() const { return password_; }
  obr::ui::get* repeatField() const { return repeat_; }
  obr::ui::get* accountField() const { return account_; }
  // The right box of a task ("U2"), items 0 to 3.
  QComboBox* rightBox(std::string_view task) const;
  QPushButton* saveButton() const { return save_; }

 protected:
  void init() override;

 private:
  Rights chosenRights() const;

  UserTable& users_;
  std::optional<UserRecord> existing_;
  obr::ui::get* login_;
  obr::ui::get* password_ = nullptr;
  obr::ui::get* repeat_ = nullptr;
  obr::ui::get* account_;
  std::array<QComboBox*, kTasks.size()> rights_{};
  QPushButton* save_;
};

class u2heslo : public obr::ui::formular {
  Q_OBJECT
 public:
  // `askOld`: the user changes his own password and gives the old one too.
  u2heslo(Session& session, obr::ui::ScreenHost& host, const std::string& login, bool askOld,
          QWidget* parent = nullptr);

  // "OK": closes accepted when the new password is typed the same twice.
  void confirm();

  std::string oldPassword() const;
  std::string newPassword() const;

  obr::ui::get* oldField() const { return old_; }
  obr::ui::get* passwordField() const { return password_; }
  obr::ui::get* repeatField() const { return repeat_; }
  QPushButton* okButton() const { return ok_; }

 protected:
  void init() override;

 private:
  bool askOld_;
  obr::ui::get* old_ = nullptr;
  obr::ui::get* password_;
  obr::ui::get* repeat_;
  QPushButton* ok_;
};

class u2zakazy : public obr::ui::formular {
  Q_OBJECT
 public:
  u2zakazy(Session& session, obr::ui::ScreenHost& host, const std::string& login, QWidget* parent = nullptr);

  // The element of the current row denied as shown ("Skrýt"), as disabled
  // ("Zakázat") or allowed again ("Povolit"), in the chosen folder.
  void hide();
  void disable();
  void allow();
  void addElement();
  void removeElement();

  void reload();
  QTableWidget* list() const { return list_; }
  // The folders offered: blank (every folder) first, then the firms' folders.
  QComboBox* folderBox() const { return folder_; }
  bool selectElement(const std::string& element);

 protected:
  void init() override;

 private:
  std::string chosenElement() const;
  std::string chosenFolder() const;
  void changed(const std::string& refused);

  std::string login_;
  QComboBox* folder_;
  QTableWidget* list_;
};

class u2prvek : public obr::ui::formular {
  Q_OBJECT
 public:
  u2prvek(Session& session, obr::ui::ScreenHost& host, QWidget* parent = nullptr);

  void save();

  obr::ui::get* elementField() const { return element_; }
  obr::ui::get* descriptionField() const { return description_; }
  QPushButton* saveButton() const { return save_; }

 protected:
  void init() override;

 private:
  obr::ui::get* element_;
  obr::ui::get* description_;
  QPushButton* save_;
};

class u2nastav : public obr::ui::formular {
  Q_OBJECT
 public:
  u2nastav(Session& session, obr::ui::ScreenHost& host, const InstallationSettings& settings,
           QWidget* parent = nullptr);

  void save();
  void changePassword();

  obr::ui::get* nameField() const { return name_; }
  obr::ui::get* positionField() const { return position_; }
  obr::ui::get* phoneField() const { return phone_; }
  obr::ui::get* mailField() const { return mail_; }
  QPushButton* saveButton() const { return save_; }
  QPushButton* passwordButton() const { return password_; }

 protected:
  void init() override;

 private:
  UserTable users_;
  obr::ui::get* name_;
  obr::ui::get* position_;
  obr::ui::get* phone_;
  obr::ui::get* mail_;
  QPushButton* save_;
  QPushButton* password_;
};

}  // namespace obr::shell::ui
