#pragma once
// An installation with an empty firm P1 beside the folders of an MS-DOS
// installation (MN/U2/P1 for the double-entry task, MN/UC/P1 for the
// single-entry one, MN/U2/user.dbf, MN/TS/adrete.dbf) whose empty tables the
// Python dbf module made (tests/transfer/dos/make_dos_folder.py).

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/demo_firm.h"
#include "data/installation.h"
#include "data/tables.h"
#include "runtime/db/os_file.h"
#include "runtime/db/workspace.h"
#include "runtime/files.h"
#include "runtime/session.h"
#include "runtime/text.h"
#include "runtime/support_scripts/readers.h"
#include "support/scripted_dialogs.h"
#include "support/shell_command.h"
#include "support/temp_dir.h"

namespace obr::test {

using DosRows = std::vector<std::map<std::string, db::Value>>;

class DosFixture : public ::testing::Test {
 public:
  DosFixture() {
    data::createInstallation(root, 'P', &clock);
    data::createFirmFolder(root, "P1");
    s.values().set("qroot", root.string() + "/");
    s.values().set("qdirfir", std::string("P1"));
    s.values().set("qpuloha", std::string("U2"));
    s.values().set("qico", std::string("11111111"));
    add(data::tableFile(*data::Catalogue::instance().find("U2USER"), root),
        {{{"qdirfir", "P1"}, {"qfirma1", "Cílová firma"}, {"qico", "11111111"}}});
    makeDosFolders(dosRoot);
  }

  // The MS-DOS folders with empty tables under `at`.
  void makeDosFolders(const std::filesystem::path& at) {
    std::filesystem::create_directories(at);
    requirePythonModule("dbf", "python3-dbf", dir.path());
    const ShellOutcome r = runShell(std::string(kDebianPython) + " " +
                                        shellQuoted(readerScript("tests/transfer/dos/make_dos_folder.py").string()) +
                                        " " + shellQuoted(at.string()),
                                    dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
  }

  // What dbfread sees of every table under a folder: "path 0xMARK records" lines.
  std::string readAll(const std::filesystem::path& folder) {
    requireDbfread(dir.path());
    const ShellOutcome r = runShell(std::string(kDebianPython) + " " +
                                        shellQuoted(readerScript("tests/transfer/dos/read_dos.py").string()) + " " +
                                        shellQuoted(folder.string()),
                                    dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }

  // Appends rows to a table file; an MS-DOS table (`dos`) is marked with
  // code page 895 first, so that its texts are stored in it.
  void add(const std::filesystem::path& file, const std::vector<data::SeedRow>& rows, bool dos = false) {
    if (dos) {
      ASSERT_TRUE(Q_CPDBF(file, 895));
    }
    db::Workspace ws;
    db::Table& t = ws.open(file, "t");
    for (const data::SeedRow& row : rows) {
      t.appendBlank();
      for (const auto& [field, v] : row) t.set(field, v);
    }
    ASSERT_TRUE(t.commit().ok);
  }
  void addDos(const std::string& name, const std::vector<data::SeedRow>& rows) {
    add(db::findNoCase(dosFirm, name), rows, true);
  }
  void addFirm(const std::string& name, const std::vector<data::SeedRow>& rows) {
    add(firmFile(name), rows);
  }
  std::filesystem::path firmFile(const std::string& name, const std::filesystem::path& folder = {}) {
    const data::TableSpec& layout = *data::Catalogue::instance().find(name);
    return data::tableFile(layout, !folder.empty()           ? folder
                                   : layout.folder == data::Folder::Root ? root
                                                                         : firm);
  }

  // Every live row of a table file in record order, fields by lower-case name.
  static DosRows rows(const std::filesystem::path& file) {
    db::Workspace ws;
    db::Table& t = ws.open(file, "t", db::OpenMode{.readOnly = true});
    t.setOrder("");
    DosRows out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) {
      std::map<std::string, db::Value> row;
      for (const db::FieldDef& d : t.structure().defs()) row[text::lower(d.name)] = t.get(d.name);
      out.push_back(std::move(row));
    }
    return out;
  }
  static std::vector<std::string> column(const std::filesystem::path& file, const std::string& field) {
    std::vector<std::string> out;
    for (const auto& r : rows(file)) out.emplace_back(text::trim(r.at(field).text()));
    return out;
  }

  // The bytes of every file under a folder, by relative path.
  static std::map<std::string, std::string> files(const std::filesystem::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
      if (!e.is_regular_file()) continue;
      out[std::filesystem::relative(e.path(), folder).string()] = bytes(e.path());
    }
    return out;
  }
  static std::string bytes(const std::filesystem::path& file) {
    std::ifstream f(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }

  std::string dosFolder() const { return dosFirm.string() + "/"; }
  // The small demo firm of two months that the exports start from.
  data::DemoOptions smallDemo() {
    data::DemoOptions o;
    o.year = 2025;
    o.months = 2;
    o.journalRows = 200;
    o.partners = 16;
    o.clock = &clock;
    return o;
  }

  TempDir dir;
  std::filesystem::path root = dir / "U2_2026";
  std::filesystem::path firm = root / "P1";
  std::filesystem::path dosRoot = dir / "dos";
  std::filesystem::path dosFirm = dosRoot / "MN" / "U2" / "P1";
  FixedClock clock{DateTime(Date::ymd(2026, 3, 10), 9, 0, 0)};
  ScriptedDialogs dialogs;
  Session s{{.clock = &clock, .dialogs = &dialogs}};
};

}  // namespace obr::test
