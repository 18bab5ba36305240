#pragma once
// An installation root with one firm folder for the payment tests: the
// root's and the firm's tables made, and the tables the payment order works
// with opened as the firm opening opens them (the firm's bank accounts
// only, the order of the root, the archive, the received invoices and the
// templates of the firm).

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

inline const std::string kFirmIco = "12345678";

class PaymentFirm {
 public:
  PaymentFirm() {
    std::filesystem::create_directories(firm());
    data::createMissingTables(data::Folder::Root, root(), &clock);
    data::createMissingTables(data::Folder::Firm, firm(), &clock);
    SharedValues& v = s.values();
    v.set("qroot", root().string() + "/");
    v.set("qdirfir", std::string("F1/"));
    v.set("qico", kFirmIco);
    v.set("qmain", 0);
    v.set("qprpath", std::string());
    v.set("qdatlik", Date::ymd(2024, 3, 5));
    v.set("qaktivp", 1);
    v.set("qswift", std::string(34, ' '));
  }

  std::filesystem::path root() const { return dir.path(); }
  std::filesystem::path firm() const { return dir.path() / "F1"; }

  // The catalogued table under its alias, opened shared and buffered from
  // its folder when it is not open yet.
  db::Table& table(const std::string& alias) {
    if (db::Table* t = s.data().find(alias)) return *t;
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    const bool inRoot = layout->folder == data::Folder::Root;
    db::Table& t = s.data().open(data::tableFile(*layout, inRoot ? root() : firm()), layout->alias);
    data::addCatalogueTags(t, *layout, 0);
    if (alias == "bucty") {
      const int f = t.field("ico");
      t.setFilter([f](const db::Row& r) { return text::trim(r.text(f)) == kFirmIco; });
    }
    t.goTop();
    return t;
  }

  // Appends rows, field by field, and stores them; the first one added is current.
  void add(const std::string& alias, const std::vector<data::SeedRow>& rows) {
    db::Table& t = table(alias);
    for (const data::SeedRow& row : rows) {
      t.appendBlank();
      for (const auto& [f, v] : row) t.set(f, v);
    }
    ASSERT_TRUE(t.commit().ok);
    t.goTop();
  }

  // Rows of a table (deleted ones left out).
  std::size_t rows(const std::string& alias) {
    db::Table& t = table(alias);
    t.clearFilter();
    return t.countVisible();
  }

  TempDir dir;
  ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 5), 10, 30, 0)};
  Session s{{.clock = &clock, .dialogs = &dialogs}};
};

}  // namespace obr::test
