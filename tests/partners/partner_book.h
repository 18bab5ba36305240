#pragma once
// An installation's address book for the partner tests: the root tables of
// a fresh installation root, a session working in it with scripted dialogs,
// the partners, their establishments and contact persons and the counter
// table open as the program opens them, and partners added in a line each.

#include <gtest/gtest.h>

#include <chrono>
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

struct Partner {
  long long number;
  std::string name;
  std::string town = "";
  std::string category = "";
  std::string region = "";
  bool inactive = false;
  bool marked = false;
  std::string ico = "";
  std::string contact = "";  // jmeno
};

class PartnerBook {
 public:
  PartnerBook() {
    data::createMissingTables(data::Folder::Root, dir.path(), &clock);
    s.values().set("qroot", dir.path().string() + "/");
    s.values().set("qdirfir", std::string());
    s.values().set("qmain", 0);
    s.values().set("qpuloha", std::string("U2"));
    s.values().set("QPRU2", 3);
    s.values().set("qmutace", std::string("C"));
    s.values().set("quloha", std::string(" OBRATIN "));
    s.values().set("qloginjm", std::string("NOVAK"));
    s.values().set("QXENDO", true);
    for (const char* alias : {"maxid", "adreprov", "adrekos", "adresys"}) table(alias);
    s.data().get("adresys").setOrder("firma");
  }

  // The catalogued root table under its alias, opened when it is not open yet.
  db::Table& table(const std::string& alias) {
    if (db::Table* t = s.data().find(alias)) return *t;
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    db::Table& t = s.data().open(data::tableFile(*layout, dir.path()), layout->alias);
    data::addCatalogueTags(t, *layout, 0);
    t.goTop();
    return t;
  }
  db::Table& adresys() { return table("adresys"); }

  void add(const std::vector<Partner>& partners) {
    db::Table& t = adresys();
    for (const Partner& p : partners) {
      t.appendBlank();
      t.set("dodavatel", p.number);
      t.set("firma", p.name);
      t.set("obec", p.town);
      t.set("kategorie", p.category);
      t.set("region", p.region);
      t.set("neaktiv", p.inactive);
      t.set("vybrat", p.marked);
      t.set("ico", p.ico);
      t.set("jmeno", p.contact);
    }
    ASSERT_TRUE(t.commit().ok);
    t.goTop();
  }
  // Appends rows to a root table and stores them.
  void addRows(const std::string& alias, const std::vector<std::map<std::string, db::Value>>& rows) {
    db::Table& t = table(alias);
    for (const auto& row : rows) {
      t.appendBlank();
      for (const auto& [f, v] : row) t.set(f, v);
    }
    ASSERT_TRUE(t.commit().ok);
  }

  // The trimmed names the partner table shows, in its order; the row stays.
  std::vector<std::string> shown() {
    db::Table& t = adresys();
    const std::int64_t at = t.recno();
    std::vector<std::string> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.emplace_back(text::trim(t.text("firma")));
    t.go(at);
    return out;
  }
  std::string current() { return adresys().eof() ? std::string() : std::string(text::trim(adresys().text("firma"))); }
  // Positions the partner table on a partner by number.
  void goTo(long long number) {
    db::Table& t = adresys();
    ASSERT_TRUE(t.locate([&](const db::Row& r) { return r.number(t.field("dodavatel")) == Decimal(number); }));
  }

  // Another program of the installation, for its locks.
  db::Table& openElsewhere(db::Workspace& ws, const std::string& alias) {
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    db::Table& t = ws.open(data::tableFile(*layout, dir.path()), layout->alias);
    data::addCatalogueTags(t, *layout, 0);
    return t;
  }

  TempDir dir;
  ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
  Session s{{.clock = &clock, .dialogs = &dialogs, .data = {.lockTimeout = std::chrono::milliseconds(50)}}};
};

}  // namespace obr::test
