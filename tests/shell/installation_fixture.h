#pragma once
// A fresh installation root for the shell's tests: the folder "U2_2024" in
// a temporary folder with every root table of the catalogue, its settings
// file, and a session working in it with a fixed clock and scripted
// dialogs. Firm folders are made on demand with the journal table that a
// firm folder must hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/session.h"
#include "shell/environment.h"
#include "shell/installation_settings.h"
#include "support/dbf_exercise.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace obr::test {

class InstallationTest : public ::testing::Test {
 protected:
  InstallationTest() : root(dir / "U2_2024") {
    std::filesystem::create_directories(root);
    data::createMissingTables(data::Folder::Root, root, &clock);
    session = makeSession();
    shell::SettingsResult r = shell::loadOrCreateSettings(root);
    EXPECT_TRUE(r.ok) << r.error;
    settings = r.settings;
  }

  // Another program of the same installation.
  std::unique_ptr<Session> makeSession() {
    db::WorkspaceOptions o = shell::workspaceOptions();
    o.lockTimeout = std::chrono::milliseconds(2000);
    o.clock = &clock;
    auto s = std::make_unique<Session>(SessionOptions{.clock = &clock, .dialogs = &dialogs, .data = o});
    s->values().set("qroot", root.string() + "/");
    return s;
  }

  // A firm folder under the root with an empty journal table.
  std::filesystem::path makeFirmFolder(const std::string& name) {
    std::filesystem::path folder = root / name;
    std::filesystem::create_directories(folder);
    data::createTable(*data::Catalogue::instance().find("denik"), folder, &clock);
    return folder;
  }

  // A row of a root table written by an opening of its own.
  void addRow(const std::string& table, const std::map<std::string, db::Value>& fields) {
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find(table), root), "t");
    t.appendBlank();
    for (const auto& [f, v] : fields) t.set(f, v);
    ASSERT_TRUE(t.commit());
  }

  Session& s() { return *session; }

  TempDir dir;
  std::filesystem::path root;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 9, 30, 0)};
  ScriptedDialogs dialogs;
  std::unique_ptr<Session> session;
  shell::InstallationSettings settings;
};

}  // namespace obr::test
