// The partner list and picker driven as a user drives it, offscreen, with
// scripted dialogs and screens: the argument, the picker, the result and
// the caller's view, the search row, the value lists, the marks, adding.

#include "partners/screens/partner_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QtTest/QTest>

#include "partners/partner_book.h"
#include "partners/partner_deletion.h"
#include "partners/screens/partner_editor.h"
#include "runtime/screens/screen_host.h"
#include "runtime/support_scripts/readers.h"

using namespace obr;
using namespace obr::partners;
using namespace obr::partners::ui;
using obr::ui::formular;

namespace {

// Opens the partner list over a book of four partners, acts on it as a user would and checks the
// rows shown, the current partner and what the caller gets back. run() queues the steps for the
// list and opens it; a screen that the list opens in turn has its script queued before the click
// that leads there. The result comes back through the session values Qodb and Qodbfirma, which
// hold the partner that was current on closing, or 0 and a blank name. Each test starts from a
// fresh fixture, but calls of run() within one test share its table and session.
class PartnerList : public ::testing::Test, public test::PartnerBook {
 protected:
  PartnerList() {
    // The tests lean on these values: Alfa and Gama share town and region, Gama is the inactive
    // one, and Delta alone has the region VÝCHOD, so that value leaves the list when Delta is
    // moved or deleted.
    add({{1, "Alfa", "Brno", "A", "JIH"},
         {2, "Beta", "Praha", "B", "SEVER"},
         {3, "Gama", "Brno", "", "JIH", true},
         {4, "Delta", "Ostrava", "", "VÝCHOD"}});
  }
  // Opens the list; `drive` acts on it and, unless it closes it, "Návrat" does.
  int run(const db::Value& argument, std::function<void(crm1&)> drive) {
    host.script(screen::kList, [drive](formular& f) {
      auto& list = static_cast<crm1&>(f);
      drive(list);
      // A script that has chosen a partner has released the list already, and then the button must
      // not be pressed again.
      if (!list.released()) list.buttonNamed("cmdNavrat")->click();
    });
    return open_crm1(s, host, argument);
  }
  // setText() alone emits no editingFinished, and the search starts on that signal.
  static void enterText(crm1& l, const QString& text) {
    l.searchText()->setText(text);
    emit l.searchText()->editingFinished();
  }
  // Looks the mode up by its item data, so the position in the box does not matter; that position
  // may differ where a customer has other modes. A mode that is not offered leaves the choice as
  // it was.
  static void chooseMode(crm1& l, SearchMode m) {
    for (int i = 0; i < l.modeBox()->count(); ++i)
      if (l.modeBox()->itemData(i).toInt() == static_cast<int>(m)) l.modeBox()->setCurrentIndex(i);
  }
  // Returns -1 if the value is no whole number that fits, which keeps that apart from 0, the
  // result for no partner.
  long long chosen() { return s.values().number("Qodb").toInt64().value_or(-1); }

