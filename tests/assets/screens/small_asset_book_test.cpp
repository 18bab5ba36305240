// The short-term asset book driven as a user would: adding through the
// entry form, Storno, the retirement fields, the rights of the commands and
// the cells, the search conditions, delete on an empty selection and the print.

#include "assets/screens/small_asset_book.h"

#include <QTest>
#include <gtest/gtest.h>

#include "assets/asset_firm.h"
#include "assets/small_assets.h"
#include "runtime/db/table.h"
#include "runtime/dialog_service.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"

using namespace obr;
using namespace obr::assets;
using namespace obr::assets::ui;
using obr::ui::formular;

namespace {

// book() plays the screen and stored() reads the result from the file. Tests compare the two,
// because the session's table can show changes that were never written.
class BookScreens : public ::testing::Test {
 protected:
  BookScreens() {
    firm.table("stredi");
    firm.table(kSmallAssetsTable);
    s.values().set("qstre", std::string());
    // The selection values as the start-up declares them.
    s.values().set("datod", Date());
    s.values().set("datdo", s.today());
    s.values().set("qvarsyv", std::string());
  }
  static void enter(QLineEdit* field, const QString& text) {
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
  }
  // Without a retirement date the item is still in use. The row is committed at once, so stored()
  // and the book both find it.
  void add(int porci, const char* name, Date bought, Date retired = {}) {
    db::Table& t = firm.table(kSmallAssetsTable);
    t.appendBlank();
    t.set("porci", porci);
    t.set("nazev", std::string(name));
    t.set("porizeno", bought);
    t.set("vyrazeni", retired);
    ASSERT_TRUE(t.commit().ok);
  }
  // Scripts queued inside drive count in waiting() too, so a form or dialog that never opened is
  // reported here.
  void book(const std::function<void(u2dhim&)>& drive) {
    host.script("U2DHIM", [drive](formular& f) { drive(static_cast<u2dhim&>(f)); });
    open_u2dhim(s, host);
    EXPECT_EQ(host.waiting(), 0u);
  }
  // The stored rows' numbers and names, read by an opening of their own.
  std::vector<std::pair<int, std::string>> stored() {
    // A workspace of its own opens the file for reading, so rows appended or edited in the session
    // but not yet saved do not show.
    db::Workspace ws;
    db::Table& t = ws.open(firm.dir.path() / "ucinvkn.dbf", "r");
    std::vector<std::pair<int, std::string>> out;
    t.scan([&](db::Table& r) {
      out.emplace_back(static_cast<int>(*r.number("porci").toInt64()), std::string(text::trim(r.text("nazev"))));
    });
    return out;
  }

