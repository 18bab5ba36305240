// The asset register and the new asset card driven as a user would: adding
// through the card with its tax plan, Storno, the rights of the commands
// and the selection dialog.

#include "assets/screens/asset_register.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include "assets/asset_firm.h"
#include "assets/register.h"
#include "assets/screens/asset_card.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::assets::ui;
using obr::ui::formular;
using obr::assets::RegisterNumber;
using obr::assets::appendNewAsset;

namespace {

// Runs the real screens with a scripted host: a test queues what the user does on a screen under
// the screen's name, then opens it. The rates exist before a screen opens, so the lists have
// something to offer.
class AssetScreens : public ::testing::Test {
 protected:
  AssetScreens() {
    firm.rate(7, "R", 20, 40, "Skupina 2 rovnoměrně");
    firm.rate(30, "U", 4, 0, "Účetní 4 roky");
    s.values().set("qloginjm", std::string("NOVAK"));
  }
  // Imitates typing. In Qt, setText clears the modified flag and does not emit editingFinished, so
  // both are done by hand; without them the field would not count as edited and left.
  static void enter(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
  }
  // Focus changes need an active window and delivered events. The move also takes the focus from
  // the previous widget, and that is what triggers the rules for leaving a list.
  static void focus(formular& f, QWidget* w) {
    f.activateWindow();
    w->setFocus();
    QApplication::processEvents();
  }
  // Opens the register and plays the given steps on it. Scripts for inner screens are queued
  // within those steps, and the count of waiting scripts at the end shows that no expected screen
  // failed to open. The underscore is needed because register is a C++ keyword.
  int register_(const std::function<void(u2him&)>& drive) {
    host.script("U2HIM", [drive](formular& f) { drive(static_cast<u2him&>(f)); });
    const int r = open_u2him(s, host);
    EXPECT_EQ(host.waiting(), 0u);
    return r;
  }

