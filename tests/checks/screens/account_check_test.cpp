/*
 * Drives the account check's windows with scripted dialogs over a small March 2024 firm and
 * compares the totals, the findings and the rows picked for print. A script has to be queued
 * before the call that opens its screen, so the body of a test sits in the lambda for the main
 * window and the open_ call below it sets it going. Inside, conditions() queues the period dialog,
 * a run button starts the comparison, and results are read from the screen's figures, from u2txtch
 * and from the shared values.
 */
#include "checks/screens/account_check.h"

#include <gtest/gtest.h>

#include "check_screen_fixture.h"
#include "checks/check_reports.h"
#include "checks/customers.h"

namespace obr::checks::ui {
namespace {

class AccountCheck : public test::CheckScreens {
 protected:
  AccountCheck() {
    firm.add("rozvrh", {{{"ucet", "311.00"}, {"druh", "A"}}, {{"ucet", "321.00"}, {"druh", "P"}}});
    firm.add("bloky", {{{"blok", "1"}, {"nazblok", "Tuzemsko"}}, {{"blok", "P"}, {"nazblok", "Pobočka"}}});
    // Two unpaid issued invoices: one overpaid in the journal (negative difference), one not posted.
    firm.add("odfa", {{{"vazkli", "V1"}, {"datum", day(5)}, {"datvy", day(5)}, {"castka23", dec("1000.00")},
                       {"zpupla", "U"}, {"porci", 1}, {"blok", "1"}},
                      {{"vazkli", "V2"}, {"datum", day(6)}, {"datvy", day(6)}, {"castka23", dec("500.00")},
                       {"zpupla", "U"}, {"porci", 2}, {"blok", "P"}}});
    // On 311.00 V1 has 1000.00 debit against 1200.00 credit, a balance of -200.00. V2 has no
    // journal row, so nothing stands against its 500.00.
    firm.add("denik", {{{"vazkli", "V1"}, {"datum", day(5)}, {"castka", dec("1000.00")}, {"md", "311.00"},
                        {"dal", "602"}},
                       {{"vazkli", "V1"}, {"datum", day(7)}, {"castka", dec("1200.00")}, {"md", "221"},
                        {"dal", "311.00"}}});
  }