  obr::ui::ScriptedScreenHost host;
};

TEST_F(PartnerList, AnArgumentThatIsNotLogicalIsRefused) {
  dialogs.expect(kWrongArgument, Icon::Information, {kOk}, kOk);
  // A result left from before: the refused call must not touch it, so 9 is still there at the end.
  s.values().set("Qodb", 9);
  // The number 1 is not taken for a logical true.
  EXPECT_EQ(open_crm1(s, host, db::Value(1)), QDialog::Rejected);
  EXPECT_TRUE(host.opened.empty());
  EXPECT_EQ(chosen(), 9);
}

TEST_F(PartnerList, ThePickerHidesTheMaintenanceAndKeepsTheRest) {
  for (bool picker : {false, true}) {
    run(db::Value(picker), [picker](crm1& l) {
      EXPECT_EQ(l.windowTitle(), kListTitle);
      EXPECT_EQ(l.picker(), picker);
      EXPECT_EQ(l.buttonNamed("cmdPridat")->isVisible(), !picker);
      EXPECT_EQ(l.buttonNamed("cmdOprava")->isVisible(), !picker);
      EXPECT_EQ(l.buttonNamed("cmdZrusit")->isVisible(), !picker);
      EXPECT_EQ(l.buttonNamed("cmdDetail")->isVisible(), !picker);
      // Demands something of the picker only: there the maintenance must be disabled. In the
      // address book the condition holds either way.
      EXPECT_FALSE(l.maintenance()->isEnabled() && picker);
      for (const char* open : {"cmdOdznac", "cmdNavrat", "cmdDalsiHledani", "cmdVse"})
        EXPECT_TRUE(l.buttonNamed(open)->isVisible()) << open;
      // What later screens bring waits.
      for (const char* ready : {"cmdExcel", "cmdMail", "cmdTiskAdres"})
        EXPECT_TRUE(l.buttonNamed(ready)->isEnabled()) << ready;
      // Customer buttons are not shown in the standard edition.
      for (const char* other : {"cmdStred", "cmdSazby", "cmdIntCislo", "cmdSaldo"})
        EXPECT_FALSE(l.buttonNamed(other)->isVisible()) << other;
    });
  }
}

TEST_F(PartnerList, TheExportWritesOnlyThePartnersFound) {
  test::requireOpenpyxl(dir.path());
  // The name is answered with .xls, but the export is looked for under .xlsx, the extension the
  // written file gets.
  const std::filesystem::path file = dir.path() / "partneri.xls";
  dialogs.fileAnswers.push_back(file.string());
  dialogs.fileAnswers.push_back(std::nullopt);  // the second export is cancelled
  run(db::Value(), [&](crm1& l) {
    enterText(l, "Be");
    ASSERT_EQ(shown(), (std::vector<std::string>{"Beta"}));
    l.buttonNamed("cmdExcel")->click();
    const std::string sheet = test::readXlsx(dir.path() / "partneri.xlsx", dir.path());
    EXPECT_NE(sheet.find("A1 text \"FIRMA\""), std::string::npos) << sheet;
    // W is the 23rd column, so the headings in row 1 reach at least that far.
    EXPECT_NE(sheet.find("W1 text \"POZNAMKA\""), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("A2 text \"Beta\""), std::string::npos) << sheet;
    // Row 1 holds the headings and row 2 Beta, so a cell in row 3 would mean that a partner
    // outside the search was exported. The space after A3 keeps cells such as A30 from matching.
    EXPECT_EQ(sheet.find("A3 "), std::string::npos) << sheet;
    // Removed so that a file found after the cancelled export could only come from that export.
    std::filesystem::remove(dir.path() / "partneri.xlsx");
    l.buttonNamed("cmdExcel")->click();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "partneri.xlsx"));
  });
}

