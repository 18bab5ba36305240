// The profit and loss loop through its conditions form and result screen.

#include "outputs/screens/profit_loss_screens.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "outputs/output_conditions.h"
#include "outputs/profit_loss_firm.h"
#include "outputs/screens/balance_screens.h"
#include "runtime/screens/screen_host.h"

namespace obr::outputs::ui {
namespace {

using obr::ui::formular;

// Each test scripts the host first, one handler per expected screen in opening order, and then
// calls the loop. The handlers run while their screen is open, so they can look at shared values
// and files the loop later removes.
class ProfitLossLoop : public ::testing::Test {
 protected:
  ProfitLossLoop() {
    SharedValues& v = s.values();
    v.set("QPRU2", 3);
    v.set("qpuloha", std::string("U2"));
    v.set("qmutace", std::string("C"));
    v.set("qloginjm", std::string("NOVAK"));
    v.set("qfirma", std::string("Alfa s.r.o."));
    v.set("qqrok", std::string("2024"));
    v.set("datod", Date::ymd(2024, 1, 1));
    v.set("datdo", Date::ymd(2024, 12, 31));
    for (const char* name : {"qanal", "qnenulo", "qdano", "qrozd"}) v.set(name, 1);
    v.set("qtext", std::string(30, ' '));
    v.set("qstre", std::string());
    v.set("qstrefil", std::string(" "));
    firm.table("stredi");
    firm.account("501.00", "N", "Spotřeba materiálu");
    firm.account("602.00", "V", "Tržby za služby");
    firm.account("311.00", "A");
    // Costs of 1200 against revenue of 1000 give a result of 1000 - 1200 = -200, the loss the
    // tests look for.
    firm.posting(Decimal(1200), "501.00", "311.00");
    firm.posting(Decimal(1000), "311.00", "602.00");
  }

