// The balance sheet loop, its detail and the profit and loss detail screen.

#include "outputs/screens/balance_screens.h"

#include <gtest/gtest.h>

#include "outputs/profit_loss_firm.h"
#include "outputs/screens/detail_screens.h"
#include "outputs/screens/profit_loss_screens.h"
#include "runtime/screens/screen_host.h"

namespace obr::outputs::ui {
namespace {

using obr::ui::formular;

// Drives the balance sheet and the profit and loss screens from end to end over a small firm with
// four accounts and two journal postings. The constructor fills the shared values and the tables.
// A test then queues a script under a screen's name and calls an open_ function, which runs the
// scripts as the screens come up. A detail or print screen runs inside the click that opens it, so
// its script has to be queued before that click. Locals captured by reference carry results out of
// the scripts and are checked after the open_ call returns.
class OutputScreens : public ::testing::Test {
 protected:
  OutputScreens() {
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
    v.set("qstredi", std::string());
    v.set("qstrefil", std::string(" "));
    firm.table("stredi");
    firm.add("stredi", {{{"stredisko", "A1"}, {"nazev", "Dílna"}}});
    firm.account("211.00", "A", "Pokladna", Decimal(1000));
    firm.account("411.00", "P", "Základní kapitál", Decimal(1000));
    firm.account("501.00", "N", "Spotřeba materiálu");
    firm.account("601.00", "V", "Tržby za výrobky");
    // The debit account comes first, then the credit one. Cash on 211.00 goes 1000 - 300 + 300 =
    // 1000, so it still equals the 1000 on 411.00. The two postings carry different centres, A1
    // and B2, so a choice by centre can tell them apart.
    firm.posting(Decimal(300), "501.00", "211.00", Date::ymd(2024, 2, 1), "A1");
    firm.posting(Decimal(300), "211.00", "601.00", Date::ymd(2024, 3, 1), "B2");
  }

  test::ProfitLossFirm firm;
  // Refers into `firm`, so `firm` has to be declared, and thus built, before it.
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(OutputScreens, TheBalanceSheetBalancesItsDetailShowsOneSideAndTheJournalPrintsThePassRows) {
  std::size_t printedRows = 0;
  host.script("eipdmroz", [&](formular& f) {
    auto& d = dynamic_cast<eipdmroz&>(f);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("PODMÍNKY VÝBĚRU  -  Alfa s.r.o. 2024"));
    d.okButton()->click();
  });
  host.script("eirozvah", [&](formular& f) {
    auto& r = dynamic_cast<eirozvah&>(f);
    EXPECT_EQ(r.assetsTotal()->text(), QStringLiteral("1 000,00"));
    EXPECT_EQ(r.liabilitiesTotal()->text(), QStringLiteral("1 000,00"));
    // cellClicked is given just a column, so the table is first stood on the wanted row, here the
    // cash account.
    s.data().get("qpraso").goTop();
    r.cellClicked(2);  // the cash row's balance
    EXPECT_EQ(r.assetsTotal()->text(), QStringLiteral("1 000,00"));
    // Of the two postings only the first has centre A1, hence the single journal row counted when
    // the print form opens. Once printJournal returns, the journal must be without a filter again.
    s.values().set("qstredi", std::string("A1"));
    r.printJournal();
    EXPECT_FALSE(s.data().get("denik").filter());
    r.buttonNamed("cmdKonec")->click();
  });
  host.script("eirozvai", [&](formular& f) {
    auto& d = dynamic_cast<eirozvai&>(f);
    EXPECT_EQ(d.grid()->model()->rowCount(), 2);
    // A total of zero is shown as empty text, not as 0,00.
    EXPECT_EQ(d.leftTotal()->text(), QStringLiteral(""));  // -300 + 300
    EXPECT_EQ(d.grid()->model()->index(0, 2).data().toString(), QStringLiteral("-300,00"));
    EXPECT_EQ(d.grid()->model()->index(0, 5).data().toString(), QStringLiteral(""));
    d.buttonNamed("cmdNavrat")->click();
  });
  host.script("frmTiskset", [&](formular& f) {
    printedRows = s.data().get("denik").countVisible();
    f.release();
  });
  open_eixr(s, host);
  EXPECT_EQ(host.opened, (std::vector<QString>{"eipdmroz", "eirozvah", "eirozvai", "frmTiskset"}));
  EXPECT_EQ(printedRows, 1u);
  EXPECT_FALSE(s.data().isOpen("qpraso"));
  EXPECT_FALSE(s.data().isOpen("qdetail"));
}

TEST_F(OutputScreens, AProfitAndLossCellOpensItsDetailAndTheIssuingFormNeedsTheRightToEnter) {
  int issuingForms = 0;
  obr::ui::ScreenLinks links;
  links.add(screen::kIssuingForm, [&](Session&, obr::ui::ScreenHost&) {
    ++issuingForms;
    return 0;
  });
  for (const char* alias : {"odfa", "faktury", "faktury2"}) firm.table(alias);
  db::Table& denik = firm.table("denik");
  // The last journal row is the March posting to 601.00; V1 ties it to the invoice header added
  // below.
  denik.goBottom();
  denik.set("vazkli", db::Value("V1"));
  ASSERT_TRUE(denik.commit().ok);
  firm.add("faktury", {{{"vazkli", "V1"}}});
  host.script("eipdmvys", [&](formular& f) { dynamic_cast<eipdmvys&>(f).okButton()->click(); });
  host.script("eivysled", [&](formular& f) {
    auto& r = dynamic_cast<eivysled&>(f);
    s.data().get("qpraso").goTop();
    r.cellClicked(0);
    // The same cell and detail are opened again with QPRU2 lowered from 3 to 1. The detail still
    // comes up, but over both passes the issuing form is counted once.
    s.values().set("QPRU2", 1);
    r.cellClicked(0);
    r.buttonNamed("cmdKonec")->click();
  });
  host.script("eivyslee", [&](formular& f) {
    auto& d = dynamic_cast<eivyslee&>(f);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Výsledovka DETAIL -  Alfa s.r.o. 2024"));
    // Costs 300 against revenues 300: a loss of 0.
    EXPECT_EQ(d.resultLabel()->text(), QStringLiteral("Celkem  ztráta:"));
    EXPECT_EQ(d.grid()->model()->rowCount(), 1);
    s.data().get("qdetail").goTop();
    d.cellClicked(4);
    d.buttonNamed("cmdNavrat")->click();
  });
  // Scripts queued under one name are used up in order, so this one serves the second opening of
  // the detail.
  host.script("eivyslee", [&](formular& f) {
    auto& d = dynamic_cast<eivyslee&>(f);
    s.data().get("qdetail").goTop();
    d.cellClicked(4);
    d.buttonNamed("cmdNavrat")->click();
  });
  open_eixv(s, host, links);
  EXPECT_EQ(host.opened, (std::vector<QString>{"eipdmvys", "eivysled", "eivyslee", "eivyslee"}));
  EXPECT_EQ(issuingForms, 1);
  EXPECT_FALSE(s.data().isOpen("fsoub"));
}

}  // namespace
}  // namespace obr::outputs::ui
