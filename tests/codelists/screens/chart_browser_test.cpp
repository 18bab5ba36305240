// The chart browser u2rozvrh: its panel, its kinds and refusals, its
// delete, the rights it asks for, and the account picker that hands the
// caller the chart row current when it closes.

#include "codelists/screens/chart_browser.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "chart_screens.h"
#include "codelists/chart_rules.h"
#include "codelists/chart_use.h"
#include "runtime/screens/report_render.h"
#include "runtime/screens/table_actions.h"
#include "runtime/screens/tiskset.h"

using namespace obr;
using namespace obr::codelists;
using namespace obr::codelists::ui;

namespace {

class ChartBrowser : public test::ChartScreens {
 protected:
  // Each entry is an account and its kind. The tests count on these four accounts and on 501.00
  // being the last.
  ChartBrowser() { firm.chart({"211.00:A", "311.10:A", "311.20:A", "501.00:N"}); }
};

TEST_F(ChartBrowser, CaptionControlsAndTheBrowsingStateAtOpening) {
  s.values().set("qvistru", true);
  u2rozvrh b(s, host);
  b.start();
  EXPECT_EQ(b.windowTitle(), "Prohlížení rozvrhu  -  Pokusná firma s.r.o.2024");
  EXPECT_FALSE(b.editing());
  EXPECT_TRUE(b.accountField()->isHidden());
  EXPECT_TRUE(b.savePair()->isHidden());
  EXPECT_EQ(test::ChartScreens::shown(b.list(), 0), (std::vector<std::string>{"211.00", "311.10", "311.20", "501.00"}));
  // Elements are looked up by the name of the form and the control. The search covers hidden
  // children as well, so the panel's fields are found although the form is only browsing.
  for (const char* element : {"U2ROZVRH.Grid1", "U2ROZVRH.Buttonappend1", "U2ROZVRH.Buttonedit1", "U2ROZVRH.Buttonzrus1",
                              "U2ROZVRH.Button1", "U2ROZVRH.Command1", "U2ROZVRH.Buttonkonec1", "U2ROZVRH.UCET1",
                              "U2ROZVRH.NAZEV1", "U2ROZVRH.DRUH1", "U2ROZVRH.ZUSTATEK1", "U2ROZVRH.Dotazsave1"}) {
    bool found = false;
    for (QWidget* w : b.findChildren<QWidget*>()) found = found || obr::ui::elementName(w, &b) == element;
    EXPECT_TRUE(found) << element;
  }
  EXPECT_EQ(b.kindField()->toolTip(), "Musí být  N/V  A/P");
}

// The kind field writes three columns as it is typed. The digits 1 and 2 stand for V and N and set
// the statement to V, whereas the letter n sets it to D. A wrong kind stays as typed, leaves the
// other two columns empty and is refused at saving.
TEST_F(ChartBrowser, TypedKindsStoreKindStatementAndSideOrAreRefused) {
  struct Case {
    const char* typed;
    const char* druh;      // stored while the panel is open
    const char* vyslrozv;
    const char* stranazu;
    bool saved;
  };
  const Case cases[] = {
      {"2", "N", "V", "M", true}, {"1", "V", "V", "D", true}, {"n", "N", "D", "M", true},
      {"p", "P", "R", "D", true}, {"X", "X", "", "", false},  {"", "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    u2rozvrh b(s, host);
    b.start();
    b.add();
    ASSERT_TRUE(b.editing());
    EXPECT_FALSE(b.accountField()->isHidden());
    type(b.accountField(), "604.100");
    type(b.nameField(), "Tržby za zboží");
    type(b.kindField(), c.typed);
    db::Table& t = firm.table("rozvrh");
    EXPECT_EQ(text::trim(t.text("druh")), c.druh);
    EXPECT_EQ(text::trim(t.text("vyslrozv")), c.vyslrozv);
    EXPECT_EQ(text::trim(t.text("stranazu")), c.stranazu);
    // The message has to be expected before save(), which shows it.
    if (!c.saved) expectMessage(kWrongKind);
    EXPECT_EQ(b.save(), c.saved);
    EXPECT_EQ(b.editing(), !c.saved);  // a refused save keeps the panel and what was typed
    if (c.saved) {
      EXPECT_EQ(firm.storedAccounts(), (std::vector<std::string>{"211.00", "311.10", "311.20", "501.00", "604.100"}));
      // The saved account is deleted again, so that the next case starts from the same four
      // accounts and can add 604.100 anew.
      ASSERT_TRUE(firm.at("604.100"));
      firm.table("rozvrh").deleteRow();
      ASSERT_TRUE(firm.table("rozvrh").commit().ok);
    } else {
      EXPECT_EQ(text::trim(t.text("ucet")), "604.100");
      b.cancel();
      // storedAccounts() shows that nothing was stored, and the column read through the open table
      // shows that no pending row is left there either.
      EXPECT_EQ(firm.storedAccounts(), (std::vector<std::string>{"211.00", "311.10", "311.20", "501.00"}));
      EXPECT_EQ(firm.column("rozvrh", "ucet"), (std::vector<std::string>{"211.00", "311.10", "311.20", "501.00"}));
    }
  }
}

TEST_F(ChartBrowser, CancelDropsTheNewRowOrRestoresTheCorrectedOne) {
  u2rozvrh b(s, host);
  b.start();
  ASSERT_TRUE(test::ChartScreens::choose(b.list(), "311.20"));
  b.correct();
  type(b.accountField(), "311.25");
  type(b.balanceField(), "1500,50");
  // Typing goes straight into the pending row, with the decimal comma understood: 1500,50 is
  // 1500.50. Cancelling therefore has to take back changes already made in the table.
  EXPECT_EQ(firm.table("rozvrh").number("zustatek"), Decimal::fromUnits(150050, 2));
  b.cancel();
  EXPECT_FALSE(b.editing());
  EXPECT_EQ(text::trim(firm.table("rozvrh").text("ucet")), "311.20");
  EXPECT_EQ(firm.table("rozvrh").number("zustatek"), Decimal(0));
  EXPECT_FALSE(firm.table("rozvrh").hasChanges());

  // A new row has no earlier state to return to, so cancelling removes it altogether.
  b.add();
  type(b.accountField(), "999.99");
  b.cancel();
  EXPECT_FALSE(firm.table("rozvrh").hasChanges());
  EXPECT_EQ(firm.column("rozvrh", "ucet"), (std::vector<std::string>{"211.00", "311.10", "311.20", "501.00"}));
}

TEST_F(ChartBrowser, DeleteRefusesAnAccountTheJournalUsesAndAsksForAnyOther) {
  firm.journal({{"311.10", "602.00"}});
  u2rozvrh b(s, host);
  b.start();

  // For an account used in the journal the refusal comes at once; no question is expected here,
  // just the message.
  ASSERT_TRUE(test::ChartScreens::choose(b.list(), "311.10"));
  expectMessage(accountInUseMessage("311.10"));
  EXPECT_FALSE(b.remove());

  ASSERT_TRUE(test::ChartScreens::choose(b.list(), "311.20"));
  // No and Cancel both keep the account. The question is asked again at each attempt, so each one
  // needs its own expectation.
  expectQuestion("Opravdu zrušit účet:311.20 ?", kNo);
  EXPECT_FALSE(b.remove());
  expectQuestion("Opravdu zrušit účet:311.20 ?", kCancel);
  EXPECT_FALSE(b.remove());
  expectQuestion("Opravdu zrušit účet:311.20 ?", kYes);
  EXPECT_TRUE(b.remove());
  EXPECT_EQ(firm.storedAccounts(), (std::vector<std::string>{"211.00", "311.10", "501.00"}));
  EXPECT_EQ(text::trim(firm.table("rozvrh").text("ucet")), "501.00");  // the next account
  EXPECT_EQ(test::ChartScreens::shown(b.list(), 0), (std::vector<std::string>{"211.00", "311.10", "501.00"}));
}

// Right 2 allows adding and saving, right 3 also correcting, deleting and typing balances; 0 and 1
// allow none of these. Printing stays enabled throughout.
TEST_F(ChartBrowser, ChangesNeedTheirRight) {
  struct Case {
    int right;
    bool append, edit, remove, balances, save;
  };
  const Case cases[] = {
      {0, false, false, false, false, false},
      {1, false, false, false, false, false},
      {2, true, false, false, false, true},
      {3, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.right);
    // The right is set before the form is built, because the state of the buttons is checked
    // straight after start().
    s.values().set("QPRU2", c.right);
    u2rozvrh b(s, host);
    b.start();
    EXPECT_EQ(b.appendButton()->isEnabled(), c.append);
    EXPECT_EQ(b.editButton()->isEnabled(), c.edit);
    EXPECT_EQ(b.deleteButton()->isEnabled(), c.remove);
    EXPECT_EQ(b.balancesButton()->isEnabled(), c.balances);
    EXPECT_EQ(b.savePair()->ulozit()->isEnabled(), c.save);
    EXPECT_TRUE(b.printButton()->isEnabled());
    // Nor do the actions themselves change anything without the right:
    // no panel, no question, no row.
    if (!c.edit) {
      ASSERT_TRUE(test::ChartScreens::choose(b.list(), "311.20"));
      b.correct();
      EXPECT_FALSE(b.editing());
      EXPECT_FALSE(b.remove());
      // A click on a disabled button does nothing in Qt, so the balance column has to stay
      // read-only.
      b.balancesButton()->click();
      EXPECT_FALSE(b.list()->tableModel().flags(b.list()->tableModel().index(0, 3)) & Qt::ItemIsEditable);
    }
    if (!c.append) {
      b.add();
      EXPECT_FALSE(b.editing());
      EXPECT_FALSE(firm.table("rozvrh").hasChanges());
    }
    if (c.append && !c.edit) {
      // The entry right adds an account, and writes into no stored row even
      // when the list is moved while the panel is open.
      b.add();
      type(b.accountField(), "321.00");
      type(b.kindField(), "P");
      // The list now stands on a stored account while the panel still belongs to the new one.
      // Typing must not reach 311.20, and save() is refused until the list is back on 321.00.
      ASSERT_TRUE(test::ChartScreens::choose(b.list(), "311.20"));
      type(b.nameField(), "Přepsaný název");
      EXPECT_FALSE(firm.table("rozvrh").rowChanged());
      EXPECT_FALSE(b.save());
      ASSERT_TRUE(test::ChartScreens::choose(b.list(), "321.00"));
      EXPECT_TRUE(b.save());
      EXPECT_EQ(firm.storedAccounts(), (std::vector<std::string>{"211.00", "311.10", "311.20", "321.00", "501.00"}));
      ASSERT_TRUE(firm.at("321.00"));
      s.values().set("QPRU2", 3);
      firm.table("rozvrh").deleteRow();
      ASSERT_TRUE(firm.table("rozvrh").commit().ok);
    }
    // The cases share one table, so each of them has to end with the four accounts it began with.
    EXPECT_EQ(firm.storedAccounts().size(), 4u);
  }
}

TEST_F(ChartBrowser, OpeningBalancesAreTypedIntoTheListWithTheFullRight) {
  u2rozvrh b(s, host);
  b.start();
  b.balancesButton()->click();
  obr::ui::TableModel& m = b.list()->tableModel();
  // Column 3 is the balance and column 0 the account. The button opens just the balance to typing,
  // so an account cannot be renamed in the list past the panel's checks.
  ASSERT_TRUE(m.flags(m.index(1, 3)) & Qt::ItemIsEditable);
  EXPECT_FALSE(m.flags(m.index(1, 0)) & Qt::ItemIsEditable);
  ASSERT_TRUE(m.setData(m.index(1, 3), "2500,00"));
  // Stored at once, without the panel.
  EXPECT_FALSE(b.editing());
  EXPECT_FALSE(firm.table("rozvrh").hasChanges());
  ASSERT_TRUE(firm.at("311.10"));
  // diskValue() reads what is stored and not the row buffer, so a balance still pending would fail
  // here.
  EXPECT_EQ(firm.table("rozvrh").diskValue("zustatek").number(), Decimal(2500));
}

TEST_F(ChartBrowser, PickerHandsBackTheRowCurrentWhenItClosesAndTouchesNothingOfTheCaller) {
  // The caller: a half-entered journal row, the chart under its own filter.
  db::Table& denik = firm.table("denik");
  // This pending row and the filter on the chart are the caller's state. The picker works on the
  // same open tables, so it could disturb both.
  denik.appendBlank();
  denik.set("md", "311.");
  s.data().select("denik");
  db::Table& rozvrh = firm.table("rozvrh");
  // The field is looked up once and its index captured, as the filter runs for each row tested.
  const int ucet = rozvrh.field("ucet");
  rozvrh.setFilter([ucet](const db::Row& r) { return text::trim(r.text(ucet)) != "211.00"; });
  rozvrh.goTop();

  struct Case {
    const char* move_to;  // empty: past the end of the chart
    const char* expected;
  };
  for (const Case& c : {Case{"311.20", "311.20"}, Case{"501.00", "501.00"}, Case{"", ""}}) {
    SCOPED_TRACE(c.move_to);
    // The script runs while pickAccount() has the form open, so its checks see the state during
    // the picking. It has to close the form itself through the end button.
    host.script("U2ROZVRH", [&](obr::ui::formular& f) {
      auto& b = static_cast<u2rozvrh&>(f);
      EXPECT_EQ(s.data().selected(), &rozvrh);
      EXPECT_EQ(test::ChartScreens::shown(b.list(), 0), (std::vector<std::string>{"311.10", "311.20", "501.00"}));
      if (*c.move_to) {
        ASSERT_TRUE(test::ChartScreens::choose(b.list(), c.move_to));
      } else {
        // Past the last row there is no current account, and the picker hands back an empty text.
        rozvrh.goBottom();
        rozvrh.skip(1);
      }
      b.endButton()->click();
    });
    EXPECT_EQ(pickAccount(s, host), c.expected);
    // Afterwards the journal is selected again with its one pending row, and the chart still has
    // the caller's filter: three visible rows, without 211.00.
    EXPECT_EQ(s.data().selected(), &denik);
    EXPECT_TRUE(denik.hasChanges());
    EXPECT_EQ(denik.pendingRows().size(), 1u);
    EXPECT_EQ(rozvrh.countVisible(), 3u);
    EXPECT_TRUE(text::equalNoCase(rozvrh.order(), "urzvhv"));
  }
  // No form was opened without a script, and none stayed open.
  EXPECT_TRUE(host.unscripted.empty());
  EXPECT_TRUE(host.leftOpen.empty());
}

TEST_F(ChartBrowser, AnAccountAddedInThePickerIsTheOneHandedBack) {
  host.script("U2ROZVRH", [&](obr::ui::formular& f) {
    auto& b = static_cast<u2rozvrh&>(f);
    b.appendButton()->click();
    type(b.accountField(), "321.10");
    type(b.nameField(), "Dodavatelé tuzemští");
    type(b.kindField(), "P");
    b.savePair()->ulozit()->click();
    EXPECT_FALSE(b.editing());
    b.endButton()->click();
  });
  // After saving, the new row is the current one, so closing the form hands it back without a
  // further choice in the list.
  EXPECT_EQ(pickAccount(s, host), "321.10");
  EXPECT_EQ(firm.storedAccounts(), (std::vector<std::string>{"211.00", "311.10", "311.20", "321.10", "501.00"}));
  ASSERT_TRUE(firm.at("321.10"));
  // The kind P brought the statement R and the side D with it; the script typed neither.
  EXPECT_EQ(firm.table("rozvrh").text("vyslrozv"), "R");
  EXPECT_EQ(firm.table("rozvrh").text("stranazu"), "D");
}

TEST_F(ChartBrowser, LeavingWithAnUnsavedRowAsksAboutTheChartOnly) {
  db::Table& denik = firm.table("denik");
  denik.appendBlank();
  denik.set("md", "311.");
  s.data().select("denik");
  host.script("U2ROZVRH", [&](obr::ui::formular& f) {
    auto& b = static_cast<u2rozvrh&>(f);
    b.add();
    type(b.accountField(), "999.00");
    // One question is expected although the journal has a pending row too. The answer No drops the
    // new account, while the journal row has to stay pending.
    firm.dialogs.expect(obr::ui::kSaveChangesQuestion, Icon::Question, {kYes, kNo}, kNo);
    b.endButton()->click();
  });
  EXPECT_EQ(pickAccount(s, host), "501.00");  // the new row went, the chart stands on its neighbour
  EXPECT_EQ(firm.storedAccounts().size(), 4u);
  EXPECT_TRUE(denik.hasChanges());
  EXPECT_EQ(s.data().selected(), &denik);
}

TEST_F(ChartBrowser, PrintsTheChartListingOverTheChart) {
  // An empty text means that the font was loaded; without it the test stops here instead of
  // failing on the text of the PDF.
  ASSERT_EQ(obr::ui::loadReportFont(), "");
  s.values().set("QPDFPATH", firm.dir.path().string());
  s.values().set("qfirma1", std::string("Pokusná firma s.r.o."));
  u2rozvrh b(s, host);
  b.start();
  // Another table is selected on purpose, so the print has to select the chart itself before the
  // print form opens.
  s.data().select("stredi");
  host.script("frmTiskset", [&](obr::ui::formular& f) {
    EXPECT_EQ(s.values().text("Qnazreport"), kChartReport);
    EXPECT_EQ(s.data().selected(), &firm.table("rozvrh"));
    auto& d = static_cast<obr::ui::tiskset&>(f);
    d.toPdf()->setChecked(true);
    // The name is given without an extension; the file is then read as rozvrh.pdf from the folder
    // set in QPDFPATH.
    d.pdfName()->setText(QStringLiteral("rozvrh"));
    d.printButton()->click();
  });
  b.printButton()->click();
  const std::string pdf = (firm.dir.path() / "rozvrh.pdf").string();
  const std::string text = pdfText(pdf);
  EXPECT_NE(text.find("Účtový rozvrh"), std::string::npos) << text;
  for (const char* account : {"211.00", "311.10", "311.20", "501.00"}) EXPECT_NE(text.find(account), std::string::npos);
  EXPECT_NE(text.find("ANO"), std::string::npos);  // 501.00 is a tax-relevant cost account
}

TEST_F(ChartBrowser, TheCompanionFormHasThePanelWithoutTheList) {
  u2pohyby p(s, host);
  p.start();
  EXPECT_EQ(p.objectName(), "U2POHYBY");
  // This form has no list, so the balances, which are typed into the list, are not offered. Adding
  // and saving work through the panel alone.
  EXPECT_EQ(p.list(), nullptr);
  EXPECT_EQ(p.windowTitle(), "Prohlížení rozvrhu  -  Pokusná firma s.r.o.2024");
  EXPECT_FALSE(p.balancesButton()->isEnabled());
  p.add();
  type(p.accountField(), "518.00");
  type(p.kindField(), "2");
  EXPECT_TRUE(p.save());
  ASSERT_TRUE(firm.at("518.00"));
  // The kind rules are those of the browser: 2 gives N with the statement V.
  EXPECT_EQ(firm.table("rozvrh").text("druh"), "N");
  EXPECT_EQ(firm.table("rozvrh").text("vyslrozv"), "V");
}

}  // namespace