  // The reference cast throws std::bad_cast if another kind of window opens under the name. One
  // class serves u2porzp, u2porzp1 and u2porzp2.
  u2porzp& screenOf(obr::ui::formular& f) { return dynamic_cast<u2porzp&>(f); }
};

TEST_F(AccountCheck, UnpaidPrintLeavesOutNegativeFindings) {
  // Expectations inside a lambda that is not run would pass unnoticed; the flag proves that the
  // print dialog's script was reached.
  bool printed = false;
  host.script("u2porzp2", [&](obr::ui::formular& f) {
    u2porzp& screen = screenOf(f);
    EXPECT_EQ(screen.windowTitle().toStdString(),
              " Kontrola dat: " + std::string(10, ' ') + "Alfa stavební společnost s ruč");
    EXPECT_FALSE(screen.runButton(Ledger::Advances)->isVisibleTo(&screen));
    EXPECT_FALSE(screen.leftOutField()->isVisibleTo(&screen));
    EXPECT_EQ(firm.s.values().text("Qretez"), std::string(30, ' '));
    // Queued before the click, because the run opens the conditions dialog from within it.
    conditions(Date(), day(31));
    click(screen.runButton(Ledger::Receivables));
    EXPECT_EQ(firm.s.values().text("Qucet"), "311.00");
    EXPECT_EQ(screen.figure("txtDoklady")->text().toStdString(), "1 500,00");
    EXPECT_EQ(screen.figure("txtKonec")->text().toStdString(), "-200,00");
    // The recorded 1500.00 less the journal's -200.00 gives 1700.00: a negative balance widens the
    // difference.
    EXPECT_EQ(screen.figure("txtRozdil")->text().toStdString(), "1 700,00");
    db::Table& t = firm.s.data().get("u2txtch");
    EXPECT_EQ(column(t, "dnvazkli"), (std::vector<std::string>{"V1", "V2"}));
    // column() has walked the table past its last row, so it must return to V1 before a field is
    // read.
    t.goTop();
    EXPECT_EQ(t.number("dncastka"), dec("-200.00"));
    host.script("frmTiskset", [&](obr::ui::formular& d) {
      EXPECT_EQ(firm.s.values().text("qnazreport"), kFindingsReport);
      EXPECT_EQ(column(t, "dnvazkli"), (std::vector<std::string>{"V2"}));
      printed = true;
      d.release();
    });
    click(screen.printButton());
    EXPECT_EQ(screen.grid()->model()->rowCount(), 2);  // the grid keeps them
    click(screen.endButton());
  });
  open_u2porzp2(firm.s, host);
  EXPECT_TRUE(printed);
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(AccountCheck, CustomersSeeTheirOwnControls) {
  firm.s.values().set("qmain", kIvb);
  host.script("u2porzp2", [&](obr::ui::formular& f) {
    EXPECT_TRUE(screenOf(f).runButton(Ledger::Advances)->isVisibleTo(&f));
    EXPECT_EQ(screenOf(f).runButton(Ledger::Advances)->text().toStdString(), "&Zálohy nereal. 324");
    f.release();
  });
  open_u2porzp2(firm.s, host);
  host.script("u2porzp1", [&](obr::ui::formular& f) {
    // This variant has no advances button at all, while u2porzp2 has one and hides it unless the
    // customer uses it.
    EXPECT_EQ(screenOf(f).runButton(Ledger::Advances), nullptr);
    EXPECT_FALSE(screenOf(f).leftOutField()->isVisibleTo(&f));
    f.release();
  });
  open_u2porzp1(firm.s, host);
  // lomdar: "Bez bloku:" leaves blocks out of the total and the engine's selection.
  firm.s.values().set("qmain", kLomdar);
  host.script("u2porzp", [&](obr::ui::formular& f) {
    u2porzp& screen = screenOf(f);
    ASSERT_TRUE(screen.leftOutField()->isVisibleTo(&screen));
    // V2 lies in block P, one of the two typed letters, so the total falls from 1500.00 to V1's
    // 1000.00.
    type(screen.leftOutField(), "PA");
    conditions(day(1), day(31));
    click(screen.runButton(Ledger::Receivables));
    EXPECT_EQ(screen.figure("txtDoklady")->text().toStdString(), "1 000,00");
    EXPECT_TRUE(firm.s.data().get("u2txtch").countVisible() == 0);  // V1 posted as recorded
    click(screen.endButton());
  });
  open_u2porzp(firm.s, host);
  EXPECT_EQ(host.waiting(), 0u);
}

TEST_F(AccountCheck, TheBlockListAndWhatKonecLeaves) {
  host.script("u2porzp", [&](obr::ui::formular& f) {
    u2porzp& screen = screenOf(f);
    EXPECT_FALSE(screen.blockList()->isVisibleTo(&screen));
    screen.blockCheck()->setChecked(true);
    EXPECT_TRUE(screen.blockList()->isVisibleTo(&screen));
    // Ticked without a row chosen: every block.
    conditions(day(1), day(31));
    click(screen.runButton(Ledger::Receivables));
    EXPECT_EQ(screen.figure("txtDoklady")->text().toStdString(), "1 500,00");
    ASSERT_TRUE(screen.blockList()->setValue("1"));
    // Setting the value from code does not raise activated, and Qblok is expected to follow the
    // user's choice.
    emit screen.blockList()->activated(screen.blockList()->currentIndex());  // as the user chooses it
    EXPECT_EQ(std::string(text::trim(firm.s.values().text("Qblok"))), "1");
    conditions(day(1), day(31));
    click(screen.runButton(Ledger::Receivables));
    EXPECT_EQ(screen.figure("txtDoklady")->text().toStdString(), "1 000,00");
    EXPECT_TRUE(screen.blockCheck()->isChecked());
    click(screen.endButton());
  });
  open_u2porzp(firm.s, host);
  EXPECT_EQ(std::string(text::trim(firm.s.values().text("Qblok"))), "");  // the recorded variant empties it
  host.script("u2porzp1", [&](obr::ui::formular& f) {
    // Set while the window is open, so that the value read after closing shows what the end button
    // does to it.
    firm.s.values().set("Qblok", "P");
    click(screenOf(f).endButton());
  });
  open_u2porzp1(firm.s, host);
  EXPECT_EQ(firm.s.values().text("Qblok"), "P");  // the paid variant leaves it
}

}  // namespace
}  // namespace obr::checks::ui
