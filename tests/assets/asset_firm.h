#pragma once
// A firm folder for the asset tests: every firm table created; the asset
// cards, the plan rows and the rate rows opened as the firm opening opens
// them (shared, buffered, with their tags); a calendar accounting year
// 2024; a session with scripted dialogs, a fixed clock, the full right,
// and writes to disk that a test can make fail.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace obr::test {

struct Card {
  int evcis;
  const char* invci;
  Decimal porcena;
  Date dataktiv;
  int cisloodp = 0;
  int cisloodpu = 0;
  const char* druhodp = "R";
  Decimal mesodpis = 0;
};

// One plan row as stored.
struct PlanRow {
  Date datum;
  Decimal rocodpis, mesodpis, zustcena, zustcenau, opravky, zvyscel;
};

class AssetFirm {
 public:
  AssetFirm() {
    data::createMissingTables(data::Folder::Firm, dir.path(), &clock);
    SharedValues& v = s.values();
    v.set("qroot", dir.path().string());
    v.set("qdirfir", std::string());
    v.set("qmain", 0);
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("quloha", std::string("Podvojné účetnictví"));
    v.set("qfirma", std::string("Pokusná firma s.r.o.   "));
    v.set("qqrok", std::string("2024"));
    period(Date::ymd(2024, 1, 1), Date::ymd(2024, 12, 31));
    for (const char* alias : {"zpodpis", "zakpro", "ezakpro"}) table(alias);
  }

  void period(Date from, Date to) {
    s.values().set("qucobdod", from);
    s.values().set("qucobddo", to);
  }

  db::Table& table(const std::string& alias) {
    if (db::Table* t = s.data().find(alias)) return *t;
    const data::TableSpec* layout = data::Catalogue::instance().find(alias);
    db::OpenMode mode;
    mode.buffered = !data::openedUnbuffered(*layout);
    db::Table& t = s.data().open(data::tableFile(*layout, dir.path()), layout->alias, mode);
    data::addCatalogueTags(t, *layout, 0);
    t.goTop();
    return t;
  }
  db::Table& cards() { return table("ezakpro"); }
  db::Table& plans() { return table("zakpro"); }

  void rate(int number, const char* kind, Decimal sazba, Decimal sazba1 = 0, const char* label = "") {
    db::Table& t = table("zpodpis");
    t.appendBlank();
    t.set("cisloodp", number);
    t.set("druhodp", kind);
    t.set("sazba", sazba);
    t.set("sazba1", sazba1);
    t.set("priklad", label);
    ASSERT_TRUE(t.commit().ok);
  }

  // Stores the card and leaves it current.
  void card(const Card& c) {
    db::Table& t = cards();
    t.appendBlank();
    t.set("evcis", c.evcis);
    t.set("invci", c.invci);
    t.set("nazev", std::string("Majetek ") + c.invci);
    t.set("ucet", "022.00");
    t.set("porcena", c.porcena);
    t.set("porcenau", c.porcena);
    t.set("zvyscel", c.porcena);
    t.set("dataktiv", c.dataktiv);
    t.set("cisloodp", c.cisloodp);
    t.set("cisloodpu", c.cisloodpu);
    t.set("druhodp", c.druhodp);
    t.set("mesodpis", c.mesodpis);
    ASSERT_TRUE(t.commit().ok);
  }

  bool atCard(int evcis) {
    db::Table& t = cards();
    const int f = t.field("evcis");
    return t.locate([f, evcis](const db::Row& r) { return r.number(f) == Decimal(evcis); });
  }

  // The stored plan rows of an asset and kind in date order, read by an opening of their own.
  std::vector<PlanRow> stored(int evcis, const char* kind) {
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find("zakpro"), dir.path()), "r");
    std::vector<PlanRow> out;
    t.scan([&](db::Table& r) {
      if (r.number("evcis") == Decimal(evcis) && text::trim(r.text("druhud")) == kind)
        out.push_back({r.date("datodpisu"), r.number("rocodpis"), r.number("mesodpis"), r.number("zustcena"),
                       r.number("zustcenau"), r.number("opravky"), r.number("zvyscel")});
    });
    std::stable_sort(out.begin(), out.end(), [](const PlanRow& a, const PlanRow& b) { return a.datum < b.datum; });
    return out;
  }

  // A field of the stored card.
  Decimal storedCard(int evcis, const char* field) {
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find("ezakpro"), dir.path()), "r");
    Decimal out;
    t.scan([&](db::Table& r) {
      if (r.number("evcis") == Decimal(evcis)) out = r.number(field);
    });
    return out;
  }

  static Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

  TempDir dir;
  ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
  std::optional<db::DbError> failWrites;
  Session s{{.clock = &clock, .dialogs = &dialogs, .data = {.hook = [this](db::IoPoint p, const std::string&) {
               if (p == db::IoPoint::Write && failWrites) throw *failWrites;
             }}}};
};

}  // namespace obr::test
