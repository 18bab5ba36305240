// The item dialogs of a payment, driven as a user drives them.
#include "payments/screens/order_item_dialogs.h"

#include <gtest/gtest.h>

#include "payments/order_items.h"
#include "payments/screens/payment_screens.h"
#include "runtime/screens/labels.h"

using namespace obr;
using namespace obr::payments;
using namespace obr::payments::ui;
using obr::ui::formular;

namespace {

// Opens the tables the item dialogs need and makes the invoice current, since the open functions
// are given just the session and the host. Three accounts belong to the firm and one to another
// firm.
class ItemDialogs : public test::PaymentScreenTest {
 protected:
  ItemDialogs() {
    firm.add("bucty", {{{"ubucet", "19-123456789/0100"}, {"ubanka", "Komerční banka"}, {"ico", test::kFirmIco}},
                       {{"ubucet", "2000145399/0800"}, {"ubanka", "Česká spořitelna"}, {"ico", test::kFirmIco}},
                       {{"ubucet", "2000145399/0800"}, {"umena", "EUR"}, {"ico", test::kFirmIco}},
                       {{"ubucet", "777/0300"}, {"ico", "99999999"}}});
    // The two amounts agree: 4 EUR at a rate of 25 make 100. The plain dialog offers 100,00 and
    // the currency dialog 4,00.
    firm.add("dofa", {{{"blok", "20"}, {"porci", 7}, {"predmet", "Nákup materiálu"}, {"castka", 100},
                       {"doduc", "19-123456789/0100"}, {"vars", "20120"}, {"mena", "EUR"}, {"kurz", 25},
                       {"mencastka", 4}, {"bic", "GIBACZPX"}}});
    firm.table("vprikaz");
    firm.table("vprikarc");
    firm.table("hrtipu");
    firm.table("dofa").goTop();
  }
  db::Table& order() { return firm.table("vprikaz"); }
  // The name must be that of an existing label, as the result of findChild is used without a test
  // for null.
  QString label(formular& f, const char* name) { return f.findChild<obr::ui::text*>(name)->caption(); }
};

// Runs the dialog from the values it offers to the stored order row. The changed account and the
// changed amount must both arrive, in place of the offered first account and 100.
TEST_F(ItemDialogs, SavingWritesTheValuesAsTheyStandInTheFields) {
  host.script("einacpu1", [&](formular& f) {
    auto& d = static_cast<einacpu1&>(f);
    EXPECT_EQ(f.windowTitle(), kItemCaption);
    EXPECT_EQ(f.pos(), f.screen()->availableGeometry().topLeft());
    EXPECT_EQ(f.focusWidget(), d.saveCancel()->ulozit());
    EXPECT_EQ(label(f, "lblNaUcet"), "Na účet");
    EXPECT_EQ(label(f, "lblCastka"), "Částka");
    EXPECT_EQ(label(f, "lblZUctu"), "Z našeho účtu");
    EXPECT_EQ(d.textField()->text(), "Nákup materiálu");
    EXPECT_EQ(d.amountField()->text(), "100,00");
    EXPECT_EQ(d.variableField()->text(), "20120");
    EXPECT_EQ(d.dueField()->text(), "05.03.2024");
    EXPECT_EQ(d.payerList()->currentText(), "19-123456789/0100");
    EXPECT_EQ(d.swiftField(), nullptr);
    EXPECT_EQ(d.payerList()->count(), 3);  // the firm's accounts only
    d.payerList()->setCurrentIndex(1);
    // Setting the index from code does not send activated, which a user's choice would.
    emit d.payerList()->activated(1);
    // The cursor has not left the field when the save button is clicked, so saving must pick up
    // the 60 without waiting for a change of focus.
    type(f, d.amountField(), "60");  // still in the field
    d.saveCancel()->ulozit()->click();
  });
  EXPECT_EQ(open_eiprespu(s, host), QDialog::Accepted);
  ASSERT_EQ(order().countVisible(), 1u);
  order().goTop();
  EXPECT_EQ(order().number("castka"), Decimal(60));
  EXPECT_EQ(text::trimRight(order().text("pbucet")), "2000145399/0800");
  // 60 of the 100 are now placed, a part payment, so the amount stands in castkapcu.
  EXPECT_EQ(firm.table("dofa").number("castkapcu"), Decimal(60));
  // The scripted dialog was really opened; a script left over would mean the checks inside it did
  // not run.
  EXPECT_EQ(host.waiting(), 0u);
}

// The invoice is checked as well as the order: a cancelled dialog may not leave a change waiting
// in its buffer.
TEST_F(ItemDialogs, StornoWritesNothing) {
  host.script("einacpu1", [&](formular& f) {
    auto& d = static_cast<einacpu1&>(f);
    type(f, d.amountField(), "60");
    QTest::keyClick(d.amountField(), Qt::Key_Escape);
  });
  EXPECT_EQ(open_eiprespu(s, host), QDialog::Rejected);
  EXPECT_EQ(order().countVisible(), 0u);
  EXPECT_FALSE(firm.table("dofa").hasChanges());
}

TEST_F(ItemDialogs, TheCurrencyDialogTakesTheIbanAndTheSwiftCode) {
  host.script("einacpu2", [&](formular& f) {
    auto& d = static_cast<einacpu2&>(f);
    EXPECT_EQ(label(f, "lblNaUcet"), "Na účet/IBAN");
    EXPECT_EQ(label(f, "lblCastka"), "Částka v měně");
    EXPECT_EQ(label(f, "lblSwift"), "SWIFT");
    EXPECT_EQ(d.accountField()->maxLength(), 34);
    EXPECT_EQ(d.swiftField()->maxLength(), 34);
    EXPECT_EQ(d.swiftField()->text(), "GIBACZPX");
    EXPECT_EQ(d.amountField()->text(), "4,00");
    // Entries 1 and 2 have the same account number and differ in currency, so the EUR account is
    // picked by position, not by its text.
    d.payerList()->setCurrentIndex(2);
    emit d.payerList()->activated(2);
    d.saveCancel()->ulozit()->click();
  });
  EXPECT_EQ(open_eiprespu2(s, host), QDialog::Accepted);
  ASSERT_EQ(order().countVisible(), 1u);
  order().goTop();
  EXPECT_EQ(text::trimRight(order().text("pbic")), "GIBACZPX");
  EXPECT_EQ(text::trimRight(order().text("mena")), "EUR");
  // The whole 4 EUR were taken, so the invoice is marked as fully placed.
  EXPECT_TRUE(firm.table("dofa").logical("pu"));
}

// With this qmain the list also offers the account of firm 99999999, 3 + 1 = 4.
TEST_F(ItemDialogs, OneInstallationChoosesAmongEveryFirmsAccountsWhileTheDialogIsOpen) {
  s.values().set("qmain", kCustomerKruv);
  host.script("einacpu1", [&](formular& f) {
    auto& d = static_cast<einacpu1&>(f);
    EXPECT_EQ(d.payerList()->count(), 4);
    d.saveCancel()->storno()->click();
  });
  open_eiprespu(s, host);
  // The table is still open, so table() returns it as it stands and sets no filter of its own. The
  // count of 3 therefore shows that closing the dialog brought the firm's filter back, even after
  // Storno.
  EXPECT_EQ(firm.table("bucty").countVisible(), 3u);  // the firm's own again
}

}  // namespace
