#pragma once
// Two accounting years of one firm side by side, as the year transfer finds
// them: the previous root with its firm folder and the new root with the
// firm's new folder, every catalogued table created in each.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/session.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace obr::test {

using Rows = std::vector<std::map<std::string, db::Value>>;

class TransferFolders {
 public:
  TransferFolders() {
    for (const auto* root : {&previousRoot, &nextRoot}) data::createMissingTables(data::Folder::Root, *root, &clock);
    for (const auto* folder : {&previous, &next}) data::createMissingTables(data::Folder::Firm, *folder, &clock);
    s.values().set("qroot", nextRoot.string() + "/");
  }

  // Appends rows to a table of a folder and stores them.
  void add(const std::filesystem::path& folder, const std::string& name, const std::vector<data::SeedRow>& rows) {
    db::Table& t = open(folder, name);
    for (const data::SeedRow& row : rows) {
      t.appendBlank();
      for (const auto& [field, v] : row) t.set(field, v);
    }
    ASSERT_TRUE(t.commit().ok);
    s.data().close(t.alias());
  }

  // Changes fields of one row (by record number).
  void update(const std::filesystem::path& folder, const std::string& name, std::int64_t recno,
              const data::SeedRow& fields) {
    db::Table& t = open(folder, name);
    ASSERT_TRUE(t.go(recno));
    for (const auto& [field, v] : fields) t.set(field, v);
    ASSERT_TRUE(t.commit().ok);
    s.data().close(t.alias());
  }

  // Every row of a table in physical order, field by lower-case name.
  Rows rows(const std::filesystem::path& folder, const std::string& name) {
    db::Table& t = open(folder, name);
    Rows out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      std::map<std::string, db::Value> row;
      for (const db::FieldDef& d : t.structure().defs()) row[text::lower(d.name)] = t.get(d.name);
      out.push_back(std::move(row));
    }
    s.data().close(t.alias());
    return out;
  }

  TempDir dir;
  std::filesystem::path previousRoot = dir / "U2_2023";
  std::filesystem::path nextRoot = dir / "U2_2024";
  std::filesystem::path previous = previousRoot / "P1";
  std::filesystem::path next = nextRoot / "P1";
  ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 1, 10), 9, 0, 0)};
  Session s{{.clock = &clock, .dialogs = &dialogs}};

 private:
  db::Table& open(const std::filesystem::path& folder, const std::string& name) {
    const data::TableSpec* layout = data::Catalogue::instance().find(name);
    EXPECT_NE(layout, nullptr) << name;
    return s.data().open(data::tableFile(*layout, folder), "test_" + name);
  }
};

}  // namespace obr::test
