// The partner ledger's two older conditions dialogs, opened by name.

#include "ledger/screens/older_conditions_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>

#include "../../support/firm_folder.h"
#include "ledger/screens/book_loop.h"
#include "runtime/screens/screen_host.h"

namespace obr::ledger::ui {
namespace {

using obr::ui::formular;

// Opens each dialog through its ledger link with a script queued for it, lets the script inspect
// and work the controls, and then checks the shared values the dialog left in the session.
// withForm() ties this together: the script must be queued before the link is opened, and it
// presses the confirming button itself unless the test has already closed the form. What a test
// expects after withForm() is therefore the state after confirmation.
class OlderConditionsForm : public ::testing::Test {
 protected:
  OlderConditionsForm() {
    firm.clock.set(DateTime(Date::ymd(2025, 4, 10), 9, 0, 0));
    firm.add("bloky", {{{"blok", "2"}, {"nazblok", "Služby"}}});
    SharedValues& v = s.values();
    v.set("qfirma", std::string("Pekárna Novák"));
    v.set("qqrok", std::string("25"));
    v.set("datdo", Date::ymd(2025, 3, 31));
    v.set("qdrsuma", 2);
    v.set("qciucd", std::string("1U"));
  }
  void withForm(const QString& name, const std::function<void(OlderLedgerConditions&)>& drive) {
    host.script(name, [&](formular& f) {
      auto& form = dynamic_cast<OlderLedgerConditions&>(f);
      drive(form);
      if (!form.released()) form.findChild<QAbstractButton*>("Buttonok1")->click();
    });
    ledgerLinks({}).open(name, s, host);
  }

  test::FirmFolder firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(OlderConditionsForm, TheFirstTakesCashAndSetsTheBlockAndSummary) {
  withForm(kOlderLedgerConditions, [&](OlderLedgerConditions& form) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("PODMÍNKY VÝBĚRU  -  Pekárna Novák 25"));
    // The fixture had set datdo to 31 March; opening the form moves it to the day of the clock, 10
    // April.
    EXPECT_EQ(s.values().date("datdo"), Date::ymd(2025, 4, 10));
    EXPECT_TRUE(form.summedByFirm()->isChecked());
    EXPECT_TRUE(form.check("chkHotovost")->isChecked());
    EXPECT_FALSE(form.check("chkObrat")->isChecked());
    EXPECT_FALSE(form.blockList()->isEnabled());
    EXPECT_EQ(form.options("Optiongroup2")->option(2)->text(), QStringLiteral("Jen po splatnosti"));
    form.options("Optiongroup1")->option(3)->click();  // "Vybraný blok"
    EXPECT_TRUE(form.blockList()->isEnabled());
    // The block is put straight into the shared values, with blanks around it and another spelling
    // of the name. After confirmation qBLOK reads "2", so neither the case nor the blanks matter.
    s.values().set("Qblok", std::string(" 2 "));
    form.summedByFirm()->setChecked(false);
  });
  SharedValues& v = s.values();
  EXPECT_FALSE(v.logical("vybernav"));
  EXPECT_EQ(v.text("qBLOK"), "2");
  EXPECT_FALSE(v.logical("celfir"));
  EXPECT_TRUE(v.logical("qhotovost"));
  EXPECT_FALSE(v.logical("qpodlec"));
  // The third option of Optiongroup1 was clicked, hence 3.
  EXPECT_EQ(v.number("qdrblok"), Decimal(3));
  // Neither the summing nor the chosen blocks of the live conditions change.
  EXPECT_EQ(v.number("qdrsuma"), Decimal(2));
  EXPECT_EQ(v.text("qciucd"), "1U");
}

TEST_F(OlderConditionsForm, TheSecondAlwaysOrdersByTurnover) {
  s.values().set("qpodlec", false);
  s.values().set("qBLOK", std::string("7"));
  withForm(kOlderLedgerConditions2, [&](OlderLedgerConditions& form) {
    EXPECT_EQ(form.check("chkHotovost"), nullptr);
    EXPECT_EQ(form.options("Optiongroup1")->option(3)->text(), QStringLiteral("Všechny podle po splatnosti"));
    EXPECT_EQ(form.options("Optiongroup2")->option(2)->text(), QStringLiteral("Vybraný blok"));
    form.options("Optiongroup1")->option(2)->click();
    EXPECT_FALSE(form.blockList()->isEnabled());
    form.options("Optiongroup1")->option(3)->click();
    EXPECT_TRUE(form.blockList()->isEnabled());
  });
  SharedValues& v = s.values();
  // qpodlec was false before opening and the script touches no control for it, so confirming alone
  // turns it on.
  EXPECT_TRUE(v.logical("qpodlec"));
  EXPECT_TRUE(v.logical("celfir"));
  EXPECT_EQ(v.text("qBLOK"), "7");  // no block chosen: the one before stays
}

}  // namespace
}  // namespace obr::ledger::ui
