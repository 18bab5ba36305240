/*
 * Tests the day-by-day comparison of the invoice books with the journal and the drill-down into a
 * single day. The table kosaldo holds a row for each day of March, so a record number is also the
 * day of the month; the screens fill its columns and show their sums. A click on a difference cell
 * fills the day's journal and invoice rows, drops the pairs that agree and opens them side by
 * side. One test comes in through the launcher, the other prepares the tables itself and opens the
 * windows directly.
 */
#include "checks/screens/day_check.h"

#include <gtest/gtest.h>

#include "check_screen_fixture.h"
#include "checks/check_reports.h"
#include "checks/day_table.h"
#include "checks/screens/day_drilldown.h"
#include "checks/screens/launcher.h"
#include "data/tables.h"

namespace obr::checks::ui {
namespace {

class DayCheckScreens : public test::CheckScreens {
 protected:
  // The books and the journal agree over the month but not day by day. F1 is 100 + 21 = 121 and F2
  // is 200 + 42 = 242, together 363 on both sides; the 121 paid for F1 is in the book on the 10th
  // and in the journal on the 11th.
  DayCheckScreens() {
    firm.s.values().set("Qucobdod", day(1));
    firm.s.values().set("Qucobddo", day(31));
    // Recorded on the 4th as a base row and a VAT row; paid on the 10th, posted on the 11th.
    firm.add("odfa", {{{"vazkli", "F1"}, {"porci", 7}, {"blok", "1"}, {"zpupla", "U"}, {"datum", day(4)},
                       {"datvy", day(4)}, {"datzapl", day(10)}, {"castka23", dec("100")}, {"dandph23", dec("21")}},
                      {{"vazkli", "F2"}, {"porci", 8}, {"blok", "A"}, {"zpupla", "U"}, {"datum", day(4)},
                       {"datvy", day(4)}, {"castka23", dec("200")}, {"dandph23", dec("42")}}});
    // F1 is posted in two rows whose numbers are written "7" and "0007", against number 7 in the
    // book. The drill-down must still pair both rows with the invoice.
    firm.add("denik", {{{"vazkli", "F1"}, {"datum", day(4)}, {"md", "311.00"}, {"dal", "602"}, {"castka", dec("100")},
                        {"cisdokl", "7"}},
                       {{"vazkli", "F1"}, {"datum", day(4)}, {"md", "311.00"}, {"dal", "343.20"}, {"castka", dec("21")},
                        {"cisdokl", "0007"}},
                       {{"vazkli", "F2"}, {"datum", day(4)}, {"md", "311.00"}, {"dal", "602"}, {"castka", dec("242")},
                        {"cisdokl", "8"}},
                       {{"vazkli", "B1"}, {"datum", day(11)}, {"md", "221"}, {"dal", "311.00"}, {"castka", dec("121")}}});
  }
  // Chooses the day's cell in the grid and clicks it.
  static void clickCell(DayScreen& screen, int dayOfMonth, int column) {
    // Days and columns are given from 1 and the model counts from 0: day 4, column 4 becomes row
    // 3, column 3. This relies on the grid starting with the first of the month.
    const QModelIndex i = screen.grid()->model()->index(dayOfMonth - 1, column - 1);
    screen.grid()->setCurrentIndex(i);
    // Moving the current index does not raise clicked, so the signal is sent after it.
    emit screen.grid()->clicked(i);
  }
};

TEST_F(DayCheckScreens, ReceivablesFromTheLauncherToTheDrillDown) {
  host.script("u2vyodm1", [&](obr::ui::formular& f) { click(dynamic_cast<u2vyodm1&>(f).command("cmd311")); });
  bool drilled = false;
  host.script("u2porzp3", [&](obr::ui::formular& f) {
    auto& screen = dynamic_cast<DayScreen&>(f);
    EXPECT_EQ(screen.windowTitle().toStdString(),
              " Kontrola dat: " + std::string(10, ' ') + "Alfa stavební společnost s ruč");
    EXPECT_EQ(text::trim(firm.s.values().text("Qretez")), "1AL");
    EXPECT_EQ(text::trim(firm.s.values().text("Qucet")), "311.00;311.50");
    EXPECT_EQ(screen.grid()->model()->headerData(3, Qt::Horizontal).toString().toStdString(), "Rozíl");
    click(screen.command("cmdVse"));
    EXPECT_EQ(screen.summary("txtMd")->text().toStdString(), "363,00");
    EXPECT_EQ(screen.summary("txtVyszap")->text().toStdString(), "363,00");
    EXPECT_EQ(screen.summary("txtRozdm")->text().toStdString(), "0,00");
    EXPECT_EQ(screen.summary("txtRozdd")->text().toStdString(), "0,00");
    // Debits of 363 less the payment of 121 leave 242, the unpaid F2.
    EXPECT_EQ(screen.summary("txtSaldo")->text().toStdString(), "242,00");
    db::Table& days = firm.s.data().get("kosaldo");
    days.goBottom();
    EXPECT_EQ(days.number("rozdmdc"), Decimal());
    // The payment is posted a day late: -121 on the 10th, +121 on the 11th.
    days.go(10);
    EXPECT_EQ(days.number("rozdd"), dec("-121"));
    days.go(11);
    // The running difference is back at zero, -121 + 121, though the 11th taken alone is off.
    EXPECT_EQ(days.number("rozddc"), Decimal());

    // Columns without a drill-down open nothing.
    for (int c : {1, 5, 9, 10, 11, 12, 13, 14}) clickCell(screen, 4, c);
    host.script("u2porzp4", [&](obr::ui::formular& d) {
      auto& drill = dynamic_cast<u2porzp4&>(d);
      EXPECT_TRUE(firm.s.values().logical("Qvyhko"));
      // F1 as a base and a VAT row is paired off; F2's one full-amount row stays with it.
      EXPECT_EQ(column(drill.journalGrid()->table(), "vazkli"), (std::vector<std::string>{"F2"}));
      EXPECT_EQ(column(drill.invoiceGrid()->table(), "vazkli"), (std::vector<std::string>{"F2"}));
      EXPECT_EQ(drill.invoiceGrid()->model()->headerData(3, Qt::Horizontal).toString().toStdString(), "Celkem");
      // Striking removes what balances as a sum: the journal's 242 against F2's 200 + 42. Both
      // grids end up empty.
      click(drill.strikeButton());
      EXPECT_EQ(drill.invoiceGrid()->model()->rowCount(), 0);
      EXPECT_EQ(drill.journalGrid()->model()->rowCount(), 0);
      drilled = true;
      click(drill.endButton());
    });
    clickCell(screen, 4, 4);
    // The drill-down's tables are temporary and must be gone once its window has closed, or the
    // next cell would meet them still open.
    EXPECT_FALSE(firm.s.data().isOpen(kDayJournal));
    host.script("frmTiskset", [&](obr::ui::formular& d) {
      EXPECT_EQ(firm.s.values().text("Qnazreport"), kReceivableDaysReport);
      d.release();
    });
    click(screen.printButton());
    click(screen.endButton());
  });
  EXPECT_EQ(open_u2vyodm1(firm.s, host, {}), QDialog::Accepted);
  EXPECT_TRUE(drilled);
  // The single u2porzp4 also proves that the eight cells clicked before it opened nothing.
  EXPECT_EQ(host.opened, (std::vector<QString>{"u2vyodm1", "u2porzp3", "u2porzp4", "frmTiskset"}));
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_TRUE(host.unscripted.empty());
}

TEST_F(DayCheckScreens, PayablesButtonsAndTheSecondDrillDown) {
  const data::TableSpec& layout = *data::Catalogue::instance().find("KOSALDO");
  // No launcher runs in this test, so it creates the day table itself, with a row for each day
  // from 1 to 31 March, before the screen opens.
  refillDayTable(firm.s.data().open(data::tableFile(layout, firm.dir.path()), "kosaldo", {.exclusive = true}),
                 day(1), day(31));
  // D1 is recorded on the 6th and paid on the 12th, with journal rows of 50 on the same days, so
  // there is no difference to find.
  firm.add("dofa", {{{"vazkli", "D1"}, {"porci", 3}, {"blok", "1"}, {"zpupla", "U"}, {"datum", day(6)},
                     {"datvy", day(6)}, {"datzapl", day(12)}, {"castka23", dec("50")}}});
  firm.add("denik", {{{"vazkli", "D1"}, {"datum", day(6)}, {"md", "501"}, {"dal", "321.00"}, {"castka", dec("50")},
                      {"cisdokl", "3"}},
                     {{"vazkli", "D1"}, {"datum", day(12)}, {"md", "321.00"}, {"dal", "221"}, {"castka", dec("50")}}});
  host.script("u2porzp5", [&](obr::ui::formular& f) {
    auto& screen = dynamic_cast<DayScreen&>(f);
    EXPECT_EQ(text::trim(firm.s.values().text("Qretez")), "1L");
    EXPECT_EQ(text::trim(firm.s.values().text("Qucet")), "321.00;321.50");
    db::Table& days = firm.s.data().get("kosaldo");
    // "Pohledávky  321 DAL Zápis" fills the credit totals as the full run does.
    click(screen.command("cmdDal"));
    // The fill has walked through the days; the table must be put back on the 6th before its
    // column is read.
    days.go(6);
    EXPECT_EQ(days.number("dal"), dec("50"));
    click(screen.command("cmdFaZapis"));
    days.go(6);
    EXPECT_EQ(days.number("zappri"), dec("50"));
    // A single fill leaves the differences until "Přepočet".
    EXPECT_EQ(days.number("rozdd"), Decimal());
    click(screen.command("cmdPrepocet"));
    days.go(6);
    EXPECT_EQ(days.number("rozdd"), Decimal());
    EXPECT_EQ(screen.summary("txtDal")->text().toStdString(), "50,00");
    click(screen.endButton());
  });
  EXPECT_EQ(open_u2porzp5(firm.s, host), QDialog::Rejected);

  // The second drill-down strikes the same pairs without showing a total.
  db::Table& days = firm.s.data().get("kosaldo");
  days.go(6);
  // In the first test the launcher and the day screen set the account and Qretez and filled the
  // drill-down. Here the window is opened directly, so the test does those steps in the same
  // order.
  firm.s.values().set("Qucet", "321.00");
  firm.s.values().set("Qretez", "1");
  ASSERT_TRUE(fillDrillDown(firm.s, DayCheck::Payables, day(6), 6));
  host.script("u2porzp6", [&](obr::ui::formular& d) {
    // u2porzp6 is the same class under another name; its fourth heading tells the two apart.
    auto& drill = dynamic_cast<u2porzp4&>(d);
    EXPECT_EQ(drill.invoiceGrid()->model()->headerData(3, Qt::Horizontal).toString().toStdString(), "Castka");
    // "Datum" of the journal row lists the received book's rows of its key.
    host.script("frmVazkli", [&](obr::ui::formular& w) {
      EXPECT_EQ(column(dynamic_cast<BookRowsWindow&>(w).grid()->table(), "vazkli"), (std::vector<std::string>{"D1"}));
      w.release();
    });
    // Row 0, column 0 is the date of D1's journal row. The window it opens limits the received
    // book to the key D1, and that limit must not outlast it.
    const QModelIndex date = drill.journalGrid()->model()->index(0, 0);
    drill.journalGrid()->setCurrentIndex(date);
    emit drill.journalGrid()->clicked(date);
    EXPECT_EQ(firm.s.values().text("Qvazkli"), "D1");
    EXPECT_FALSE(firm.s.data().get("dofa").filter());  // the limit dropped
    click(drill.strikeButton());
    EXPECT_EQ(drill.invoiceGrid()->model()->rowCount(), 0);
    click(drill.endButton());
  });
  EXPECT_EQ(open_u2porzp6(firm.s, host, "dofa"), QDialog::Rejected);
  // Called only after the window has closed, since its grids show the tables being dropped.
  closeDrillDown(firm.s);
  EXPECT_EQ(host.waiting(), 0u);
}

}  // namespace
}  // namespace obr::checks::ui