TEST_F(PartnerList, ClosingReturnsTheCurrentPartnerAndTheCallersView) {
  db::Table& t = adresys();
  db::Table& prov = table("adreprov");
  prov.setOrder("dodavatel");
  // The caller's view: its own filter, order, key range and a relation.
  t.setOrder("dodavatel");
  // The range from 1 to 3 leaves out Delta, number 4. The picker can find Delta below only because
  // the caller's range does not apply while the list is open.
  t.setKeyRange({db::key::number(Decimal(1)), db::key::number(Decimal(3))});
  const db::Predicate callers = [&t](const db::Row& r) { return r.number(t.field("dodavatel")) != Decimal(2); };
  t.setFilter(callers);
  t.addRelation(prov, [&t](const db::Row& r) { return db::key::number(r.number(t.field("dodavatel"))); });
  t.goTop();

  run(db::Value(true), [&](crm1& l) {
    // While the list is open the table runs in the order of the firm's name; the caller's order
    // comes back on closing.
    EXPECT_TRUE(text::equalNoCase(t.order(), "firma"));
    chooseMode(l, SearchMode::FirmContains);
    enterText(l, "elt");
    // "elt" stands inside "Delta", so this also tells a search for contained text from one for the
    // beginning.
    EXPECT_EQ(shown(), std::vector<std::string>{"Delta"});
  });
  EXPECT_EQ(chosen(), 4);
  EXPECT_EQ(s.values().text("Qodbfirma"), "Delta");
  EXPECT_TRUE(text::equalNoCase(t.order(), "dodavatel"));
  EXPECT_EQ(t.keyRange().low, db::key::number(Decimal(1)));
  EXPECT_EQ(t.keyRange().high, db::key::number(Decimal(3)));
  // A predicate cannot be compared with another, so only its presence is checked. The order, the
  // range and the relation are compared in full.
  ASSERT_TRUE(t.filter());
  ASSERT_EQ(t.relations().size(), 1u);
  EXPECT_EQ(t.relations().front().child, &prov);
  // The chosen partner stays current although number 4 lies outside the caller's range, which is
  // in force again.
  EXPECT_EQ(current(), "Delta");

  // A filter that nothing passes: no partner.
  t.clearFilter();
  // Filter and range are cleared so that the empty list below comes from the search text alone.
  t.clearKeyRange();
  run(db::Value(), [&](crm1& l) {
    enterText(l, "nikdo");
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(l.buttonNamed("cmdDetail")->isEnabled());
  });
  // With no row to stand on, closing gives 0 and a blank name instead of keeping Delta from the
  // run before.
  EXPECT_EQ(chosen(), 0);
  EXPECT_EQ(s.values().text("Qodbfirma"), "");
}

TEST_F(PartnerList, TheSearchRow) {
  // With QADRSEEK set, a search by the beginning of the name moves to the partner and leaves the
  // list whole: "del" goes to Delta and all four rows stay. In the export test, where it is not
  // set, "Be" narrows the list to Beta.
  s.values().set("QADRSEEK", true);
  // One row for partner 4 in adreprov makes the detail panel say "Ano" for Delta, while Alfa,
  // which has none, gets "Ne".
  addRows("adreprov", {{{"uniklic", 1}, {"dodavatel", 4}, {"firma", "Sklad Delta"}}});
  table("adreprov").setOrder("dodavatel");
  run(db::Value(), [&](crm1& l) {
    EXPECT_EQ(l.modeBox()->currentText(), QStringLiteral("Firma začíná"));
    // A label's shortcut leads to its control; without one the "&" would be shown.
    for (QLabel* label : l.findChildren<QLabel*>())
      if (label->text().contains(QLatin1Char('&'))) EXPECT_NE(label->buddy(), nullptr) << label->objectName().toStdString();
    EXPECT_EQ(l.findChild<QLabel*>("lblHledat")->buddy(), l.modeBox());
    EXPECT_EQ(l.findChild<QLabel*>("lblText")->buddy(), l.searchText());
    enterText(l, "del");
    EXPECT_EQ(current(), "Delta");
    EXPECT_EQ(shown().size(), 4u);
    // The detail panel follows the partner.
    EXPECT_EQ(l.detail("txtObec")->text(), QStringLiteral("Ostrava"));
    EXPECT_EQ(l.detail("txtProvozovny")->text(), QStringLiteral("Ano"));
    EXPECT_TRUE(l.detail("txtFirma")->styleSheet().contains(QStringLiteral("rgb(0, 0, 0)")));
    // A text that is not found is reported in the status line, not in a dialog, and the list goes
    // to its first partner.
    enterText(l, "xyz");
    EXPECT_EQ(dialogs.statuses, std::vector<std::string>{kNotFound});
    EXPECT_EQ(current(), "Alfa");
    EXPECT_EQ(l.detail("txtProvozovny")->text(), QStringLiteral("Ne"));
    EXPECT_TRUE(l.detail("txtFirma")->styleSheet().contains(QStringLiteral("rgb(255, 0, 0)")));
    // The town search narrows the list even with QADRSEEK set, and it ignores case: "brno" finds
    // Brno.
    chooseMode(l, SearchMode::Town);
    enterText(l, "brno");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Alfa", "Gama"}));
    // Gama drops out as inactive; the town search stays in force, so only Alfa is left.
    l.inactiveCheck()->setChecked(false);
    EXPECT_EQ(shown(), std::vector<std::string>{"Alfa"});
  });
}

