// The period refresh and the deletion dialogs over the register's
// selection of assets.

#include "assets/screens/plan_dialogs.h"

#include <gtest/gtest.h>

#include <functional>

#include "assets/asset_firm.h"
#include "assets/depreciation.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::assets;
using namespace obr::assets::ui;
using obr::ui::formular;

namespace {

// Three assets costing 900 each, with three tax rows and 48 accounting rows apiece. Assets 1 and 3
// share the inventory number IC, so a command for the current asset passes only if it tells them
// apart by evcis.
class PlanDialogs : public ::testing::Test {
 protected:
  // Three assets with both plans; then every card's figures of the year
  // spoilt and the plans' residuals too, so that a refresh shows what it did.
  PlanDialogs() {
    firm.rate(7, "R", 20, 40);
    firm.rate(30, "U", 4);
    for (int evcis : {1, 2, 3}) {
      firm.card({evcis, evcis == 2 ? "IC2" : "IC", 900, Date::ymd(2024, 3, 15), 7, 30});
      u2odpisd(s);
      u2odpisu(s);
    }
    db::Table& t = firm.plans();
    // The value 1 is none of the right figures (180, 171, 720 and 881), so a field that still
    // holds it was not refreshed.
    t.scan([](db::Table& r) {
      r.set("zustcena", 1);
      r.set("zustcenau", 1);
    });
    EXPECT_TRUE(t.commit().ok);
    db::Table& cards = firm.cards();
    cards.scan([](db::Table& r) {
      r.set("rocodpis", 1);
      r.set("rocodpisu", 1);
    });
    EXPECT_TRUE(cards.commit().ok);
  }

  // The register's selection: the assets 1 and 3, the current one first.
  void select13() {
    db::Table& cards = firm.cards();
    const int f = cards.field("evcis");
    // The filter is used after this method has returned, so the column number is captured by
    // value. The goTop that follows makes asset 1 the current one.
    cards.setFilter([f](const db::Row& r) { return r.number(f) != Decimal(2); });
    cards.goTop();
  }

  // Plays one dialog from opening to closing. drive has to end with a command, or the dialog is
  // reported as left open.
  int refresh(const std::function<void(u2vyodp&)>& drive) {
    host.script("U2VYODP", [drive](formular& f) { drive(static_cast<u2vyodp&>(f)); });
    const int result = open_u2vyodp(s, host);
    EXPECT_EQ(host.waiting(), 0u);
    EXPECT_TRUE(host.leftOpen.empty());
    return result;
  }
  // The commands by number: 0 and 1 delete the current asset's tax and accounting rows, 2 and 3
  // those of every asset, 4 takes both plans of every asset, and 5 is Storno.
  int deletion(int command) {
    host.script("U2RUSODP", [command](formular& f) {
      EXPECT_EQ(f.windowTitle(), "PODMÍNKY VÝBĚRU  -  Pokusná firma s.r.o. 2024");
      static_cast<u2rusodp&>(f).command(command)->click();
    });
    return open_u2rusodp(s, host);
  }
  void expectQuestion(const std::string& text, const std::string& answer) {
    firm.dialogs.expect(text, Icon::Question, {kYes, kNo, kCancel}, answer);
  }

