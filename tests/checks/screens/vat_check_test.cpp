/*
 * Tests the screen u2pordph, which compares the VAT posted on an account with the VAT of the
 * documents in a period. An input run takes 343.10 and the received documents, an output run
 * 343.20 and the issued ones. Each run asks for its conditions in a dialog, fills in the totals
 * and lists the postings and documents that found no partner. The dialog therefore has to be
 * scripted before every click on a run button.
 */
#include "checks/screens/vat_check.h"

#include <gtest/gtest.h>

#include "check_screen_fixture.h"
#include "checks/check_reports.h"

namespace obr::checks::ui {
namespace {

class VatCheck : public test::CheckScreens {
 protected:
  VatCheck() {
    // Only 343.10 has an opening balance, so the closing figure of the input run is more than its
    // turnover.
    firm.add("rozvrh", {{{"ucet", "343.10"}, {"druh", "A"}, {"zustatek", dec("100.00")}},
                        {{"ucet", "343.20"}, {"druh", "P"}}});
    // Posted a day late, a posting of kind PP and one of kind DH without documents.
    firm.add("denik", {{{"vazkli", "K1"}, {"datum", day(11)}, {"castka", dec("2100.00")}, {"md", "343.10"},
                        {"dal", "321"}, {"druhdok", "FD"}},
                       {{"vazkli", "P1"}, {"datum", day(12)}, {"castka", dec("50.00")}, {"md", "343.10"},
                        {"dal", "211"}, {"druhdok", "PP"}},
                       {{"vazkli", "D1"}, {"datum", day(13)}, {"castka", dec("30.00")}, {"md", "343.10"},
                        {"dal", "211"}, {"druhdok", "DH"}},
                       {{"vazkli", "V1"}, {"datum", day(14)}, {"castka", dec("210.00")}, {"md", "311"},
                        {"dal", "343.20"}, {"druhdok", "FO"}}});
    // K1 agrees with its posting in the amount, 2100.00, but is dated the 10th and not the 11th.
    // H1 has no posting at all.
    firm.add("dofa", {{{"vazkli", "K1"}, {"datum", day(10)}, {"datvy", day(10)}, {"castka23", dec("10000.00")},
                       {"dandph23", dec("2100.00")}, {"zpupla", "U"}, {"porci", 1}},
                      {{"vazkli", "H1"}, {"datum", day(15)}, {"datvy", day(15)}, {"castka23", dec("100.00")},
                       {"dandph23", dec("21.00")}, {"zpupla", "H"}, {"porci", 2}}});
    // V1 matches its posting in both day and amount, so the output run has nothing to list.
    firm.add("odfa", {{{"vazkli", "V1"}, {"datum", day(14)}, {"datvy", day(14)}, {"castka23", dec("1000.00")},
                       {"dandph23", dec("210.00")}, {"zpupla", "U"}, {"porci", 1}}});
  }
};

TEST_F(VatCheck, InputRunListsAndOmitsKinds) {
  bool printed = false;
  host.script("u2pordph", [&](obr::ui::formular& f) {
    auto& screen = dynamic_cast<u2pordph&>(f);
    EXPECT_EQ(screen.windowTitle().toStdString(), "Kontrola dat - porovnání DPH");
    EXPECT_EQ(screen.grid()->model()->rowCount(), 0);  // nothing before the first run
    // Typed before the run, because the kinds are read when it starts.
    type(screen.omittedKinds(), "PP");
    conditions(day(1), day(31));
    click(screen.inputButton());
    EXPECT_EQ(firm.s.values().text("Qucet"), "343.10");
    EXPECT_EQ(screen.figure("txtPocatek")->text().toStdString(), "100,00");
    // 2100.00 + 50.00 + 30.00: the omitted PP posting is hidden in the list but still counts in
    // the total.
    EXPECT_EQ(screen.figure("txtMd")->text().toStdString(), "2 180,00");
    // The VAT of K1 and H1, 2100.00 + 21.00.
    EXPECT_EQ(screen.figure("txtDoklady")->text().toStdString(), "2 121,00");
    EXPECT_EQ(screen.figure("txtRozdil")->text().toStdString(), "-59,00");  // the documents' VAT less "Má dáti:"
    // The opening 100.00 plus the 2180.00 posted.
    EXPECT_EQ(firm.s.values().number("qstav"), dec("2280.00"));
    db::Table& t = firm.s.data().get("u2txtch");
    EXPECT_EQ(firm.s.data().selected(), &t);
    // The PP posting is hidden; the DH one and the documents stay.
    EXPECT_EQ(column(t, "dndruhdok"), (std::vector<std::string>{"FD", "DH", "FD", "HP"}));
    EXPECT_EQ(screen.grid()->model()->rowCount(), 4);
    // A change of the kinds waits for the next run.
    type(screen.omittedKinds(), "FDHP");
    EXPECT_EQ(t.countVisible(), 4u);
    conditions(day(1), day(31));
    click(screen.inputButton());
    // A kind is hidden if its two letters stand next to each other anywhere in the text. "FDHP"
    // thus covers FD, HP and also DH, in its middle, which leaves PP alone.
    EXPECT_EQ(column(t, "dndruhdok"), (std::vector<std::string>{"PP"}));
    host.script("frmTiskset", [&](obr::ui::formular& d) {
      EXPECT_EQ(firm.s.values().text("qnazreport"), checks::kFindingsReport);
      EXPECT_EQ(firm.s.data().selected(), &t);
      // The print gets the rows as filtered on the screen.
      EXPECT_EQ(t.countVisible(), 1u);
      printed = true;
      d.release();
    });
    click(screen.printButton());
    // An output run after it starts from nothing of the input run's.
    conditions(day(1), day(31));
    type(screen.omittedKinds(), "");
    click(screen.outputButton());
    EXPECT_EQ(firm.s.values().text("Qucet"), "343.20");
    // The posting and the document of V1 pair off, and none of the input run's rows are left in
    // view.
    EXPECT_EQ(t.countVisible(), 0u);
    // 210.00 of the document less 210.00 posted.
    EXPECT_EQ(screen.figure("txtRozdil")->text().toStdString(), "0,00");
    click(screen.endButton());
  });
  EXPECT_EQ(open_u2pordph(firm.s, host), QDialog::Rejected);
  EXPECT_TRUE(printed);
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(host.unscripted.empty());
}

TEST_F(VatCheck, AnAccountOutsideTheChartShowsNoBalance) {
  host.script("u2pordph", [&](obr::ui::formular& f) {
    auto& screen = dynamic_cast<u2pordph&>(f);
    // Scripted here in full because this test replaces the account as well as the days; the screen
    // takes over the account that the dialog leaves.
    host.script("u2ucdau", [&](obr::ui::formular& d) {
      firm.s.values().set("Qucet", "343.99");
      firm.s.values().set("datod", day(1));
      firm.s.values().set("datdo", day(31));
      d.release();
    });
    click(screen.inputButton());
    EXPECT_EQ(screen.figure("txtUcet")->text().toStdString(), "343.99");
    // 343.99 is not in the chart seeded above, so the balances show zero and the run still
    // completes.
    EXPECT_EQ(screen.figure("txtPocatek")->text().toStdString(), "0,00");
    EXPECT_EQ(screen.figure("txtKonec")->text().toStdString(), "0,00");
    click(screen.endButton());
  });
  open_u2pordph(firm.s, host);
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace
}  // namespace obr::checks::ui
