#pragma once
// A firm made from the template of a fresh installation, with a session on
// it whose accounting period runs from 1 July 2024 to 30 June 2025.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/installation.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/session.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace obr::test {

class StatementFirm {
 public:
  StatementFirm() {
    data::createInstallation(root, 'P', &clock);
    EXPECT_TRUE(data::createFirmFolder(root, "P1"));
    s.values().set("qroot", root.string() + "/");
    s.values().set("qdirfir", std::string("P1"));
    s.values().set("qmain", 0);
    s.values().set("QUCOBDOD", Date::ymd(2024, 7, 1));
    s.values().set("QUCOBDDO", Date::ymd(2025, 6, 30));
  }

  // One column of a table file, line by line: texts trimmed, numbers written out.
  static std::vector<std::string> column(const std::filesystem::path& file, const char* field) {
    db::Workspace ws;
    std::vector<std::string> out;
    ws.open(file, "t", db::OpenMode{.readOnly = true}).scan([&](db::Table& t) {
      const db::Value v = t.get(field);
      out.push_back(v.isNumber() ? v.number().toString() : std::string(text::trim(v.text())));
    });
    return out;
  }

  // Sets a field of one line (by its number) of a table file and stores it.
  static void setLine(const std::filesystem::path& file, const std::string& line, const char* field,
                      const db::Value& value) {
    db::Workspace ws;
    db::Table& t = ws.open(file, "t");
    const int f = t.field("cradku");
    ASSERT_TRUE(t.locate([&](const db::Row& r) { return text::trim(r.text(f)) == line; })) << line;
    t.set(field, value);
    ASSERT_TRUE(t.commit());
  }

  // The files of a folder by name.
  static std::vector<std::string> files(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  std::filesystem::path root = dir / "U2_2024";
  std::filesystem::path firm = root / "P1";
  std::filesystem::path templateFolder = root / "P0";
  ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2025, 1, 20), 9, 0, 0)};
  Session s{{.clock = &clock, .dialogs = &dialogs}};
};

}  // namespace obr::test