  test::AssetFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(AssetScreens, AddingFillsTheCardAndBuildsTheTaxPlan) {
  // An asset numbered 4 makes 5 the number of the new one.
  firm.card({4, "A", 1000, Date::ymd(2024, 1, 10)});
  register_([&](u2him& reg) {
    // Queued before the click on the add button, because the card opens and runs within that
    // click.
    host.script("U2HIMP", [&](formular& f) {
      auto& card = static_cast<u2himp&>(f);
      EXPECT_EQ(card.windowTitle().left(14), " Zápis majetku");
      for (const char* hidden : {"rocodpis", "rocodpisu", "mesodpis", "datvyraz", "zpvyraz"})
        EXPECT_TRUE(card.field(hidden)->isHidden()) << hidden;
      EXPECT_EQ(card.field("evcis")->text().trimmed(), "5");
      enter(card.field("invci"), "12");
      enter(card.field("nazev"), "Osobní automobil");
      enter(card.field("porcena"), "50000");
      // Leaving the price has already copied it to the accounting total in the register's row,
      // before a save.
      EXPECT_EQ(firm.cards().number("zvyscelu"), Decimal(50000));
      // The list must have the focus first, or moving on would not count as leaving it.
      focus(card, card.taxList());
      card.taxList()->setCurrentIndex(0);
      // Qt emits activated just for a choice by the user, not for setCurrentIndex, so the signal
      // is sent by hand.
      emit card.taxList()->activated(0);
      focus(card, card.accountingList());  // leaves the tax list: stored
      EXPECT_EQ(firm.storedCard(5, "cisloodp"), Decimal(7));
      card.accountingList()->setCurrentIndex(0);
      focus(card, card.field("nazev"));  // leaves the accounting list
      // 50000 / 48 = 1041.67, stored as 1042, and 12 x 1042 = 12504. The values are in the file
      // before the save button is pressed.
      EXPECT_EQ(firm.storedCard(5, "mesodpis"), Decimal(1042));
      EXPECT_EQ(firm.storedCard(5, "rocodpisu"), Decimal(12504));
      card.saveGroup()->ulozit()->click();
    });
    reg.command("Buttonappend1")->click();
    EXPECT_EQ(firm.cards().number("evcis"), Decimal(5));  // the last row, shown
  });
  EXPECT_EQ(firm.storedCard(5, "porcena"), Decimal(50000));
  // Three rows from the rate of 20 and then 40: 20 + 40 + 40 = 100. No step here asks for the
  // plan, so the register builds it once the card has been saved.
  EXPECT_EQ(firm.stored(5, "D").size(), 3u);
  EXPECT_EQ(firm.storedCard(5, "rokodp"), Decimal(2024));
}

TEST_F(AssetScreens, StornoWithoutAListLeavesNoAssetAndNoPlan) {
  register_([&](u2him& reg) {
    host.script("U2HIMP", [&](formular& f) {
      auto& card = static_cast<u2himp&>(f);
      // The price alone stays in the unsaved row. No list is left, so nothing has been stored when
      // Storno is pressed.
      enter(card.field("porcena"), "50000");
      card.saveGroup()->storno()->click();
    });
    reg.command("Buttonappend1")->click();
  });
  // In an empty register the new asset would have been number 1, and 0 means that no such card was
  // stored.
  EXPECT_EQ(firm.storedCard(1, "evcis"), Decimal(0));
  EXPECT_TRUE(firm.stored(1, "D").empty());
}

// A received invoice of bases 10 000 and 2 000 prepares the row as its save
// does and opens the card in add mode on it.
TEST_F(AssetScreens, TheCardOnAnAssetOfAnInvoice) {
  db::Table& chart = firm.table("rozvrh");
  // Entered with 022 first, so that 013 at the top of the card's list shows that the list is
  // sorted by account.
  for (const char* account : {"022", "013"}) {
    chart.appendBlank();
    chart.set("ucet", std::string(account));
    chart.set("nazev", std::string("Účet ") + account);
  }
  ASSERT_TRUE(chart.commit().ok);
  const RegisterNumber drawn = appendNewAsset(s);
  ASSERT_TRUE(drawn.drawn);
  db::Table& t = firm.cards();
  t.set("invci", std::string("IC1"));
  // 12000 is the sum of the two bases. The totals zvyscel and zvyscelu are left out on purpose:
  // the card and its save have to fill them.
  for (const char* f : {"porcena", "porcenau", "zustcenau", "zustcenad"}) t.set(f, Decimal(12000));
  s.values().set("qpridej", true);
  host.script("U2HIMP", [&](formular& f) {
    auto& card = static_cast<u2himp&>(f);
    // The blanks between thousands are removed and the first five characters compared, so the
    // check does not depend on how decimals are shown.
    EXPECT_EQ(card.field("porcena")->text().trimmed().remove(' ').left(5), "12000");
    EXPECT_EQ(card.field("invci")->text().trimmed(), "IC1");
    // An assertion that ends the script, because the entries 0 and 1 are used next.
    ASSERT_GE(card.accountList()->count(), 2);
    EXPECT_EQ(card.accountList()->itemData(0).toString(), "013");
    // The second entry of the sorted list is 022, which goes to the register's row at once.
    emit card.accountList()->activated(1);
    EXPECT_EQ(std::string(text::trim(firm.cards().text("ucet"))), "022");
    EXPECT_TRUE(card.label("mesodpis")->isHidden());
    enter(card.field("porcena"), card.field("porcena")->text());  // left unchanged
    enter(card.field("zvyscel"), "95000");
    EXPECT_TRUE(firm.cards().logical("zvyscena"));
    enter(card.field("zvyscel"), "12000");
    EXPECT_FALSE(firm.cards().logical("zvyscena"));
    // An empty total again, so that the save has to put the price of 12000 back.
    enter(card.field("zvyscel"), "0");
    card.saveGroup()->ulozit()->click();
  });
  // Opened directly, without the register around it, on the row prepared above.
  open_u2himp(s, host);
  for (const char* f : {"zustcenad", "zvyscel", "zvyscelu", "porcenau"})
    EXPECT_EQ(firm.storedCard(1, f), Decimal(12000)) << f;
  EXPECT_TRUE(s.values().get("QSAVE").logical());
}

TEST_F(AssetScreens, RightsOfTheCommandsAndTheMasterLogin) {
  firm.card({1, "A", 1000, Date::ymd(2024, 1, 10)});
  struct Case {
    int right;
    const char* login;
    bool edits, deleteShown;
  };
  // The right decides about editing: 1 just reads, 3 edits. The master login, recognised with
  // blanks around it, decides whether the delete command is shown. Deleting needs both, so the
  // last case shows the command but disabled.
  const Case cases[] = {{1, "NOVAK", false, false}, {3, "NOVAK", true, false}, {3, " MISTR ", true, true},
                        {1, "MISTR", false, true}};
  for (const Case& c : cases) {
    // Set before the register opens, so each case gets a newly opened register with its own right
    // and login.
    s.values().set("QPRU2", c.right);
    s.values().set("qloginjm", std::string(c.login));
    register_([&](u2him& reg) {
      EXPECT_EQ(reg.command("Command4")->isEnabled(), c.edits) << c.right;  // Aktualizovat
      EXPECT_EQ(reg.command("Command5")->isEnabled(), c.edits);             // Vyřadit
      // In Qt NoEditTriggers means that the cells cannot be opened for editing, so the grid
      // follows the same right as the commands.
      EXPECT_EQ(reg.grid()->editTriggers() != QAbstractItemView::NoEditTriggers, c.edits);
      EXPECT_EQ(!reg.command("Command6")->isHidden(), c.deleteShown) << c.login;
      EXPECT_EQ(reg.command("Command6")->isEnabled(), c.deleteShown && c.edits);
      // A click on a disabled command changes no table.
      reg.command("Command4")->click();
      reg.command("Buttonkonec1")->click();
    });
    EXPECT_EQ(firm.storedCard(1, "porcena"), Decimal(1000));
  }
}

TEST_F(AssetScreens, TheSelectionDialogAndAll) {
  firm.card({1, "12", 1000, Date::ymd(2024, 1, 10)});
  firm.card({2, "123", 1000, Date::ymd(2024, 1, 10)});
  register_([&](u2him& reg) {
    host.script("U2HIMFIL", [&](formular& f) {
      auto& d = static_cast<u2himfil&>(f);
      EXPECT_EQ(d.windowTitle(), "PODMÍNKY VÝBĚRU  -  Pokusná firma s.r.o.    2024");
      // The upper date is filled in because an empty one would take just assets without an
      // acquisition date.
      enter(d.field("datdo"), "31.12.2099");
      enter(d.field("qinvci"), "12");
      d.selectButton()->click();
    });
    reg.command("Buttonhledej1")->click();
    // Inventory number 12 is matched whole, so 123 is hidden and one row remains.
    EXPECT_EQ(firm.cards().countVisible(), 1u);
    reg.command("Command1")->click();  // Vše
    EXPECT_EQ(firm.cards().countVisible(), 2u);
    reg.command("Buttonkonec1")->click();
  });
}

}  // namespace
