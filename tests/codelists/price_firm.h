#pragma once
// A firm folder for the price-list tests: every firm table created; the
// price list, the invoice book, the invoice defaults and the transfer table
// opened as the firm opening opens them; the line work table `fsoub` made
// as the issuing form makes it, with an invoice of the book and a row of
// the invoice defaults current; the band rates 21, 12 and 99 (the second
// reduced band not in use); a session with scripted dialogs, a fixed clock,
// the full right, and writes to disk that a test can make fail.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "codelists/price_list.h"
#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "runtime/db/error.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

namespace obr::test {

struct Item {
  const char* cislo;
  const char* nazev;
  const char* mj = "ks";
  Decimal cena = 0;
  Decimal sazba = 21;
  const char* material = "";
  const char* projekt = "";
};

class PriceFirm {
 public:
  PriceFirm() {
    data::createMissingTables(data::Folder::Firm, dir.path(), &clock);
    SharedValues& v = s.values();
    v.set("qroot", dir.path().string());
    v.set("qdirfir", std::string());
    v.set("qmain", 0);
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    v.set("quloha", std::string("Podvojné účetnictví"));
    v.set("Qsazba2", 21);
    v.set("Qsazba1", 12);
    v.set("QsazbaN", 99);
    v.set("Qsazba0", 0);
    v.set("qzaokc", 2);
    v.set("Qtfbezd", false);
    v.set("QBEZD", false);
    for (const char* alias : {"cenik", "odfa", "faparam", "u2druza"}) table(alias);
    db::Table& odfa = table("odfa");
    odfa.appendBlank();
    odfa.set("vazkli", "OF2024000017");
    EXPECT_TRUE(odfa.commit().ok);
    db::Table& faparam = table("faparam");
    faparam.appendBlank();
    faparam.set("jazyk", "C");
    faparam.set("pmmj", "hod");
    EXPECT_TRUE(faparam.commit().ok);
    codelists::makeLineTable(s);
  }

  // The catalogued table under its alias, opened when it is not open yet.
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

  db::Table& lines() { return s.data().get("fsoub"); }
  db::Table& items() { return table("cenik"); }

  // Stores price-list items.
  void addItems(const std::vector<Item>& rows) {
    db::Table& t = items();
    for (const Item& i : rows) {
      t.appendBlank();
      t.set("cislo", i.cislo);
      t.set("nazev", i.nazev);
      t.set("mj", i.mj);
      t.set("cenamjc", i.cena);
      t.set("sazba", i.sazba);
      t.set("material", i.material);
      t.set("projekt", i.projekt);
    }
    ASSERT_TRUE(t.commit().ok);
    t.setOrder("cislo");
    t.goTop();
  }

  // Moves the price list to the item with this number (trimmed).
  bool atItem(const std::string& cislo) {
    db::Table& t = items();
    const int f = t.field("cislo");
    return t.locate([f, cislo](const db::Row& r) { return text::trim(r.text(f)) == cislo; });
  }

  // A line of the invoice, as the issuing form's own dialog leaves one.
  void addLine(const char* text, Decimal cena, Decimal celkem, Decimal sazba, Decimal mnozstvi = 1) {
    db::Table& l = lines();
    l.appendBlank();
    l.set("text", text);
    l.set("mnozstvi", mnozstvi);
    l.set("cena", cena);
    l.set("cenaposl", cena);
    l.set("celkem", celkem);
    l.set("sazba", sazba);
    l.set("typ", "P");
  }

  // The trimmed values of a field over the visible rows of a table, its row kept.
  std::vector<std::string> column(db::Table& t, const char* field) {
    std::vector<std::string> out;
    const std::int64_t at = t.recno();
    const bool end = t.eof();
    t.scan([&](db::Table& r) { out.emplace_back(text::trim(r.text(field))); });
    if (!end) t.go(at);
    return out;
  }

  // A field of the stored rows of a firm table, read by an opening of its own.
  std::vector<std::string> stored(const std::string& alias, const char* field) {
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find(alias), dir.path()), "r");
    std::vector<std::string> out;
    t.scan([&](db::Table& r) { out.emplace_back(text::trim(r.text(field))); });
    return out;
  }

  std::vector<Decimal> storedNumbers(const std::string& alias, const char* field) {
    db::Workspace ws;
    db::Table& t = ws.open(data::tableFile(*data::Catalogue::instance().find(alias), dir.path()), "r");
    std::vector<Decimal> out;
    t.scan([&](db::Table& r) { out.push_back(r.number(field)); });
    return out;
  }

  static Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

  TempDir dir;
  ScriptedDialogs dialogs;
  FixedClock clock{DateTime(Date::ymd(2024, 3, 15), 10, 30, 0)};
  // Set to make every write to disk fail.
  std::optional<db::DbError> failWrites;
  Session s{{.clock = &clock, .dialogs = &dialogs, .data = {.hook = [this](db::IoPoint p, const std::string&) {
               if (p == db::IoPoint::Write && failWrites) throw *failWrites;
             }}}};
};

}  // namespace obr::test
