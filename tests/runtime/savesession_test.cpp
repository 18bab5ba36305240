// Keeping a table's narrowing: what is remembered, cleared and put back,
// the selection, and what cannot be put back.

#include "runtime/savesession.h"

#include <gtest/gtest.h>

#include "runtime/db/workspace.h"
#include "support/scripted_dialogs.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::db;
namespace fs = std::filesystem;

namespace {

std::string firmaKey(const Row& r) { return key::field(r, r.structure().indexOf("firma")); }

struct SaveSessionTest : ::testing::Test {
  test::TempDir dir;
  test::ScriptedDialogs dialogs;
  Session s{{.dialogs = &dialogs}};
  Table* fakt = nullptr;
  Table* adr = nullptr;

  void SetUp() override {
    Workspace ws;
    Table& f = ws.create(dir / "fakt.dbf", {{"cislo", FieldType::Numeric, 4}, {"firma", FieldType::Character, 10}});
    const std::vector<std::pair<int, std::string>> rows = {{1, "Alfa"}, {2, "Beta"}, {3, "Cyril"}, {4, "Beta"}};
    for (const auto& [cislo, firma] : rows) {
      f.appendBlank();
      f.set("cislo", cislo);
      f.set("firma", firma);
    }
    ASSERT_TRUE(f.commit());
    Table& a = ws.create(dir / "adr.dbf", {{"firma", FieldType::Character, 10}, {"mesto", FieldType::Character, 10}});
    for (const auto& [firma, mesto] : std::vector<std::pair<std::string, std::string>>{
             {"Alfa", "Brno"}, {"Beta", "Praha"}, {"Cyril", "Plzeň"}}) {
      a.appendBlank();
      a.set("firma", firma);
      a.set("mesto", mesto);
    }
    ASSERT_TRUE(a.commit());
  }

  Table& openFakt(bool withFirmaTag = true) {
    Table& f = s.data().open(dir / "fakt.dbf", "fakt");
    f.addTag(TagDef::onField(f.structure(), "cislo", "cislo"));
    if (withFirmaTag) f.addTag(TagDef::onField(f.structure(), "firma", "firma"));
    return f;
  }

  // fakt narrowed as a screen has it: every row but number 4, in descending
  // order of the firm, firms from B to C, related to the address book.
  void narrowed() {
    s.data().closeAll();
    fakt = &openFakt();
    adr = &s.data().open(dir / "adr.dbf", "adr");
    adr->addTag(TagDef::onField(adr->structure(), "firma", "firma"));
    adr->setOrder("firma");
    const int cislo = fakt->field("cislo");
    fakt->setFilter([cislo](const Row& r) { return r.number(cislo) != Decimal(4); });
    fakt->setOrder("firma", true);
    fakt->setKeyRange({key::text("B"), key::text("C")});
    fakt->addRelation(*adr, firmaKey);
    s.data().select("adr");
  }

  // Rows in the order and narrowing in force: cislo and the related town.
  std::vector<std::pair<int, std::string>> visible() {
    std::vector<std::pair<int, std::string>> out;
    fakt->scan([&](Table& t) {
      out.emplace_back(static_cast<int>(t.number("cislo").toInt64().value()),
                       std::string(text::trimRight(adr->text("mesto"))));
    });
    return out;
  }