  test::ProfitLossFirm firm;
  // Bound to the session inside firm, so firm has to stay declared before it.
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(ProfitLossLoop, APassShowsTheLossAndNavratAsksAgainWithTheBoxesUnticked) {
  // Filled in by the result screen's handler while the work table exists, and checked again after
  // the loop has ended.
  std::filesystem::path workTable;
  host.script("eipdmvys", [&](formular& f) {
    auto& d = dynamic_cast<eipdmvys&>(f);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("PODMÍNKY VÝBĚRU  -  Alfa s.r.o. 2024"));
    EXPECT_FALSE(d.dateFrom()->isEnabled());  // "K datumu" at the loop's start
    // Ticked here so that the second opening of the form can prove the boxes are cleared rather
    // than just never set.
    d.unmarkedCentre()->click();
    d.intraCompany()->click();
    d.okButton()->click();
  });
  host.script("eivysled", [&](formular& f) {
    auto& r = dynamic_cast<eivysled&>(f);
    // The word "ztráta" carries the sign and the amount is shown as a plain 200,00, although the
    // stored result is -200.
    EXPECT_EQ(r.resultLabel()->text(), QStringLiteral("Celkem  ztráta:"));
    EXPECT_EQ(r.resultAmount()->text(), QStringLiteral("200,00"));
    EXPECT_EQ(r.grid()->model()->rowCount(), 1);
    // The 1200 debited to 501.00, with a space between the thousands and a decimal comma.
    EXPECT_EQ(r.grid()->model()->index(0, 2).data().toString(), QStringLiteral("1 200,00"));
    EXPECT_FALSE(r.buttonNamed("cmdVelmontTisk")->isVisible());
    workTable = s.firmFolder() / (s.values().text("qpraso"));
    EXPECT_TRUE(std::filesystem::exists(workTable)) << workTable;
    r.buttonNamed("cmdNavrat")->click();
  });
  host.script("eipdmvys", [&](formular& f) {
    auto& d = dynamic_cast<eipdmvys&>(f);
    EXPECT_FALSE(d.unmarkedCentre()->isChecked());
    EXPECT_FALSE(d.intraCompany()->isChecked());
    EXPECT_FALSE(d.consolidation()->isChecked());
    EXPECT_EQ(s.values().text("qanaluc"), "XXXXXX");
    d.backButton()->click();
  });
  // Returns once the second conditions form is left with its back button, so the checks below see
  // the state after the whole loop.
  open_eixv(s, host);
  EXPECT_EQ(host.opened, (std::vector<QString>{"eipdmvys", "eivysled", "eipdmvys"}));
  EXPECT_EQ(host.waiting(), 0u);
  EXPECT_FALSE(s.data().isOpen("qpraso"));
  EXPECT_FALSE(std::filesystem::exists(workTable));
  // The fixture adds no 710.00 to the chart; the pass itself stores the result there, a loss as a
  // negative credit.
  EXPECT_EQ(firm.stored("710.00", "dal"), Decimal(-200));
}

TEST_F(ProfitLossLoop, CancelAtAMissingAccountComputesNothingAndAsksAgain) {
  // 999.99 is not in the fixture's chart, which makes the summation ask before it goes on.
  firm.posting(Decimal(5), "999.99", "311.00");
  // The message pads the account to ten characters and adds a space, hence the five blanks after
  // 999.99.
  firm.dialogs.expect("Účet 999.99     není v účtovém rozvrhu, nebude započítán", Icon::Question, {kOk, kCancel},
                      kCancel, "Kontrola účtů");
  host.script("eipdmvys", [&](formular& f) { dynamic_cast<eipdmvys&>(f).okButton()->click(); });
  host.script("eipdmvys", [&](formular& f) { dynamic_cast<eipdmvys&>(f).backButton()->click(); });
  open_eixv(s, host);
  EXPECT_EQ(host.opened, (std::vector<QString>{"eipdmvys", "eipdmvys"}));
  // A finished pass would have stored 710.00, and the 1200 in the debit column of 501.00; after
  // Cancel neither reaches the disk.
  EXPECT_FALSE(firm.storedExists("710.00"));
  EXPECT_EQ(firm.stored("501.00", "md"), Decimal(0));
}

TEST_F(ProfitLossLoop, ThePeriodModeAndTheCentreMaskAsTheFormDerivesThem) {
  host.script("eipdmvys", [&](formular& f) {
    auto& d = dynamic_cast<eipdmvys&>(f);
    // The second option is the period mode. It enables the start date, which is disabled when the
    // loop opens in the "K datumu" mode.
    d.mode()->option(2)->click();
    EXPECT_TRUE(d.dateFrom()->isEnabled());
    d.centre()->setEditText(QStringLiteral("A***"));
    // Setting the text moves no focus, so the handler for leaving the field is called directly to
    // have the mask taken over.
    d.centreLeft();
    d.okButton()->click();
  });
  host.script("eivysled", [&](formular& f) {
    EXPECT_EQ(s.values().text("qnadp"), "Od datumu: 01.01.2024 k datumu: 31.12.2024");
    EXPECT_EQ(s.values().text("qstredinaz"), "Střediska: A***");
    EXPECT_EQ(s.values().text("hlavicka"), "CELKOVÝ  HOSPODÁŘSKÝ  VÝSLEDEK");
    // No posting has a centre beginning with A: nothing is counted.
    EXPECT_EQ(s.values().number("qnakl"), Decimal(0));
    dynamic_cast<eivysled&>(f).buttonNamed("cmdKonec")->click();
  });
  open_eixv(s, host);
  EXPECT_EQ(host.opened, (std::vector<QString>{"eipdmvys", "eivysled"}));
}

// A period ("Za období") that ends before it starts is refused and the form
// stays open, in profit and loss and in the balance sheet; "K datumu" has
// no start of its own and is never refused for it.
TEST_F(ProfitLossLoop, APeriodEndingBeforeItStartsIsRefused) {
  // Takes the base form and the button so that both conditions forms can share it. With the same
  // reversed dates, 1 April to 31 March, mode 2 keeps the form open and mode 1 lets it go.
  auto refused = [&](formular& f, obr::ui::buttonok* ok) {
    s.values().set("datod", Date::ymd(2024, 4, 1));
    s.values().set("datdo", Date::ymd(2024, 3, 31));
    s.values().set("qoddo", 2);
    ok->click();
    EXPECT_FALSE(f.released());
    s.values().set("qoddo", 1);
    ok->click();
    EXPECT_TRUE(f.released());
  };
  host.script("eipdmvys", [&](formular& f) {
    auto& d = dynamic_cast<eipdmvys&>(f);
    refused(f, d.okButton());
  });
  host.script("eivysled", [&](formular& f) { f.findChild<QPushButton*>("cmdKonec")->click(); });
  // One message is expected for two clicks on OK, because the second click, in mode 1, passes
  // without a question.
  firm.dialogs.expect(kStartAfterEnd, Icon::Information, {kOk}, kOk);
  open_eixv(s, host);
  EXPECT_EQ(host.opened, (std::vector<QString>{"eipdmvys", "eivysled"}));
  EXPECT_EQ(firm.dialogs.asked.size(), 1u);

  // A fresh host starts with an empty list of opened screens. The firm and its dialogs are shared
  // with the first part, so the count of questions goes on from 1 to 2.
  obr::ui::ScriptedScreenHost second;
  second.script("eipdmroz", [&](formular& f) {
    auto& d = dynamic_cast<eipdmroz&>(f);
    refused(f, d.okButton());
  });
  second.script("eirozvah", [&](formular& f) { f.findChild<QPushButton*>("cmdKonec")->click(); });
  firm.dialogs.expect(kStartAfterEnd, Icon::Information, {kOk}, kOk);
  open_eixr(s, second);
  EXPECT_EQ(second.opened, (std::vector<QString>{"eipdmroz", "eirozvah"}));
  EXPECT_EQ(firm.dialogs.asked.size(), 2u);
}

}  // namespace
}  // namespace obr::outputs::ui
