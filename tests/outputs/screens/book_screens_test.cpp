// The account book's loop and the machine-costs book through their screens.

#include "outputs/screens/book_screens.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "outputs/output_conditions.h"
#include "outputs/profit_loss_firm.h"
#include "runtime/screens/screen_host.h"

namespace obr::outputs::ui {
namespace {

using obr::ui::formular;

// Takes the account book and the machine-costs book through their conditions form, list and print
// form, using a firm with two accounts that open at 1000 and two postings. The conditions script
// sets the account, machine or period in the shared values, as a user's entry would, and clicks
// OK; the list then shows the rows computed from them. "Návrat" on the list leads back to the
// conditions, while "Konec" ends the loop. The order of screens is checked through host.opened,
// and the work table `soubor` has to be closed once the loop is over.
class BookScreens : public ::testing::Test {
 protected:
  BookScreens() {
    SharedValues& v = s.values();
    v.set("QPRU2", 3);
    v.set("qpuloha", std::string("U2"));
    v.set("qmutace", std::string("C"));
    v.set("qfirma", std::string("Alfa s.r.o."));
    v.set("qqrok", std::string("2024"));
    v.set("datod", Date::ymd(2024, 1, 1));
    v.set("datdo", Date::ymd(2024, 12, 31));
    firm.table("stredi");
    firm.account("211.00", "A", "Pokladna", Decimal(1000));
    firm.account("321.00", "P", "Dodavatelé", Decimal(1000));
    firm.posting(Decimal(300), "321.00", "211.00", Date::ymd(2024, 2, 1));
    firm.posting(Decimal(50), "501.00", "321.00", Date::ymd(2024, 3, 1));
  }
  test::ProfitLossFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(BookScreens, AKindPBookHidesTheOpeningLabelAndNavratAsksAgain) {
  host.script("eioddouc", [&](formular& f) {
    // Picking the account in the list stands the chart on its row.
    db::Table& chart = firm.table("rozvrh");
    ASSERT_TRUE(chart.locate([&](const db::Row& r) { return text::trim(r.text(chart.field("ucet"))) == "321.00"; }));
    s.values().set("cucet", std::string("321.00"));
    dynamic_cast<eioddouc&>(f).okButton()->click();
  });
  // The heading another output left behind is not the book's period.
  s.values().set("qnadp", std::string("K datumu: 27.12.2026"));
  host.script("eiknihaf", [&](formular& f) {
    auto& list = dynamic_cast<BookList&>(f);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Prohlížení knihy  -  Alfa s.r.o. 2024"));
    EXPECT_EQ(list.findChild<QLabel*>("lblNadp")->text(), QStringLiteral("Od datumu: 01.01.2024 k datumu: 31.12.2024"));
    // It opens maximised, its list as wide as the screen.
    EXPECT_TRUE(list.isMaximized());
    // A window of fixed size would have equal minimum and maximum sizes.
    EXPECT_NE(list.minimumSize(), list.maximumSize());
    // isVisibleTo tells whether the label itself was hidden, without depending on the list being
    // shown on a real screen.
    EXPECT_FALSE(list.openingLabel()->isVisibleTo(&list));
    EXPECT_EQ(list.grid()->model()->rowCount(), 2);
    // The running balance after the second row: 1000 at the start, less the 300 debited in
    // February, plus the 50 credited in March, gives 750.
    EXPECT_EQ(list.grid()->model()->index(1, 6).data().toString(), QStringLiteral("750,00"));
    list.buttonNamed("cmdNavrat")->click();
  });
  // The second pass, reached through "Návrat", names an account that is not in the chart. It
  // brings up the message expected below and no list follows, so the conditions form is the last
  // screen opened.
  host.script("eioddouc", [&](formular& f) {
    s.values().set("cucet", std::string("999"));
    dynamic_cast<eioddouc&>(f).okButton()->click();
  });
  firm.dialogs.expect("Účet 999 neexistuje !!!", Icon::Information, {kOk}, kOk);
  open_eiuen(s, host);
  EXPECT_EQ(host.opened, (std::vector<QString>{"eioddouc", "eiknihaf", "eioddouc"}));
  EXPECT_FALSE(s.data().isOpen("soubor"));
}

TEST_F(BookScreens, TheMachineBookPrintsOneBlankRowWhenEmpty) {
  std::size_t printed = 0;
  host.script("eioddous", [&](formular& f) {
    auto& d = dynamic_cast<eioddous&>(f);
    EXPECT_EQ(s.values().text("Qcstroje"), "");
    // The fixture's postings name no machine, so the book for 77 has nothing to list.
    s.values().set("Qcstroje", std::string("77"));
    d.okButton()->click();
  });
  host.script("eiknihas", [&](formular& f) {
    auto& list = dynamic_cast<BookList&>(f);
    list.buttonNamed("cmdTisk")->click();
    list.buttonNamed("cmdKonec")->click();
  });
  host.script("frmTiskset", [&](formular& f) {
    // The count is taken while the print form is up, because `soubor` is closed by the time
    // open_eiknihas returns.
    printed = s.data().get("soubor").countVisible();
    f.release();
  });
  open_eiknihas(s, host);
  EXPECT_EQ(printed, 1u);
  EXPECT_FALSE(s.data().isOpen("soubor"));
}

// A period that ends before it starts is refused and the form stays open,
// in both books' conditions.
TEST_F(BookScreens, APeriodEndingBeforeItStartsIsRefused) {
  struct Case {
    const char* conditions;
    const char* list;
    int (*open)(Session&, obr::ui::ScreenHost&);
  };
  for (const Case& c : {Case{"eioddouc", "eiknihaf", open_eiuen}, Case{"eioddous", "eiknihas", open_eiknihas}}) {
    SCOPED_TRACE(c.conditions);
    // Hides the fixture's host on purpose: a new one per case starts with an empty list of opened
    // screens.
    obr::ui::ScriptedScreenHost host;
    host.script(c.conditions, [&](formular& f) {
      s.values().set("cucet", std::string("321.00"));
      // 1 April to 31 March is refused and the form is not released. Moving the start back to 1
      // March lets the same button release it, which shows that a refusal leaves the form usable.
      s.values().set("datod", Date::ymd(2024, 4, 1));
      s.values().set("datdo", Date::ymd(2024, 3, 31));
      QPushButton* ok = f.findChild<QPushButton*>("cmdOk");
      ok->click();
      EXPECT_FALSE(f.released());
      s.values().set("datod", Date::ymd(2024, 3, 1));
      ok->click();
      EXPECT_TRUE(f.released());
    });
    host.script(c.list, [&](formular& f) { dynamic_cast<BookList&>(f).buttonNamed("cmdKonec")->click(); });
    // One dialog is expected for two clicks on OK, since the second click has a valid period.
    firm.dialogs.expect(kStartAfterEnd, Icon::Information, {kOk}, kOk);
    c.open(s, host);
    EXPECT_EQ(host.opened, (std::vector<QString>{c.conditions, c.list}));
    EXPECT_EQ(firm.dialogs.asked.size(), 1u);
    // The dialogs belong to the fixture and outlive the case, so the record is emptied for the
    // next count of one.
    firm.dialogs.asked.clear();
  }
}

}  // namespace
}  // namespace obr::outputs::ui