  void expectNarrowed() {
    EXPECT_EQ(fakt->order(), "FIRMA");
    EXPECT_TRUE(fakt->orderDescending());
    EXPECT_EQ(fakt->keyRange().low, key::text("B"));
    EXPECT_EQ(fakt->keyRange().high, key::text("C"));
    // Cyril 3, then Beta 2 (descending by firm; Alfa out of the range, 4 filtered).
    EXPECT_EQ(visible(), (std::vector<std::pair<int, std::string>>{{3, "Plzeň"}, {2, "Praha"}}));
  }
};

TEST_F(SaveSessionTest, PutsBackWhatItRemembered) {
  narrowed();
  const std::vector<std::pair<int, std::string>> before = visible();
  {
    SaveSession keep(s, std::string("FAKT"));
    EXPECT_TRUE(keep.holds());
    EXPECT_EQ(s.data().selected(), adr);  // the selection does not change
    EXPECT_EQ(visible(), before);         // nothing cleared
    fakt->clearFilter();
    fakt->setOrder("cislo");
    fakt->clearKeyRange();
    fakt->clearRelations();
    ASSERT_TRUE(fakt->go(1));
    s.data().select("fakt");
  }
  // The current row is not put back, the selection at the release stays.
  EXPECT_EQ(fakt->recno(), 1);
  EXPECT_EQ(s.data().selected(), fakt);
  expectNarrowed();
  EXPECT_TRUE(dialogs.statuses.empty());
}

TEST_F(SaveSessionTest, ClearRemovesTheNarrowingUntilReleased) {
  narrowed();
  s.data().select("fakt");
  SaveSession keep(s, std::nullopt, true);
  EXPECT_EQ(keep.alias(), "fakt");
  EXPECT_EQ(fakt->filter(), nullptr);
  EXPECT_EQ(fakt->order(), "");
  EXPECT_FALSE(fakt->keyRange().low || fakt->keyRange().high);
  EXPECT_TRUE(fakt->relations().empty());
  EXPECT_EQ(fakt->countVisible(), 4u);
  keep.release();
  EXPECT_FALSE(keep.holds());
  expectNarrowed();
  // A second release changes nothing.
  fakt->setOrder("cislo");
  keep.release();
  EXPECT_EQ(fakt->order(), "CISLO");
  EXPECT_TRUE(dialogs.statuses.empty());
}

TEST_F(SaveSessionTest, WhatCannotBePutBackIsReportedAndSkipped) {
  struct Case {
    const char* name;
    std::function<void(SaveSessionTest&)> damage;
    std::string message;
    bool orderBack, relationBack;
  };
  const std::vector<Case> cases = {
      {"table closed", [](SaveSessionTest& t) { t.s.data().close("fakt"); },
       "Savesession - Tabulka fakt není otevřena!", false, false},
      {"tag gone",
       [](SaveSessionTest& t) {
         t.s.data().close("fakt");
         t.fakt = &t.openFakt(false);
       },
       "Savesession - Tag FIRMA neexistuje!", false, true},
      {"related table closed", [](SaveSessionTest& t) { t.s.data().close("adr"); },
       "Savesession - Relace do adr nelze nastavit!", true, false},
      {"related table without order", [](SaveSessionTest& t) { t.adr->setOrder(""); },
       "Savesession - Relace do adr nelze nastavit!", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    narrowed();
    dialogs.statuses.clear();
    {
      SaveSession keep(s, std::string("fakt"), true);
      c.damage(*this);
    }
    EXPECT_EQ(dialogs.statuses, std::vector<std::string>{c.message});
    if (!s.data().isOpen("fakt")) continue;
    // The rest is back: with the filter alone rows 1 to 3 show, with the
    // key range too only 2 and 3.
    EXPECT_EQ(fakt->countVisible(), c.orderBack ? 2u : 3u);
    EXPECT_EQ(fakt->order(), c.orderBack ? "FIRMA" : "");
    EXPECT_EQ(fakt->keyRange().low.has_value(), c.orderBack);
    EXPECT_EQ(fakt->relations().size(), c.relationBack ? 1u : 0u);
  }
}

TEST_F(SaveSessionTest, ATableNotOpenIsReportedOnce) {
  {
    SaveSession keep(s, std::string("nic"));
    EXPECT_FALSE(keep.holds());
  }
  {
    SaveSession none(s);  // nothing selected
  }
  EXPECT_EQ(dialogs.statuses, (std::vector<std::string>{"Savesession - Tabulka nic není otevřena!",
                                                        "Savesession - Tabulka  není otevřena!"}));
}

}  // namespace