TEST_F(PartnerList, MarksOfTheListedPartnersAreClearedAndTheListEmpties) {
  // Marks one active and one inactive partner, to show later that clearing reaches only the
  // partners listed.
  goTo(2);
  adresys().set("vybrat", true);
  goTo(3);
  adresys().set("vybrat", true);
  ASSERT_TRUE(adresys().commit().ok);
  run(db::Value(), [&](crm1& l) {
    l.inactiveCheck()->setChecked(false);
    // Option 2 shows the marked partners only and option 1 all of them again. Gama is marked too
    // but is hidden as inactive.
    l.markedOption()->option(2)->click();
    EXPECT_EQ(shown(), std::vector<std::string>{"Beta"});
    // Space marks the current partner in the list.
    l.markedOption()->option(1)->click();
    goTo(4);
    // goTo() moves the table behind the grid's back; the refresh brings the grid to Delta before
    // the key is pressed.
    l.grid()->refresh();
    QTest::keyClick(l.grid(), Qt::Key_Space);
    l.markedOption()->option(2)->click();
    EXPECT_EQ(shown(), (std::vector<std::string>{"Beta", "Delta"}));
    // Clearing the marks takes away the very condition these rows were listed by, so the list is
    // empty at once and closing returns no partner.
    l.buttonNamed("cmdOdznac")->click();
    EXPECT_TRUE(shown().empty());
  });
  EXPECT_EQ(chosen(), 0);
  // The inactive partner, outside the list, keeps its mark.
  adresys().clearFilter();
  goTo(3);
  EXPECT_TRUE(adresys().logical("vybrat"));
  goTo(4);
  EXPECT_FALSE(adresys().logical("vybrat"));
}

