// The register's print menu driven as a user would: "Tisk" of the register
// opens it, the centre box and list, the order and the printouts through
// the print dialog.

#include "assets/screens/printout_menu.h"

#include <QTest>
#include <gtest/gtest.h>

#include "assets/asset_firm.h"
#include "assets/screens/asset_register.h"
#include "runtime/db/table.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"

using namespace obr;
using namespace obr::assets;
using namespace obr::assets::ui;
using obr::ui::formular;

namespace {

// Two cards in two centres and no plan rows, enough to tell from the inventory numbers what each
// printout would contain. The scripted print dialogs are left by back(), so nothing is printed.
class PrintMenu : public ::testing::Test {
 protected:
  PrintMenu() {
    db::Table& centres = firm.table("stredi");
    for (const char* c : {"A", "B"}) {
      centres.appendBlank();
      centres.set("stredisko", std::string(c));
      centres.set("nazev", std::string("Středisko ") + c);
    }
    EXPECT_TRUE(centres.commit().ok);
    add(1, "10", "A");
    add(2, "20", "B");
    s.values().set("qdatum", Date::ymd(2024, 12, 31));
  }
  void add(int evcis, const char* invci, const char* centre) {
    db::Table& t = firm.cards();
    t.appendBlank();
    t.set("evcis", evcis);
    t.set("invci", invci);
    t.set("stredisko", centre);
    t.set("oskupina", "2");
    ASSERT_TRUE(t.commit().ok);
  }
  // Serves the next print dialog: the report and the inventory numbers it prints.
  void expectPrint(const char* report, std::vector<std::string> invci) {
    // Runs when the dialog opens, after this method has returned, so report and invci are captured
    // by value. The scan walks the selected table in its current filter and order, so the
    // comparison covers both.
    host.script("frmTiskset", [this, report, invci](formular& f) {
      EXPECT_EQ(s.values().text("qnazreport"), report);
      db::Table* t = s.data().selected();
      ASSERT_NE(t, nullptr);
      std::vector<std::string> seen;
      t->scan([&](db::Table& r) { seen.emplace_back(text::trim(r.text("invci"))); });
      EXPECT_EQ(seen, invci) << report;
      static_cast<obr::ui::tiskset&>(f).back();
    });
  }

  test::AssetFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

// The printouts are started from one open menu, so each also shows that the centre of the one
// before no longer applies: both cards, then 20 alone, then both again.
TEST_F(PrintMenu, TheRegisterOpensItAndItPrintsByCentreAndOrder) {
  s.values().set("qstre", std::string("B"));  // the register clears it
  host.script("U2HIM", [&](formular& f) {
    auto& reg = static_cast<u2him&>(f);
    EXPECT_TRUE(reg.command("Buttontisk1")->isEnabled());
    host.script("U2HIMTIS", [&](formular& m) {
      auto& menu = static_cast<u2himtis&>(m);
      EXPECT_EQ(menu.windowTitle(), QStringLiteral(" Výběr tisku           Pokusná firma s.r.o.   "));
      EXPECT_TRUE(menu.centreList()->isHidden());
      EXPECT_TRUE(menu.overviewButton()->isHidden());
      EXPECT_FALSE(menu.overviewButton()->isEnabled());
      // Ticked without a centre: every centre.
      menu.centreCheck()->setChecked(true);
      EXPECT_FALSE(menu.centreList()->isHidden());
      expectPrint("himsezna", {"10", "20"});
      menu.printoutButton(Printout::Inventory)->click();
      // Qt sends activated for a user's choice and not for a value set in code, so the signal is
      // sent by hand on the next line.
      ASSERT_TRUE(menu.centreList()->setValue("B"));
      emit menu.centreList()->activated(menu.centreList()->currentIndex());
      EXPECT_EQ(s.values().text("qstre"), "B");
      expectPrint("himskup", {"20"});
      menu.printoutButton(Printout::Groups)->click();
      // Clearing the box prints every centre again.
      menu.centreCheck()->setChecked(false);
      EXPECT_EQ(s.values().text("qstre"), "");
      menu.order()->option(2)->click();
      expectPrint("himroko2", {"10", "20"});
      menu.printoutButton(Printout::Yearly)->click();
      // The accounting cards print plan rows, and this fixture builds none, so the list is empty.
      expectPrint("tiskmen1", {});
      menu.printoutButton(Printout::AccountingCards)->click();
      EXPECT_EQ(s.values().number("qdan"), Decimal(2));
      menu.backButton()->click();
    });
    reg.command("Buttontisk1")->click();
    // Closing the menu has to make the register's own table the selected one again, since the
    // register goes on working with it.
    EXPECT_EQ(s.data().selected()->alias(), "ezakpro");
    reg.command("Buttonkonec1")->click();
  });
  open_u2him(s, host);
  EXPECT_EQ(host.waiting(), 0u);
  // The table the menu prints from must not outlive the screens.
  EXPECT_FALSE(s.data().isOpen(kPrintoutTable));
}

}  // namespace
