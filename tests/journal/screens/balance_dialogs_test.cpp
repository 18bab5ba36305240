// The balance screen and the dialogs that ask for an account and a range.
#include "journal/screens/balance_dialogs.h"

#include <gtest/gtest.h>

#include "journal/screens/dialog_fixture.h"

using namespace obr;
using namespace obr::journal::ui;
using obr::ui::formular;

namespace {

Decimal d(const char* s) { return Decimal::parse(s).value(); }

// Fixture with a chart and a journal small enough to check by hand. The range is February 2024, so
// the January posting belongs to the opening balance and the other three to the turnover. Account,
// range and computed balance pass between a screen and its caller through the session's shared
// values, which the tests set beforehand and read back.
class BalanceDialogs : public test::DialogTest {
 protected:
  BalanceDialogs() {
    firm.add("rozvrh", {{{"ucet", "311.10"}, {"druh", "A"}, {"zustatek", d("100")}},
                        {{"ucet", "311.20"}, {"druh", "A"}, {"zustatek", d("50")}},
                        {{"ucet", "321.00"}, {"druh", "P"}, {"zustatek", d("1000")}}});
    firm.add("denik", {{{"datum", Date::ymd(2024, 1, 10)}, {"md", "311.10"}, {"dal", "602.00"}, {"castka", d("30")}},
                       {{"datum", Date::ymd(2024, 2, 10)}, {"md", "221.00"}, {"dal", "311.20"}, {"castka", d("20")}},
                       {{"datum", Date::ymd(2024, 2, 12)}, {"md", "321.00"}, {"dal", "221.00"}, {"castka", d("300")}},
                       {{"datum", Date::ymd(2024, 2, 14)}, {"md", "504.00"}, {"dal", "321.00"}, {"castka", d("500")}}});
    s.values().set("Qucet", std::string(" "));
    s.values().set("datod", Date::ymd(2024, 2, 1));
    s.values().set("datdo", Date::ymd(2024, 2, 29));
    s.values().set("Qstav", 0);
  }
  // The texts in the order opening, debit, credit, closing, which the expected lists follow.
  static QStringList results(u2ucdat& u) {
    return {u.openingField()->text(), u.debitField()->text(), u.creditField()->text(), u.closingField()->text()};
  }
};

TEST_F(BalanceDialogs, LeavingAFieldComputesTheBalance) {
  db::Table& denik = firm.table("denik");
  denik.goTop();
  // Two steps from the first row lead to the third. The row is remembered to prove the return to
  // it after the screen closes.
  denik.skip(2);
  const std::int64_t row = denik.recno();
  host.script("u2ucdat", [&](formular& f) {
    auto& u = static_cast<u2ucdat&>(f);
    EXPECT_EQ(f.windowTitle(), kBalanceTitle);
    EXPECT_EQ(u.heading()->text(), "Výpočet stavu účtu k datumu:");
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblUcet")->caption(), "Účet :");
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblDatod")->caption(), "Datum stavu účtu od");
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblDatdo")->caption(), "Datum stavu účtu do");
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblPocatek")->caption(), "Počáteční zůstatek :");
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblKonecny")->caption(), "Konečný zůstatek :");
    EXPECT_EQ(u.accountField()->toolTip(), "Vlož č.účtu, pro syntetiku kratší o analytiku");
    EXPECT_EQ(u.openingField()->toolTip(), "Počáteční zůstatek zvětšený o zápisy před datod");
    EXPECT_EQ(u.accountField()->inputMask().left(9), "###.#####");
    EXPECT_FALSE(u.result().has_value());  // nothing at opening
    EXPECT_EQ(results(u), (QStringList{"", "", "", ""}));

    type(f, u.accountField(), "311");
    leaveFor(f, u.fromField());
    // Only the three digits were typed; the point comes from the mask. The shortened number covers
    // the accounts that begin with it, here 311.10 and 311.20.
    EXPECT_EQ(s.values().text("Qucet"), "311.");
    // Opening: 100 + 50 from the chart plus 30 posted in January make 180. February has only 20 on
    // the credit side, so the closing balance is 180 + 0 - 20 = 160.
    EXPECT_EQ(results(u), (QStringList{"180,00", "0,00", "20,00", "160,00"}));
    EXPECT_EQ(s.values().number("Qstav"), d("160"));

    // Leaving a field unchanged computes too, here after the account was set behind the screen's back.
    s.values().set("Qucet", std::string("321.00"));
    leaveFor(f, u.toField());
    // 321.00 is of kind "P", where the credit side adds and the debit side takes away: 1 000 - 300
    // + 500 = 1 200.
    EXPECT_EQ(results(u), (QStringList{"1 000,00", "300,00", "500,00", "1 200,00"}));

    type(f, u.toField(), "11.02.2024");
    leaveFor(f, u.accountField());
    EXPECT_EQ(s.values().date("datdo"), Date::ymd(2024, 2, 11));
    // The range now ends before the postings of 12 and 14 February, so both turnovers are zero and
    // the closing balance equals the opening one.
    EXPECT_EQ(results(u), (QStringList{"1 000,00", "0,00", "0,00", "1 000,00"}));

    denik.goTop();  // moved meanwhile
    u.backButton()->click();
  });
  open_u2ucdat(s, host);
  EXPECT_EQ(denik.recno(), row);  // back on the row it opened on
  // The caller gets the balance computed last, the one for the shortened range.
  EXPECT_EQ(s.values().number("Qstav"), d("1000"));
  EXPECT_EQ(host.waiting(), 0u);
}

// This variant uses the same class u2ucdat under another name. It differs in when it computes and
// in leaving the journal row alone at closing.
TEST_F(BalanceDialogs, TheReceivablesVariantComputesOnlyFromTheEndDate) {
  s.values().set("Qucet", std::string("321.00"));
  db::Table& denik = firm.table("denik");
  denik.goTop();
  host.script("u2ucdatk", [&](formular& f) {
    auto& u = static_cast<u2ucdat&>(f);
    EXPECT_EQ(u.heading()->text(), "Kontrola závazků a pohledávek:");
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblUcet")->caption(), "Závazky 321 :");
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblDatod")->caption(), "Pohledávky 311 :");
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblDatdo"), nullptr);
    // The focus goes once round the fields. Leaving the account and the start date gives no
    // result; leaving the end date, by going back to the account, does.
    focus(f, u.accountField());
    leaveFor(f, u.fromField());
    leaveFor(f, u.toField());
    EXPECT_FALSE(u.result().has_value());
    leaveFor(f, u.accountField());
    ASSERT_TRUE(u.result().has_value());
    // The same account and range as in the first test, hence the same 1 200.
    EXPECT_EQ(u.closingField()->text(), "1 200,00");
    // Moves the journal from row 1 to row 2 while the screen is open; unlike the balance screen,
    // this one does not go back.
    denik.skip(1);
    u.backButton()->click();
  });
  open_u2ucdatk(s, host);
  EXPECT_EQ(denik.recno(), 2);  // left where it was moved
}

TEST_F(BalanceDialogs, TheAskingDialogsOnlyCollectTheValues) {
  struct Case {
    int (*open)(Session&, obr::ui::ScreenHost&);
    const char* name;
    const char* heading;
    bool block;
  };
  // Three openers share the class u2ucdau; only the last has a block field, and it differs in the
  // heading too.
  const Case cases[] = {{open_u2ucdau, "u2ucdau", "Výpočet stavu účtu k datumu:", false},
                        {open_u2ucdau1, "u2ucdau1", "Výpočet stavu účtu k datumu:", false},
                        {open_u2ucdau2, "u2ucdau2", "Saldo k účtu:", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, because the case before leaves its own account and block in the
    // shared values.
    s.values().set("Qucet", std::string("343.10"));
    s.values().set("Qblok", std::string(" "));
    s.values().set("Qstav", 0);
    host.script(c.name, [&](formular& f) {
      auto& u = static_cast<u2ucdau&>(f);
      EXPECT_EQ(f.windowTitle(), kBalanceTitle);
      EXPECT_EQ(u.heading()->text(), c.heading);
      EXPECT_EQ(f.findChildren<obr::ui::saybily*>().size(), 0);  // no results
      EXPECT_TRUE(u.accountField()->inputMask().isEmpty());
      EXPECT_EQ(u.accountField()->text(), "343.10");
      // ASSERT, because the block field is null in the dialogs without it and is used below in the
      // one that has it.
      ASSERT_EQ(u.blockField() != nullptr, c.block);
      // With false the old text is not cleared: the three characters replace "343" and the ".10"
      // behind them stays.
      type(f, u.accountField(), "311", false);  // types over: 311.10
      leaveFor(f, u.fromField());
      type(f, u.fromField(), "01.01.2024");
      if (c.block) {
        EXPECT_EQ(f.findChild<obr::ui::text*>("lblBlok")->caption(), "Blok:");
        type(f, u.blockField(), "7");
      }
      // Esc closes the dialog but takes nothing back; what was typed is in the shared values all
      // the same.
      QTest::keyClick(&f, Qt::Key_Escape);
    });
    c.open(s, host);
    EXPECT_EQ(s.values().text("Qucet"), "311.10");
    EXPECT_EQ(s.values().date("datod"), Date::ymd(2024, 1, 1));
    // Without a block field the blank set before the opening stays untouched.
    EXPECT_EQ(s.values().text("Qblok"), c.block ? "7" : " ");
    // A computed balance would not be zero: 311.10 has 100 in the chart and 30 posted in January,
    // which makes 130.
    EXPECT_EQ(s.values().number("Qstav"), Decimal(0));  // nothing computed
  }
}

}  // namespace