TEST_F(PartnerList, ARegionChoiceThatDisappearsReturnsToAll) {
  run(db::Value(), [&](crm1& l) {
    // Opening the panel is what fills the value lists.
    l.buttonNamed("cmdDalsiHledani")->click();
    EXPECT_TRUE(l.listsFilled());
    QComboBox* region = l.valueList(2);
    EXPECT_EQ(region->itemText(0), QString::fromStdString(kAllValues));
    EXPECT_EQ(l.valueList(1)->itemText(0), QString::fromStdString(kAllCategories));
    const int vychod = region->findText(QStringLiteral("VÝCHOD"));
    // Item 0 stands for all values and findText() gives -1 for a text that is absent, so only a
    // result above 0 is a real region.
    ASSERT_GT(vychod, 0);
    region->setCurrentIndex(vychod);
    // setCurrentIndex() from code does not emit activated, the signal for a choice made by the
    // user, so it is sent by hand.
    emit region->activated(vychod);
    EXPECT_TRUE(l.listsSet());
    EXPECT_EQ(shown(), std::vector<std::string>{"Delta"});

    // Delta moves to another region in the editor.
    host.script(screen::kEditor, [](formular& f) {
      auto& e = static_cast<crmadr&>(f);
      QComboBox* r = e.valueList(2);
      // Typed in small letters; the list offers the region as ZÁPAD afterwards.
      r->setEditText(QStringLiteral("západ"));
      emit r->lineEdit()->editingFinished();
      e.saveCancel()->ulozit()->click();
    });
    l.buttonNamed("cmdOprava")->click();
    // Delta was the last partner in VÝCHOD. With that value gone the choice falls back to item 0,
    // and the list shows all four partners instead of none.
    EXPECT_EQ(region->currentIndex(), 0);
    EXPECT_FALSE(l.listsSet());
    EXPECT_EQ(region->findText(QStringLiteral("VÝCHOD")), -1);
    EXPECT_GT(region->findText(QStringLiteral("ZÁPAD")), 0);
    EXPECT_EQ(shown().size(), 4u);

    // A choice whose value only moved in the list is chosen again.
    const int jih = region->findText(QStringLiteral("JIH"));
    region->setCurrentIndex(jih);
    emit region->activated(jih);
    // Refilling rebuilds the items, so the choice has to be kept by its text and not by its index.
    l.fillLists();
    EXPECT_EQ(region->currentText(), QStringLiteral("JIH"));
    l.buttonNamed("cmdVse")->click();
    EXPECT_EQ(region->currentIndex(), 0);
  });
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(PartnerList, AddingStoresOrDropsTheNewPartner) {
  goTo(2);
  run(db::Value(), [&](crm1& l) {
    // First the cancelled case: the list returns to Beta, and no half-made row may wait in the
    // table for a later commit.
    host.script(screen::kEditor, [](formular& f) { static_cast<crmadr&>(f).saveCancel()->storno()->click(); });
    l.buttonNamed("cmdPridat")->click();
    EXPECT_EQ(current(), "Beta");
    EXPECT_FALSE(adresys().hasChanges());

    host.script(screen::kEditor, [](formular& f) {
      auto& e = static_cast<crmadr&>(f);
      // A new partner starts with this category even if none is typed.
      EXPECT_EQ(e.valueList(0)->currentText(), QStringLiteral("NEURČENA"));
      e.entry("txtFirma")->setText(QStringLiteral("Epsilon"));
      e.entry("txtFirma")->setModified(true);
      emit e.entry("txtFirma")->editingFinished();
      e.saveCancel()->ulozit()->click();
    });
    l.buttonNamed("cmdPridat")->click();
    EXPECT_EQ(shown().size(), 5u);
  });
  EXPECT_EQ(s.values().text("Qodbfirma"), "Epsilon");
  // The highest number in the book was 4, so the new partner gets 5.
  EXPECT_EQ(chosen(), 5);
  // The defaults of the partner with the highest number before it.
  goTo(5);
  // VÝCHOD is the region of Delta, number 4. Beta was current when the button was pressed, and its
  // SEVER would show here had the defaults come from the current partner.
  EXPECT_EQ(text::trim(adresys().text("region")), "VÝCHOD");
}

TEST_F(PartnerList, DeletingFromTheListMovesOnAndRefillsTheValueLists) {
  run(db::Value(), [&](crm1& l) {
    l.buttonNamed("cmdDalsiHledani")->click();
    ASSERT_GT(l.valueList(2)->findText(QStringLiteral("VÝCHOD")), 0);
    // Delta is the only partner in VÝCHOD, so deleting it must also take the region out of the
    // list.
    goTo(4);
    l.grid()->refresh();
    dialogs.expect("Opravdu chceš zrušit ?", Icon::Information, {kYes, kNo}, kYes, kDeleteTitle);
    l.buttonNamed("cmdZrusit")->click();
    // In the order by name, Alfa, Beta, Delta, Gama, the partner after the deleted one becomes
    // current.
    EXPECT_EQ(current(), "Gama");
    EXPECT_EQ(shown(), (std::vector<std::string>{"Alfa", "Beta", "Gama"}));
    // The panel is open: the lists are filled again at once.
    EXPECT_EQ(l.valueList(2)->findText(QStringLiteral("VÝCHOD")), -1);
  });
  EXPECT_EQ(chosen(), 3);
}

TEST_F(PartnerList, TheCustomerIvbCannotChooseAnInactivePartner) {
  s.values().set("qmain", 14);
  // Gama is inactive and is current when the picker opens.
  goTo(3);
  dialogs.expect(kInactiveChosen, Icon::Information, {kOk}, kOk, kInactiveTitle);
  run(db::Value(true), [&](crm1& l) {
    EXPECT_EQ(l.detailLabel("lblPoznamka")->text(), QStringLiteral("IBAN:"));
    EXPECT_EQ(l.detail("txtKonst"), nullptr);
    EXPECT_EQ(l.detail("txtIfa")->toolTip(), kNeedsUpgrade);
    // Return chooses the current partner. For Gama it only brings the message and the picker stays
    // open; for Alfa it closes the picker.
    QTest::keyClick(l.grid(), Qt::Key_Return);
    EXPECT_FALSE(l.released());
    goTo(1);
    l.grid()->refresh();
    QTest::keyClick(l.grid(), Qt::Key_Return);
    EXPECT_TRUE(l.released());
  });
  EXPECT_EQ(chosen(), 1);
}

TEST_F(PartnerList, TheCustomerNumberSearchOfIpra) {
  s.values().set("qmain", 45);
  goTo(2);
  // Gives Beta the customer number that the first search looks for.
  adresys().set("intcislo", 77);
  ASSERT_TRUE(adresys().commit().ok);
  auto search = [this](const char* entry) {
    host.script(screen::kCustomerNumber, [entry](formular& f) {
      auto& h = static_cast<hlintc&>(f);
      h.entry()->setText(QString::fromUtf8(entry));
      h.ok()->click();
    });
  };
  // Both answers are queued before the list opens and are used in turn, 77 for the first click and
  // 99 for the second.
  search("77");
  search("99");
  dialogs.expect(kCustomerNotFound, Icon::Critical, {kOk}, kOk, "");
  goTo(1);
  run(db::Value(), [&](crm1& l) {
    EXPECT_EQ(l.modeBox()->count(), 7);
    EXPECT_TRUE(l.buttonNamed("cmdSaldo")->isVisible());
    l.buttonNamed("cmdIntCislo")->click();
    EXPECT_EQ(current(), "Beta");
    l.buttonNamed("cmdIntCislo")->click();
    // An unknown number leaves the table past its last row, so closing the list returns no
    // partner.
    EXPECT_TRUE(adresys().eof());
  });
  EXPECT_EQ(chosen(), 0);
}

TEST_F(PartnerList, TheListFitsANotebookScreenWithEveryButtonReachable) {
  // A notebook's 1366 x 768, less the window's title bar: the list with its
  // partner's details, the search panel opened too, and every button shown
  // stay on the screen, in the address book and in the picker alike.
  constexpr int kScreenWidth = 1366, kScreenHeight = 768, kTitleBar = 30;
  s.values().set("QXENDO", true);  // shows "Další hledání" and "Vše" as well
  for (bool picker : {false, true}) {
    SCOPED_TRACE(picker);
    run(db::Value(picker), [&](crm1& l) {
      for (bool panel : {false, true}) {
        SCOPED_TRACE(panel);
        if (panel) {
          l.buttonNamed("cmdDalsiHledani")->click();
          ASSERT_TRUE(l.searchPanel()->isVisible());
        }
        // Offscreen, the new sizes settle only once the layout is activated and the pending events
        // have run; measuring earlier could give the sizes from before the panel opened.
        l.layout()->activate();
        QApplication::processEvents();
        EXPECT_LE(l.width(), kScreenWidth);
        // 768 less 30 for the title bar leaves 738 pixels of height.
        EXPECT_LE(l.height(), kScreenHeight - kTitleBar);
        int shown = 0;
        for (QPushButton* b : l.findChildren<QPushButton*>()) {
          if (!b->isVisible()) continue;
          ++shown;
          // A button may sit in a nested panel, so its corner is mapped to the list's coordinates
          // before the comparison.
          const QRect at(b->mapTo(&l, QPoint(0, 0)), b->size());
          EXPECT_TRUE(l.rect().contains(at)) << b->objectName().toStdString();
        }
        // A lower bound on the buttons seen; without it the loop would also pass if none were
        // visible.
        EXPECT_GE(shown, picker ? 6 : 10);
        // The grid must not pay for the fit: it keeps more than five rows of height even with the
        // panel open.
        EXPECT_GT(l.grid()->height(), 5 * l.grid()->verticalHeader()->defaultSectionSize());
        EXPECT_TRUE(l.detail("txtFirma")->isVisible());
      }
      l.buttonNamed("cmdPanelOk")->click();
    });
  }
  // No screen was opened that the test had not scripted.
  EXPECT_TRUE(host.unscripted.empty());
}

}  // namespace