  test::AssetFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(PlanDialogs, CaptionsAndANoThatChangesNothing) {
  refresh([&](u2vyodp& d) {
    EXPECT_EQ(d.windowTitle(), "Převod vypočítaných odpisů do přehledu");
    EXPECT_EQ(d.command(1, 2)->text(), "Všechny daňové");
    EXPECT_EQ(d.command(2, 1)->text(), "Vybraný  účetní");
    EXPECT_EQ(d.command(2, 3)->toolTip(), "Převede všechny účetní odpisy tohoto úč.období do přehledu pro tisk");
    expectQuestion("Opravdu mám přepočítat oprávky a zůst.ceny?", kNo);
    d.command(1, 2)->click();
    EXPECT_TRUE(d.released());
  });
  // After the No both the cards and the plan rows still hold the spoilt 1.
  for (int evcis : {1, 2, 3}) {
    EXPECT_EQ(firm.storedCard(evcis, "rocodpis"), Decimal(1));
    EXPECT_EQ(firm.stored(evcis, "D").front().zustcena, Decimal(1));
  }
}

TEST_F(PlanDialogs, EveryCommandOverItsAssets) {
  // Group 1 recomputes the plan's residuals and the card's yearly figure; group 2 brings only the
  // yearly figure to the card. In both, commands 0 and 1 take the current asset and 2 and 3 the
  // selection, tax before accounting.
  struct Case {
    const char* name;
    int group, command;
    std::string question;
    std::vector<int> refreshed;  // assets whose card or rows changed
    bool tax;
  };
  // The current asset's inventory number padded to its fifteen places.
  const std::string ic = "IC             Majetek IC";
  const Case cases[] = {
      {"tax, current", 1, 0, "Opravdu mám přepočítat oprávky a zůst.ceny pro " + ic, {1}, true},
      {"accounting, current", 1, 1, "Opravdu mám přepočítat oprávky a zůst.ceny pro " + ic, {1}, false},
      {"tax, selection", 1, 2, "Opravdu mám přepočítat oprávky a zůst.ceny?", {1, 3}, true},
      {"accounting, selection", 1, 3, "Opravdu mám přepočítat oprávky a zůst.ceny?", {1, 3}, false},
      {"tax copy, current", 2, 0, "Opravdu mám aktualizovat daňový odpis pro " + ic, {1}, true},
      {"accounting copy, current", 2, 1, "Opravdu mám aktualizovat účetní odpis pro " + ic, {1}, false},
      {"tax copies", 2, 2, "Opravdu mám aktualizovat přehled daňových odpisů?", {1, 3}, true},
      {"accounting copies", 2, 3, "Opravdu mám aktualizovat přehled účetních odpisů?", {1, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::AssetFirm& f = firm;
    // Spoil again what the case before put right.
    f.plans().scan([](db::Table& r) {
      r.set("zustcena", 1);
      r.set("zustcenau", 1);
    });
    ASSERT_TRUE(f.plans().commit().ok);
    // The selection of the round before would keep asset 2 out of the scan below.
    f.cards().clearFilter();
    f.cards().scan([](db::Table& r) {
      r.set("rocodpis", 1);
      r.set("rocodpisu", 1);
    });
    ASSERT_TRUE(f.cards().commit().ok);
    select13();
    refresh([&](u2vyodp& d) {
      expectQuestion(c.question, kYes);
      d.command(c.group, c.command)->click();
    });
    EXPECT_FALSE(f.cards().hasChanges());
    // After going over the selection the register stands on asset 1 again.
    EXPECT_EQ(f.cards().recno(), 1);
    for (int evcis : {1, 2, 3}) {
      const bool touched = std::find(c.refreshed.begin(), c.refreshed.end(), evcis) != c.refreshed.end();
      const char* yearField = c.tax ? "rocodpis" : "rocodpisu";
      // Tax: 20 % of 900 is 180. Accounting: 900 / 48 = 18.75, rounded up to 19 a month, and April
      // to December make 9 * 19 = 171.
      EXPECT_EQ(f.storedCard(evcis, yearField), touched ? Decimal(c.tax ? 180 : 171) : Decimal(1)) << evcis;
      // Only the recomputation rewrites the plan rows.
      const test::PlanRow first = f.stored(evcis, c.tax ? "D" : "U").front();
      const Decimal residual = c.tax ? first.zustcena : first.zustcenau;
      // Residuals after the first row: 900 - 180 = 720 for tax and 900 - 19 = 881 for accounting.
      // Group 2 leaves the spoilt 1 in the plan.
      EXPECT_EQ(residual, touched && c.group == 1 ? Decimal(c.tax ? 720 : 881) : Decimal(1)) << evcis;
    }
  }
}

TEST_F(PlanDialogs, DeletionCommandsAndStorno) {
  // With asset 2 filtered out, its rows show which commands disregard the selection.
  select13();
  EXPECT_EQ(deletion(5), QDialog::Rejected);  // "Storno"
  for (int evcis : {1, 2, 3}) EXPECT_EQ(firm.stored(evcis, "D").size(), 3u);
  EXPECT_EQ(deletion(0), QDialog::Accepted);  // the current asset's tax rows
  EXPECT_TRUE(firm.stored(1, "D").empty());
  EXPECT_EQ(firm.stored(1, "U").size(), 48u);
  EXPECT_EQ(firm.stored(3, "D").size(), 3u);
  deletion(2);  // every tax row, whatever the selection
  for (int evcis : {1, 2, 3}) {
    EXPECT_TRUE(firm.stored(evcis, "D").empty());
    EXPECT_EQ(firm.stored(evcis, "U").size(), 48u);
  }
  deletion(1);
  EXPECT_TRUE(firm.stored(1, "U").empty());
  EXPECT_EQ(firm.stored(3, "U").size(), 48u);
  // Asset 2 is outside the selection and still loses its accounting rows.
  deletion(3);
  EXPECT_TRUE(firm.stored(2, "U").empty());
  // The cards rebuild their plans on the rows that are left: none.
  u2odpisd(s);
  // Asset 1 is still the current card, so the rebuild gives it three tax rows again. These are the
  // rows command 4 then finds to delete.
  EXPECT_EQ(firm.stored(1, "D").size(), 3u);
  deletion(4);
  for (int evcis : {1, 2, 3}) EXPECT_TRUE(firm.stored(evcis, "D").empty() && firm.stored(evcis, "U").empty());
  // The dialog commits its deletions itself and leaves nothing pending.
  EXPECT_FALSE(firm.plans().hasChanges());
}

}  // namespace
