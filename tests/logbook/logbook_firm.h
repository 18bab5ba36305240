#pragma once
// A firm folder for the log-book tests: every firm table created, the five
// log-book tables opened by kjopen, a session with scripted dialogs, a fixed
// clock (15 March 2024) and the full right, and helpers to add rows and to
// read what the files hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/tables.h"
#include "logbook/logbook_tables.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

namespace obr::test {

class LogbookFirm : public FirmFolder {
 public:
  explicit LogbookFirm(bool open = true) {
    s.values().set("qpuloha", std::string("U2"));
    s.values().set("QPRU2", 3);
    if (open) logbook::kjopen(s);
  }

  db::Table& t(const std::string& alias) { return s.data().get(alias); }

  // Appends a row and stores it; returns its record number.
  std::int64_t add(const std::string& alias, const data::SeedRow& row) {
    db::Table& table = t(alias);
    table.appendBlank();
    for (const auto& [f, v] : row) table.set(f, v);
    EXPECT_TRUE(table.commit().ok);
    table.goBottom();
    return table.recno();
  }
  void remove(const std::string& alias, std::int64_t recno) {
    db::Table& table = t(alias);
    ASSERT_TRUE(table.go(recno));
    table.deleteRow();
    ASSERT_TRUE(table.commit().ok);
  }

  std::filesystem::path file(const std::string& alias) {
    return data::tableFile(*data::Catalogue::instance().find(alias), dir.path());
  }
  // Rows in the file, deleted ones included, read by an opening of its own.
  std::uint32_t rowsInFile(const std::string& alias) {
    db::Workspace ws;
    return ws.open(file(alias), "r").recordCount();
  }
  // A field of every live row of the file, in storage order, as text.
  std::vector<std::string> stored(const std::string& alias, const std::string& field) {
    db::Workspace ws;
    db::Table& r = ws.open(file(alias), "r");
    std::vector<std::string> out;
    for (bool ok = r.goTop(); ok; ok = r.skip(1)) {
      const db::Value v = r.get(field);
      out.emplace_back(v.isText() ? std::string(text::trimRight(v.text())) : v.number().toString());
    }
    return out;
  }
};

}  // namespace obr::test