  test::AssetFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(BookScreens, AddSaveAndAddStorno) {
  s.values().set("qstre", std::string("S1"));
  book([&](u2dhim& b) {
    EXPECT_EQ(b.windowTitle(), " DHIM ");
    // A centre already chosen in qstre ticks the box when the book opens, and a new item takes it
    // over as its stredisko.
    EXPECT_TRUE(b.centreCheck()->isChecked());
    host.script("U2DHIMP", [&](formular& f) {
      auto& e = static_cast<u2dhimp&>(f);
      EXPECT_EQ(e.windowTitle(), QStringLiteral("Zápis majetku          Pokusná firma s.r.o.   "));
      EXPECT_TRUE(e.field("vyrazeni")->isHidden());
      EXPECT_TRUE(e.field("zpusob")->isHidden());
      EXPECT_TRUE(e.field("porci")->isReadOnly());
      EXPECT_EQ(e.field("porci")->text().trimmed(), "1");
      EXPECT_EQ(e.field("stredisko")->text().trimmed(), "S1");
      enter(e.field("nazev"), "Židle");
      e.saveGroup()->ulozit()->click();
    });
    b.command("Buttonappend1")->click();
    host.script("U2DHIMP", [&](formular& f) {
      auto& e = static_cast<u2dhimp&>(f);
      EXPECT_EQ(e.field("porci")->text().trimmed(), "2");
      enter(e.field("nazev"), "Stůl");
      e.saveGroup()->storno()->click();
    });
    b.command("Buttonappend1")->click();
    // Storno took the appended row with number 2 away again, so item 1 is alone in the session's
    // table as well as in the file.
    EXPECT_EQ(firm.table(kSmallAssetsTable).countVisible(), 1u);
    b.command("Buttonkonec1")->click();
  });
  EXPECT_EQ(stored(), (std::vector<std::pair<int, std::string>>{{1, "Židle"}}));
}

// Correcting and retiring open the same entry form as adding, but with the two retirement fields
// visible. Both commands are run through a save, and the second pass starts from the item the
// first one wrote.
TEST_F(BookScreens, CorrectAndRetireShowTheRetirementFields) {
  add(1, "Lampa", Date::ymd(2024, 2, 1));
  for (const char* command : {"Buttonedit1", "Command1"}) {
    book([&](u2dhim& b) {
      host.script("U2DHIMP", [&](formular& f) {
        auto& e = static_cast<u2dhimp&>(f);
        EXPECT_FALSE(e.field("vyrazeni")->isHidden()) << command;
        EXPECT_FALSE(e.field("zpusob")->isHidden()) << command;
        enter(e.field("zpusob"), "Likvidace");
        e.saveGroup()->ulozit()->click();
      });
      b.command(command)->click();
      b.command("Buttonkonec1")->click();
    });
  }
  db::Workspace ws;
  db::Table& t = ws.open(firm.dir.path() / "ucinvkn.dbf", "r");
  t.goTop();
  EXPECT_EQ(std::string(text::trim(t.text("zpusob"))), "Likvidace");
}

TEST_F(BookScreens, RightsOfTheCommandsAndTheCells) {
  add(1, "Lampa", Date::ymd(2024, 2, 1));
  // What each value of QPRU2 allows: 1 only looking, 2 also adding and retiring, 3 also
  // correcting, be it in the form or straight in the cells.
  struct Case {
    int right;
    bool add, edit, retire, cells;
  };
  const Case cases[] = {{1, false, false, false, false}, {2, true, false, true, false}, {3, true, true, true, true}};
  for (const Case& c : cases) {
    s.values().set("QPRU2", c.right);
    book([&](u2dhim& b) {
      EXPECT_EQ(b.command("Buttonappend1")->isEnabled(), c.add) << c.right;
      EXPECT_EQ(b.command("Buttonedit1")->isEnabled(), c.edit) << c.right;
      EXPECT_EQ(b.command("Command1")->isEnabled(), c.retire) << c.right;
      const QModelIndex cell = b.grid()->model()->index(0, 3);  // Název
      EXPECT_EQ(b.grid()->model()->setData(cell, QStringLiteral("Jiná")), c.cells) << c.right;
      // Drops the name just typed, so that closing the book does not write it and the file still
      // holds Lampa under right 3.
      if (c.cells) firm.table(kSmallAssetsTable).revert();
      b.command("Buttonkonec1")->click();
    });
    EXPECT_EQ(stored(), (std::vector<std::pair<int, std::string>>{{1, "Lampa"}})) << c.right;
  }
}

TEST_F(BookScreens, SearchThenAddAndDeleteOnAnEmptySelection) {
  // Bought on 1 to 7 January 2024. The upper limit of 5 January set below includes that day, so
  // items 1 to 5 are left.
  for (int n = 1; n <= 7; ++n) add(n, "Věc", Date::ymd(2024, 1, n));
  s.values().set("qvybvse", 2);
  s.values().set("qstre", std::string("S1"));
  book([&](u2dhim& b) {
    host.script("U2PDMKIM", [&](formular& f) {
      auto& d = static_cast<u2pdmkim&>(f);
      EXPECT_EQ(d.windowTitle(), "PODMÍNKY VÝBĚRU  -  Pokusná firma s.r.o.    2024");
      EXPECT_EQ(d.which()->value(), 2);
      enter(d.field("datdo"), "05.01.2024");
      d.okButton()->click();
    });
    b.command("Buttonhledej1")->click();
    EXPECT_EQ(firm.table(kSmallAssetsTable).countVisible(), 5u);
    // The search drops the centre S1 set before the book was opened and unticks its box; the items
    // carry no centre.
    EXPECT_EQ(s.values().text("qstre"), "");
    EXPECT_FALSE(b.centreCheck()->isChecked());
    host.script("U2DHIMP", [&](formular& f) {
      // With items 1 to 5 visible the form offers 6: the number follows the rows shown, and the
      // hidden items 6 and 7 do not count.
      EXPECT_EQ(static_cast<u2dhimp&>(f).field("porci")->text().trimmed(), "6");
      static_cast<u2dhimp&>(f).saveGroup()->storno()->click();
    });
    b.command("Buttonappend1")->click();
    // A search that finds nothing, left by "Návrat": the conditions still apply.
    host.script("U2PDMKIM", [&](formular& f) {
      auto& d = static_cast<u2pdmkim&>(f);
      // Both limits are moved to 2030, where no item was bought, so the selection becomes empty.
      enter(d.field("datod"), "01.01.2030");
      enter(d.field("datdo"), "31.01.2030");
      d.backButton()->click();
    });
    b.command("Buttonhledej1")->click();
    EXPECT_EQ(firm.table(kSmallAssetsTable).countVisible(), 0u);
    b.command("Buttonzrus1")->click();
    // An ASSERT, since back() needs an element. Delete on an empty selection answers with a status
    // message and asks no question, so none is queued.
    ASSERT_FALSE(firm.dialogs.statuses.empty());
    EXPECT_EQ(firm.dialogs.statuses.back(), "Není vybrána žádná položka.");
    b.command("Buttonkonec1")->click();
  });
  EXPECT_EQ(stored().size(), 7u);
}

TEST_F(BookScreens, PrintsTheRowsShown) {
  add(1, "Lampa", Date::ymd(2024, 2, 1));
  add(2, "Stůl", Date::ymd(2024, 3, 1), Date::ymd(2024, 4, 1));
  // Sets the conditions directly, without the search dialog, and the book opens on them. Both
  // items were bought before the end of 2024, so it is the retirement date that leaves one of the
  // two.
  applySmallAssetSearch(s, {.to = Date::ymd(2024, 12, 31), .which = 1});
  book([&](u2dhim& b) {
    host.script("frmTiskset", [&](formular& f) {
      EXPECT_EQ(s.values().text("qnazreport"), "u2kimt");
      EXPECT_EQ(s.data().selected()->alias(), kSmallAssetsTable);
      // The print works on the book's own table under its current selection, so the hidden item is
      // not printed.
      EXPECT_EQ(s.data().selected()->countVisible(), 1u);
      static_cast<obr::ui::tiskset&>(f).back();
    });
    b.command("Buttontisk1")->click();
    b.command("Buttonkonec1")->click();
  });
}

}  // namespace
