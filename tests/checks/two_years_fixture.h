/*
 * Prepares two sibling firm folders under one temporary base and a session that works in the 2010
 * one. The constructor creates the firm tables in both folders, sets the shared values and opens
 * four tables through open(). Tests build rows with row() and store them with add() through the
 * session's open tables, or with addOld() through a separate workspace on the 2009 folder.
 */
#pragma once
// Two years of one firm for the carry-over checks: the root ".../U2_2010/"
// with the firm P2 and its tables open as the firm opening opens them, and
// the previous year's root beside it with the same firm.

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/clock.h"
#include "runtime/db/workspace.h"
#include "runtime/session.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace obr::test {

class TwoYears : public ::testing::Test {
 protected:
  static Decimal dec(const char* s) { return *Decimal::parse(s); }
  static Date day(int d, int m, int y) { return Date::ymd(y, m, d); }

  TwoYears() {
    data::createMissingTables(data::Folder::Firm, current(), &clock);
    data::createMissingTables(data::Folder::Firm, previous(), &clock);
    s.values().set("qroot", (base.path() / "U2_2010").string() + "/");
    s.values().set("qdirfir", std::string("P2"));
    s.values().set("qmain", 0);
    s.values().set("Qciucd", std::string());
    for (const char* alias : {"odfa", "dofa", "denik", "u2txtch"}) open(alias);
  }
  std::filesystem::path current() const { return base.path() / "U2_2010" / "P2"; }
  std::filesystem::path previous() const { return base.path() / "U2_2009" / "P2"; }

  // The alias must be in the catalogue, because the lookup is dereferenced directly. Only the
  // current year's folder is opened here.
  db::Table& open(const char* alias) {
    const data::TableSpec& layout = *data::Catalogue::instance().find(alias);
    db::Table& t = s.data().open(data::tableFile(layout, current()), layout.alias, db::OpenMode{.buffered = true});
    data::addCatalogueTags(t, layout, 0);
    return t;
  }
  static data::SeedRow row(const char* key, long long porci, const char* amount, Date datum) {
    return {{"vazkli", key}, {"porci", porci},           {"blok", "1"},
            {"datvy", day(20, 11, 2009)}, {"datum", datum}, {"zpupla", "U"},
            {"castka23", dec(amount)},    {"predmet", "Odběratel"}, {"dphrozli", "19"}};
  }
  // Rows appended to a table of the previous year's folder.
  void addOld(const char* alias, const std::vector<data::SeedRow>& rows) {
    // A workspace local to the call keeps the old year's table apart from the session's table of
    // the same layout.
    db::Workspace ws;
    const data::TableSpec& layout = *data::Catalogue::instance().find(alias);
    db::Table& t = ws.open(data::tableFile(layout, previous()), "old", db::OpenMode{.buffered = true});
    for (const data::SeedRow& r : rows) {
      t.appendBlank();
      for (const auto& [f, v] : r) t.set(f, v);
    }
    // A failed assertion returns only from this helper, so the calling test runs on.
    ASSERT_TRUE(t.commit().ok);
  }
  void add(const char* alias, const std::vector<data::SeedRow>& rows) {
    db::Table& t = s.data().get(alias);
    for (const data::SeedRow& r : rows) {
      t.appendBlank();
      for (const auto& [f, v] : r) t.set(f, v);
    }
    ASSERT_TRUE(t.commit().ok);
  }

  test::TempDir base;
  test::ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2010, 2, 1), 9, 0, 0)};
  // Declared last: the session points to the clock and the dialogs, so they must be built before
  // it and destroyed after it.
  Session s{{.clock = &clock, .dialogs = &dialogs}};
};

}  // namespace obr::test
