// The earlier CZK line forms driven offscreen: u2vuzap2 pays a received
// invoice through its fields and "Uložit", u2vuzap6 with the keep flag
// opens on the line saved before, "Storno" stores nothing.

#include "earlier/bank/screens/czk_line_forms.h"
#include "earlier/bank/screens/foreign_line_form.h"

#include <gtest/gtest.h>

#include "bank/bank_firm.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::earlier::bank;
using namespace obr::earlier::bank::ui;
using obr::bank::Book;
using obr::bank::Payment;
using obr::ui::formular;
using test::money;

namespace {

// Drives the real forms without a visible window. A test queues a script under a form's name; the
// matching open function builds the form, lets the script fill fields and press a button, and
// returns the dialog's result. The script must therefore be queued before the form is opened, and
// the invoice handed off before that. What was stored is then checked in the firm's tables.
class EarlierLineForms : public ::testing::Test {
 protected:
  EarlierLineForms() { firm.s.values().set("QPRU2", 3); }  // the right to enter data
  void handOff(const std::string& book) {
    const Book which = book == "dofa" ? Book::Received : Book::Issued;
    obr::bank::publishHandOff(firm.s.values(), obr::bank::invoiceHandOff(firm.table(book), which, Payment::Czk),
                              Payment::Czk);
  }
  // Imitates typing. QLineEdit::setText resets the modified flag and does not emit
  // editingFinished, so the flag is set after the text and the signal is sent by hand; without
  // them a form that reacts to an edited field would not notice the new value.
  static void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->setText(text);
    field->setModified(true);
    emit field->editingFinished();
  }

  test::BankFirm firm;
  obr::ui::ScriptedScreenHost host;
};

TEST_F(EarlierLineForms, U2vuzap2PaysTheInvoiceItWasOpenedFor) {
  firm.addInvoice("dofa", {.number = 15});
  handOff("dofa");
  host.script("u2vuzap2", [&](formular& f) {
    auto& form = static_cast<EarlierLineForm&>(f);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zápis výpisu z banky           Pekárna Novák"));
    EXPECT_EQ(form.proposalField("md")->text(), "321.00");
    // The whole 1,210.00 is proposed, shown with a decimal comma; typing 500 turns it into a
    // partial payment.
    EXPECT_EQ(form.amountField()->text(), "1210,00");
    type(form.amountField(), "500");
    form.saveButton()->click();
  });
  // The script above runs inside this call, which returns once the form has closed.
  EXPECT_EQ(open_u2vuzap2(firm.s, host, Purpose::Received), QDialog::Accepted);
  EXPECT_EQ(firm.stored("dofa", 1, "jizuhr").number(), money(50000));
  ASSERT_EQ(firm.journal().size(), 1u);
  EXPECT_EQ(firm.journal()[0].amount, money(50000));
}

TEST_F(EarlierLineForms, U2vuzap6WithTheKeepFlagOpensOnTheLineBeforeAndStornoStoresNothing) {
  firm.s.values().set("textucel", 1);
  firm.s.values().set("qpopis", std::string("Poplatek"));
  host.script("u2vuzap6", [&](formular& f) {
    auto& form = static_cast<EarlierLineForm&>(f);
    type(form.amountField(), "125");
    // Must be replaced, as a line without invoice is proposed with the bank account on both sides.
    type(form.creditField(), "518.00");
    form.saveButton()->click();
  });
  EXPECT_EQ(open_u2vuzap6(firm.s, host, Purpose::Other), QDialog::Accepted);
  host.script("u2vuzap6", [&](formular& f) {
    auto& form = static_cast<EarlierLineForm&>(f);
    // The amount comes from the first form's save, reformatted from the typed "125".
    EXPECT_EQ(form.amountField()->text(), "125,00");
    EXPECT_EQ(form.creditField()->text(), "518.00");
    form.cancelButton()->click();
  });
  EXPECT_EQ(open_u2vuzap6(firm.s, host, Purpose::Other), QDialog::Rejected);
  EXPECT_EQ(firm.journal().size(), 1u);
  // No half-entered row may be left pending in the journal, since a later commit could still write
  // it.
  EXPECT_FALSE(firm.table("denik").hasChanges());
}

TEST_F(EarlierLineForms, U2vuzapkPaysACurrencyInvoiceAtTheRateTyped) {
  firm.s.values().set("qmain", obr::bank::kCustomerDravoten);
  firm.add("doklady", {{{"druh", "DZ"}, {"pmd", "221.10"}, {"pdal", "321.00"}, {"pbanka", "221.10"}}});
  firm.chart({"563.10", "663.10"});
  firm.addInvoice("dofa", {.block = "2", .number = 3, .subject = "Dovoz", .base23 = Decimal(), .vat23 = Decimal(),
                           .exempt = money(2500000), .currency = "EUR", .rate = Decimal(25),
                           .foreign = money(100000)});
  // Handed off as a currency payment, unlike handOff above, which always publishes a CZK one.
  obr::bank::publishHandOff(firm.s.values(),
                            obr::bank::invoiceHandOff(firm.table("dofa"), Book::Received, Payment::Currency),
                            Payment::Currency);
  host.script("u2vuzapk", [&](formular& f) {
    auto& form = static_cast<u2vuzapk&>(f);
    EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Zápis výpisu z banky zahraničí")));
    EXPECT_FALSE(form.differenceRowShown());
    // 26 against the invoice's 25 makes a difference of 1,000.00 crowns on 1,000.00 EUR. Leaving
    // the field has to bring up the hidden row before anything is saved.
    type(form.rateField(), "26");
    EXPECT_TRUE(form.differenceRowShown());
    EXPECT_EQ(form.differenceDebitField()->text(), "563.10");
    form.saveButton()->click();
  });
  EXPECT_EQ(open_u2vuzapk(firm.s, host, Purpose::Received), QDialog::Accepted);
  // One row for the 26,000.00 paid and one for the difference.
  ASSERT_EQ(firm.journal().size(), 2u);
  EXPECT_EQ(firm.journal()[0].amount, money(2600000));
  EXPECT_EQ(firm.journal()[1].md, "563.10");
}

}  // namespace
