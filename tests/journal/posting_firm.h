#pragma once
// A firm folder for the tests of the posting checks and the balances: every
// firm table created, the chart, journal, pairs and job tables open as the
// firm opening opens them (shared, buffered, with their tags, the chart in
// account order), a session with scripted dialogs and a fixed clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace obr::test {

class PostingFirm {
 public:
  explicit PostingFirm(std::vector<std::string> open = {"rozvrh", "denik", "souvztah", "zakazky", "zakucty",
                                                        "vzakucty"}) {
    data::createMissingTables(data::Folder::Firm, dir.path(), &clock);
    s.values().set("qroot", dir.path().string());
    s.values().set("qdirfir", std::string());
    s.values().set("qmain", 0);
    s.values().set("Qdeluc", 6);
    s.values().set("Qfirma", std::string("Pokusná firma s.r.o.  "));
    s.values().set("Qqrok", std::string("24"));
    for (const std::string& alias : open) table(alias);
  }

  // The catalogued table under its alias, opened when it is not open yet.
  db::Table& table(const std::string& alias) {
    if (db::Table* t = s.data().find(alias)) return *t;
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    db::Table& t = s.data().open(data::tableFile(*layout, dir.path()), layout->alias);
    data::addCatalogueTags(t, *layout, 0);
    if (alias == "rozvrh") t.setOrder("urzvhv");
    t.goTop();
    return t;
  }

  // Appends committed rows, field by field.
  void add(const std::string& alias, const std::vector<data::SeedRow>& rows) {
    db::Table& t = table(alias);
    for (const data::SeedRow& row : rows) {
      t.appendBlank();
      for (const auto& [f, v] : row) t.set(f, v);
    }
    ASSERT_TRUE(t.commit().ok);
    t.goTop();
  }

  // The chart rows with these accounts.
  void chart(const std::vector<std::string>& accounts) {
    std::vector<data::SeedRow> rows;
    for (const std::string& a : accounts) rows.push_back({{"ucet", a}});
    add("rozvrh", rows);
  }

  // The trimmed values of a field over the visible rows of a table.
  std::vector<std::string> column(const std::string& alias, const char* field) {
    std::vector<std::string> out;
    db::Table& t = table(alias);
    const std::int64_t at = t.recno();
    t.scan([&](db::Table& r) { out.emplace_back(text::trim(r.text(field))); });
    t.go(at);
    return out;
  }

  TempDir dir;
  ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
  Session s{{.clock = &clock, .dialogs = &dialogs}};
};

}  // namespace obr::test
