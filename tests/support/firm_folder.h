#pragma once
// A firm folder for tests: every firm table created, a session with
// scripted dialogs and a fixed clock rooted in it, and the catalogued tables
// opened on demand as the firm opening opens them (shared, buffered but for
// the tables the opening keeps unbuffered, with their tags, the chart in
// account order).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace obr::test {

class FirmFolder {
 public:
  FirmFolder() {
    data::createMissingTables(data::Folder::Firm, dir.path(), &clock);
    s.values().set("qroot", dir.path().string());
    s.values().set("qdirfir", std::string());
    s.values().set("qmain", 0);
  }

  // The catalogued table under its alias, opened when it is not open yet.
  db::Table& table(const std::string& alias) {
    if (db::Table* t = s.data().find(alias)) return *t;
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    db::OpenMode mode;
    mode.buffered = !data::openedUnbuffered(*layout);
    db::Table& t = s.data().open(data::tableFile(*layout, dir.path()), layout->alias, mode);
    data::addCatalogueTags(t, *layout, 0);
    if (alias == "rozvrh") t.setOrder("urzvhv");
    t.goTop();
    return t;
  }

  // The installation's rate table under both aliases the firm opening gives
  // it (the root tables must exist).
  db::Table& rates() {
    db::Table& k = table("kurz");
    if (!s.data().find("kurz1")) {
      const data::TableSpec& layout = *data::Catalogue::instance().find("kurz");
      db::OpenMode mode;
      mode.buffered = true;
      data::addCatalogueTags(s.data().open(data::tableFile(layout, dir.path()), "kurz1", mode), layout, 0);
    }
    return k;
  }

  // Appends rows, field by field, and stores them.
  void add(const std::string& alias, const std::vector<data::SeedRow>& rows) {
    db::Table& t = table(alias);
    for (const data::SeedRow& row : rows) {
      t.appendBlank();
      for (const auto& [f, v] : row) t.set(f, v);
    }
    ASSERT_TRUE(t.commit().ok);
    t.goTop();
  }

  TempDir dir;
  ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
  // Fault injection: called at every read, write and flush of the session's tables.
  db::IoHook io;
  Session s{{.clock = &clock, .dialogs = &dialogs, .data = {.hook = [this](db::IoPoint p, const std::string& path) {
               if (io) io(p, path);
             }}}};
};

}  // namespace obr::test
