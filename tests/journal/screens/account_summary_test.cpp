// The account state "u2sumuc": the three accounts of the bank account being
// paired with their chart names and balances, and the open invoice totals.

#include "journal/screens/account_summary.h"

#include <gtest/gtest.h>

#include "data/catalogue.h"
#include "runtime/text.h"
#include "support/firm_folder.h"

using namespace obr;
using namespace obr::journal::ui;

namespace {

// Holds a firm folder whose chart has three accounts, and the scripted host the screen runs in.
// The test adds the bank account row and the totals itself, since these change from case to case.
class AccountSummary : public ::testing::Test {
 protected:
  AccountSummary() {
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    firm.s.values().set("QPRU2", 3);
    firm.s.values().set("qpuloha", std::string("U2"));
    firm.s.values().set("qmutace", std::string("C"));
    firm.s.values().set("Qfirma", std::string("Pokusná firma s.r.o."));
    firm.s.values().set("Qqrok", std::string("2024"));
    // The values suit the cases: the first name is longer than the 20 characters the screen shows,
    // and two accounts begin with 311, so the bare "311" has to settle on the first of them,
    // 311.10.
    firm.add("rozvrh", {{{"ucet", "221.10"}, {"nazev", "Běžný účet u Komerční banky"}, {"pzustatek", Decimal::parse("1234567.8").value()}},
                        {{"ucet", "311.10"}, {"nazev", "Odběratelé tuzemsko"}, {"pzustatek", Decimal::parse("-50").value()}},
                        {{"ucet", "311.20"}, {"nazev", "Odběratelé EU"}, {"pzustatek", Decimal::parse("7").value()}}});
    // With the chart in this order 221.10 is its first row, which the test relies on when it goes
    // to the top to change a balance.
    firm.table("rozvrh").setOrder("urzvhv");
  }

  test::FirmFolder firm;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(AccountSummary, ShowsTheAccountsOfThePairedBankAccountAndTheOpenTotals) {
  struct Case {
    const char* uvpmadat;
    const char* uvpdal;
    const char* uvpbanka;
    std::vector<std::string> names;
    std::vector<std::string> balances;
  };
  const Case cases[] = {
      // An account the chart holds, one that stands for its analytic accounts, one the chart lacks.
      {"221.10", "311", "999.00", {"Běžný účet u Komerčn", "Odběratelé tuzemsko", ""}, {"1 234 567,80", "-50,00", "0,00"}},
      // A blank account matches nothing, not the chart's first row.
      {"", "311.20", "  ", {"", "Odběratelé EU", ""}, {"0,00", "7,00", "0,00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uvpmadat);
    firm.add("bucty", {{{"uvpmadat", c.uvpmadat}, {"uvpdal", c.uvpdal}, {"uvpbanka", c.uvpbanka}}});
    // Every case adds another bank account row, so the table has to be moved to the newest one
    // before the screen starts and reads it.
    firm.table("bucty").goBottom();
    firm.s.values().set("Qpohl", Decimal::parse("15000.5").value());
    firm.s.values().set("Qzava", Decimal::parse("-3").value());
    u2sumuc screen(firm.s, host);
    screen.start();
    // The firm's name and the year follow each other without a blank, as the session values hold
    // none between them.
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("STAV ÚČTU - Pokusná firma s.r.o.2024"));
    bool heading = false;
    // The heading may be any of the screen's texts, so all of them are searched and one match is
    // enough.
    for (obr::ui::text* t : screen.findChildren<obr::ui::text*>()) heading |= t->caption() == kSummaryHeading;
    EXPECT_TRUE(heading);
    const char* accounts[] = {c.uvpmadat, c.uvpdal, c.uvpbanka};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      // Both sides are trimmed, so an account of two blanks and an empty one count as the same
      // blank label.
      EXPECT_EQ(screen.accountLabel(i)->caption().trimmed().toStdString(), text::trim(accounts[i]));
      EXPECT_EQ(screen.nameLabel(i)->caption().toStdString(), c.names[static_cast<std::size_t>(i)]);
      EXPECT_EQ(screen.balanceLabel(i)->caption().toStdString(), c.balances[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(screen.receivablesLabel()->caption(), QStringLiteral("15 000,50"));
    EXPECT_EQ(screen.payablesLabel()->caption(), QStringLiteral("-3,00"));
    // What is shown does not follow a later change of the chart.
    firm.table("rozvrh").goTop();
    // The first chart row gets balance 1 while the screen is open; in the first case the label
    // must go on showing 1 234 567,80.
    firm.table("rozvrh").set("pzustatek", Decimal(1));
    ASSERT_TRUE(firm.table("rozvrh").commit().ok);
    EXPECT_EQ(screen.balanceLabel(0)->caption().toStdString(), c.balances[0]);
    // The balance is put back because the next case works with the same chart.
    firm.table("rozvrh").set("pzustatek", Decimal::parse("1234567.8").value());
    ASSERT_TRUE(firm.table("rozvrh").commit().ok);
  }
}

}  // namespace
