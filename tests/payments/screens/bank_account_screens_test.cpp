// The banking settings of an account and the choice of a statement's account.
#include "payments/screens/bank_account_screens.h"

#include <gtest/gtest.h>

#include "payments/bank_accounts.h"
#include "payments/screens/payment_screens.h"
#include "runtime/screens/labels.h"

using namespace obr;
using namespace obr::payments;
using namespace obr::payments::ui;
using obr::ui::formular;

namespace {

// The form is given this key to store klics, and revealBankKey needs the same one to read the
// value back.
const std::string kKey = "00112233445566778899aabbccddeeff";

class BankAccountScreens : public test::PaymentScreenTest {
 protected:
  BankAccountScreens() {
    firm.add("bucty", {{{"ubucet", "19-123456789/0100"}, {"umznk", "Provozní"}, {"uvpucet", "19123456789"},
                        {"uvpbank", "0100"}, {"uvpzprac", "I"}, {"ico", test::kFirmIco}},
                       {{"ubucet", "2000145399/0800"}, {"umznk", "Eurový"}, {"ico", test::kFirmIco}}});
    // Starts out true so that the tests can see the settings form turn it off.
    s.values().set("qvistru", true);
  }
  db::Table& bucty() { return firm.table("bucty"); }
};

// The preparation writes oddo and kodpob to disk before the form opens. Escape therefore drops
// just what was typed, 100200 and K77, and the prepared 816850 and 180 stay.
TEST_F(BankAccountScreens, StornoKeepsWhatThePreparationStored) {
  ASSERT_EQ(prepareBankingSettings(s, bucty()), "");
  // The script is registered ahead of host.open, which runs it against the opened form; the open
  // call returns once the script has closed it.
  host.script("kbparie", [&](formular& f) {
    auto& d = static_cast<kbparie&>(f);
    EXPECT_EQ(f.windowTitle(), "Bankovní účty - Pokusná firma s.r.o. 24");
    EXPECT_FALSE(s.values().logical("qvistru"));
    EXPECT_EQ(d.field("ucet")->text(), "19123456789");
    EXPECT_EQ(d.field("oddo")->text(), "816850");
    EXPECT_EQ(d.field("kodbanky")->toolTip(), "Jen 4místný kód banky  ");
    EXPECT_EQ(d.field("oddo")->maxLength(), 6);
    EXPECT_EQ(f.findChild<obr::ui::text*>("lblkodpor")->caption(), "Posl.odesl.č.přík.:  ");
    type(f, d.field("oddo"), "100200");
    type(f, d.field("cklienta"), "K77");
    QTest::keyClick(d.field("cklienta"), Qt::Key_Escape);
  });
  kbparie form(s, host, kKey);
  EXPECT_EQ(host.open(form), QDialog::Rejected);
  EXPECT_FALSE(bucty().hasChanges());
  // diskValue looks at what is stored rather than at the buffered row, so this holds for another
  // user as well.
  EXPECT_EQ(bucty().diskValue("oddo").text(), "816850");
  EXPECT_EQ(bucty().diskValue("kodpob").text(), "180");
  EXPECT_EQ(text::trim(bucty().diskValue("cklienta").text()), "");
}

TEST_F(BankAccountScreens, SavingStoresTheSettingsAndHidesThePrivateKey) {
  host.script("kbparie", [&](formular& f) {
    auto& d = static_cast<kbparie&>(f);
    EXPECT_EQ(d.field("klics")->echoMode(), QLineEdit::Password);
    type(f, d.field("cklienta"), "K77");
    type(f, d.field("klics"), "SOUKR");
    d.saveCancel()->ulozit()->click();
  });
  kbparie form(s, host, kKey);
  EXPECT_EQ(host.open(form), QDialog::Accepted);
  EXPECT_FALSE(bucty().hasChanges());
  EXPECT_EQ(text::trim(bucty().diskValue("cklienta").text()), "K77");
  // The field comes back padded with blanks, which have to be cut off before the value can be
  // revealed.
  const std::string stored(text::trimRight(bucty().diskValue("klics").text()));
  EXPECT_NE(stored, "SOUKR");
  EXPECT_EQ(revealBankKey(stored, kKey), "SOUKR");
  EXPECT_FALSE(s.values().logical("qvistru"));

  // A second form over the same row has to turn the stored value back into what was typed, so
  // saving again does not hide an already hidden value.
  host.script("kbparie", [&](formular& f) {
    EXPECT_EQ(static_cast<kbparie&>(f).field("klics")->text(), "SOUKR");  // shown masked
    static_cast<kbparie&>(f).saveCancel()->storno()->click();
  });
  kbparie again(s, host, kKey);
  host.open(again);
}

TEST_F(BankAccountScreens, TheStatementAccountIsTheOneChosenWhenOkCloses) {
  // Moves to the second account, so the list must open on the current row and not simply on its
  // first entry.
  bucty().goTop();
  bucty().skip(1);
  host.script("eizappu4", [&](formular& f) {
    auto& d = static_cast<eizappu4&>(f);
    EXPECT_EQ(f.windowTitle(), " Výběr účtu");
    EXPECT_EQ(f.findChild<obr::ui::textbold*>("lblNadpis")->text(), "VÝBĚR BANKY A ÚČTU");
    EXPECT_EQ(d.accountList()->currentText(), "2000145399/0800");  // the current row
    QTest::keyClick(d.accountList(), Qt::Key_Escape);               // does nothing
    EXPECT_FALSE(f.released());
    d.accountList()->setCurrentIndex(0);
    // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the test sends
    // it itself.
    emit d.accountList()->activated(0);
    d.okButton()->click();
  });
  eizappu4 form(s, host);
  EXPECT_EQ(host.open(form), QDialog::Accepted);
  EXPECT_EQ(text::trim(bucty().text("umznk")), "Provozní");

  // A firm without accounts: the table stays at its end.
  bucty().setFilter([](const db::Row&) { return false; });
  // No row passes the filter, so goTop ends at eof. Pressing OK with nothing to choose must leave
  // the table there.
  bucty().goTop();
  host.script("eizappu4", [&](formular& f) { static_cast<eizappu4&>(f).okButton()->click(); });
  eizappu4 empty(s, host);
  host.open(empty);
  EXPECT_TRUE(bucty().eof());
}

}  // namespace
