#pragma once
// A fresh installation root for the program's screens: the folder
// "U2_2026" with the root tables and the template folder made as the
// installation makes them, firm folders copied from the template with their
// rows in the firm list, and a session with a fixed clock, scripted dialogs
// and a scripted screen host, as the program would have them at start.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <map>
#include <memory>

#include "data/catalogue.h"
#include "data/installation.h"
#include "data/tables.h"
#include "runtime/clock.h"
#include "runtime/db/workspace.h"
#include "runtime/screens/screen_host.h"
#include "runtime/session.h"
#include "shell/environment.h"
#include "shell/installation_settings.h"
#include "shell/login.h"
#include "shell/screens/program_errors.h"
#include "shell/users.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace obr::test {

inline const std::string kAdmin = "spravce";
inline const std::string kAdminPassword = "tajneheslo1";

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : root(dir / "U2_2026") {
    data::createInstallation(root, 'P', &clock);
    session = makeSession();
    errors = std::make_unique<shell::ui::ProgramErrors>(*session, host);
  }

  std::unique_ptr<Session> makeSession() {
    db::WorkspaceOptions o = shell::workspaceOptions();
    o.lockTimeout = std::chrono::milliseconds(2000);
    o.clock = &clock;
    return std::make_unique<Session>(SessionOptions{.clock = &clock, .dialogs = &dialogs, .data = o});
  }

  // A firm folder made from the template, with its row in the firm list.
  void addFirm(const std::string& folder, const std::map<std::string, db::Value>& identity) {
    ASSERT_TRUE(data::createFirmFolder(root, folder));
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find("U2USER"), root), "t");
    t.appendBlank();
    t.set("qdirfir", folder);
    for (const auto& [f, v] : identity) t.set(f, v);
    ASSERT_TRUE(t.commit());
  }

  // Users made as the first start and an administrator would make them.
  void addUsers(const std::vector<shell::NewUser>& others = {}) {
    auto setup = makeSession();
    setup->values().set("qroot", root.string() + "/");
    shell::SettingsResult r = shell::loadOrCreateSettings(root);
    ASSERT_TRUE(r.ok) << r.error;
    shell::UserTable users(*setup, r.settings);
    ASSERT_EQ(shell::createFirstAdministrator(users, r.settings, root, kAdmin, kAdminPassword, ""), "");
    for (const shell::NewUser& u : others) ASSERT_EQ(users.add(u), "");
    setup->data().closeAll();
  }

  // Types the text into a field as the user would: the field's binding
  // takes it when the field is left.
  static void type(QLineEdit* field, const std::string& text) {
    field->setText(QString::fromStdString(text));
    field->setModified(true);
    emit field->editingFinished();
  }

  static void click(QAbstractButton* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    b->click();
  }

  Session& s() { return *session; }

  TempDir dir;
  std::filesystem::path root;
  FixedClock clock{DateTime(Date::ymd(2026, 3, 16), 9, 30, 0)};
  ScriptedDialogs dialogs;
  std::unique_ptr<Session> session;
  ui::ScriptedScreenHost host;
  std::unique_ptr<shell::ui::ProgramErrors> errors;
};

}  // namespace obr::test
