// The statement screen's currency payments and searches, driven as a user
// drives them: the foreign-currency invoice line, the other payment in a
// currency, "Hledat platbu", "Hledat" of the invoice pages and of the
// other-payments page.
#include <gtest/gtest.h>

#include <QLayout>
#include <QLineEdit>

#include "bank/bank_firm.h"
#include "bank/screens/currency_line_form.h"
#include "bank/screens/find_payment_dialog.h"
#include "bank/screens/other_currency_form.h"
#include "bank/screens/statement_screen.h"
#include "data/tables.h"
#include "invoices/received/screens/conditions_dialog.h"
#include "journal/screens/journal_search.h"
#include "runtime/screens/screen_host.h"

using namespace obr;
using namespace obr::bank;
using namespace obr::bank::ui;
using obr::ui::formular;
using test::money;

namespace {

// The tests add rows, then run opens the statement screen and carries out the steps inside it; the
// forms opened from there are answered by scripts queued under their names.
class CurrencyScreens : public ::testing::Test {
 protected:
  CurrencyScreens() {
    SharedValues& v = s.values();
    v.set("qpuloha", std::string("U2"));
    v.set("QPRU2", 3);
    v.set("qmutace", std::string("C"));
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    firm.rates();
    // A rate holds until the next one: on 9.3. and 10.3. the row of 8.3. applies, so 1 EUR is 26,
    // while the invoice of the first test was booked at 25.
    firm.add("kurz", {{{"mena", "EUR"}, {"jednotka", 1}, {"kurz", Decimal(25)}, {"datum", Date::ymd(2024, 3, 1)}},
                      {{"mena", "EUR"}, {"jednotka", 1}, {"kurz", Decimal(26)}, {"datum", Date::ymd(2024, 3, 8)}}});
    firm.add("doklady", {{{"druh", "DZ"}, {"pmd", "221.10"}, {"pdal", "321.00"}, {"pbanka", "221.10"}},
                         {{"druh", "OZ"}, {"pmd", "311.00"}, {"pdal", "221.10"}, {"pbanka", "221.10"}}});
    firm.add("bloky", {{{"blok", "1"}, {"nazblok", "Tuzemské"}}, {{"blok", "2"}, {"nazblok", "Zahraniční"}}});
    links.add(screen::kCurrencyLine, [](Session& s, obr::ui::ScreenHost& h) { return open_u18vuzapk(s, h); });
    links.add(screen::kOtherCurrency, open_u2vuzap3);
    links.add(screen::kFindPayment, open_u2nacvu1);
    links.add(screen::kConditions, invoices::received::ui::open_u2pdmfap);
  }

  // The steps run while the screen is open, and "cmdKonec" then closes it. A script still waiting
  // afterwards means that a form the test counted on did not open.
  void run(const std::function<void(u17vypuc&)>& steps) {
    host.script("u17vypuc", [&](formular& f) {
      auto& screen = static_cast<u17vypuc&>(f);
      steps(screen);
      screen.buttonNamed("cmdKonec")->click();
    });
    u17vypuc screen(s, host, links);
    host.open(screen);
    EXPECT_EQ(host.waiting(), 0u);
  }
  template <class Form>
  void on(const char* name, std::function<void(Form&)> steps) {
    // steps is captured by value, because the host keeps the script after this call has returned.
    // The cast is unchecked, so the name and Form have to belong together.
    host.script(name, [steps](formular& f) { steps(static_cast<Form&>(f)); });
  }
  static int rows(u17vypuc& screen, Page p) { return screen.list(p)->model()->rowCount(); }
  // A click on the list's cell of the caption in the row.
  static void clickCell(u17vypuc& screen, Page p, const QString& caption, int row) {
    const QModelIndex cell = screen.list(p)->model()->index(row, screen.columnOf(p, caption));
    screen.list(p)->setCurrentIndex(cell);
    // Choosing the cell does not emit clicked, so the signal is sent by hand, once the row is
    // current.
    emit screen.list(p)->clicked(cell);
  }
  static void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->setText(text);
    // setText clears the modified flag and emits no editingFinished, on which the form recomputes,
    // so both are supplied here, in this order.
    field->setModified(true);
    emit field->editingFinished();
  }

  test::BankFirm firm;
  Session& s = firm.s;
  obr::ui::ScriptedScreenHost host;
  obr::ui::ScreenLinks links;
};

TEST_F(CurrencyScreens, PayingAForeignInvoiceInItsCurrency) {
  // 10.00 EUR at 25 is 250.00, given here as the exempt amount, with no base and no VAT.
  firm.addInvoice("dofa", {.block = "2", .number = 1, .subject = "Export", .base23 = Decimal(), .vat23 = Decimal(),
                           .exempt = money(25000), .currency = "EUR", .rate = Decimal(25), .foreign = money(1000)});
  firm.addInvoice("dofa", {.number = 2});
  // Answers the first click below; the second click gets the script that is queued inside run.
  on<u18vuzapk>("u18vuzapk", [&](u18vuzapk& form) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zápis výpisu z banky zahraničí          Pekárna Novák"));
    EXPECT_EQ(form.textField()->text(), "DZ1 - Export");
    EXPECT_EQ(form.shownField("zbyva")->text(), "10,00");
    EXPECT_FALSE(form.differenceRowShown());
    // Brings the layout up to date, so that sizeHint counts the rows as they are now shown.
    form.layout()->activate();
    EXPECT_LE(form.sizeHint().width(), 1366);  // a notebook's screen
    // "Storno" after a rate look-up: nothing written, the statement date as it was.
    form.dateField()->setDate(Date::ymd(2024, 3, 9));
    // 10.00 EUR at 26, against the 250.00 of the invoice, so the difference row appears.
    EXPECT_EQ(form.czkField()->text(), "260,00");
    EXPECT_EQ(form.shownField("zedne")->text(), "08.03.2024");
    EXPECT_TRUE(form.differenceRowShown());
    form.cancelButton()->click();
  });
  run([&](u17vypuc& screen) {
    EXPECT_TRUE(screen.buttonNamed("cmdPlatbaMenaP")->isEnabled());
    EXPECT_TRUE(screen.buttonNamed("cmdHledatP")->isEnabled());
    EXPECT_TRUE(screen.buttonNamed("cmdPlatbaMenaO")->isEnabled());
    // The order is set on the table and not through the list, so the list has to be refreshed
    // before its row 1 is the foreign invoice.
    firm.table("dofa").setOrder("porci");
    screen.list(Page::Received)->refresh();
    clickCell(screen, Page::Received, "Zbývá v měně", 1);  // block 1 sorts first
    EXPECT_TRUE(firm.journal().empty());
    EXPECT_EQ(s.values().date("qdatum"), Date::ymd(2024, 3, 10));

    on<u18vuzapk>("u18vuzapk", [&](u18vuzapk& form) {
      type(form.paidField(), "4");
      form.dateField()->setDate(Date::ymd(2024, 3, 9));
      // 4.00 EUR at 26 is 104.00, against 100.00 at the invoice's own rate of 25; the 4.00 over
      // goes to account 563.00.
      EXPECT_EQ(form.amountField()->text(), "104,00");
      EXPECT_EQ(form.differenceAmountField()->text(), "4,00");
      EXPECT_EQ(form.differenceDebitField()->text(), "563.00");
      form.saveButton()->click();
      EXPECT_TRUE(form.released());
    });
    // A click in this column opens the line just as one in "Zbývá v měně" did.
    clickCell(screen, Page::Received, "Částka v měně", 1);
    EXPECT_EQ(rows(screen, Page::Received), 2);  // partly paid: still listed
  });
  EXPECT_EQ(firm.journal().size(), 2u);
  // The invoice is paid off at its own rate: 100.00 and not the 104.00 that left the bank, the
  // other 4.00 being the difference.
  EXPECT_EQ(firm.stored("dofa", 1, "jizuhr").number(), money(10000));
  EXPECT_EQ(firm.stored("dofa", 1, "menjizuhr").number(), money(400));
  EXPECT_EQ(s.values().text("qcisdokl"), "0");
}

TEST_F(CurrencyScreens, OtherPaymentsInACurrencyAndTheJournalSearch) {
  // Two of the three rows touch the bank account 221.10. By date they run "Úrok", "Mzdy", "Nájem",
  // by amount "Úrok", "Nájem", "Mzdy" and by text "Mzdy", "Nájem", "Úrok", so the orders can be
  // told apart.
  firm.add("denik", {{{"datum", Date::ymd(2024, 1, 5)}, {"castka", money(150000)}, {"popis", "Nájem"},
                      {"md", "518.00"}, {"dal", "221.10"}},
                     {{"datum", Date::ymd(2024, 1, 3)}, {"castka", money(50000)}, {"popis", "Úrok"}, {"md", "221.10"},
                      {"dal", "662.00"}},
                     {{"datum", Date::ymd(2024, 1, 4)}, {"castka", money(200000)}, {"popis", "Mzdy"}, {"md", "521.00"},
                      {"dal", "331.00"}}});
  // Three rows were added and four are counted before saving, so the form's own row is in the
  // journal from the opening on.
  on<u2vuzap3>("u2vuzap3", [&](u2vuzap3& form) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Zápis výpisu z banky           Pekárna Novák"));
    form.layout()->activate();
    EXPECT_LE(form.sizeHint().width(), 1366);
    // The whole journal stands while the form is open.
    EXPECT_EQ(firm.table("denik").countVisible(), 4u);
    form.currencyField()->setValue("EUR");
    // Leaving the field looks up the rate: 26 for the statement date 10.3.
    form.currencyLeft();
    EXPECT_EQ(form.rateField()->text(), "26,00000");
    type(form.foreignField(), "10");
    EXPECT_EQ(form.amountField()->text(), "260,00");
    type(form.rateField(), "30");
    EXPECT_EQ(form.amountField()->text(), "260,00");  // a rate alone recomputes nothing
    type(form.creditField(), "518.00");
    form.saveButton()->click();
    EXPECT_TRUE(form.released());
  });
  run([&](u17vypuc& screen) {
    screen.showPage(Page::Other);
    EXPECT_EQ(rows(screen, Page::Other), 2);  // the bank rows, by date
    EXPECT_EQ(firm.table("denik").order(), "DATUM");
    screen.buttonNamed("cmdPlatbaMenaO")->click();
    EXPECT_EQ(rows(screen, Page::Other), 4);  // the whole journal until the page is left
    screen.showPage(Page::Received);
    screen.showPage(Page::Other);
    // Coming back puts the bank filter on again: "Nájem", "Úrok" and the new payment, without
    // "Mzdy".
    EXPECT_EQ(rows(screen, Page::Other), 3);

    // A search for 1000: the whole journal in amount order, on the first row of 1000.00 or more.
    host.script("u2pdmud", [&](formular& f) {
      auto& d = static_cast<journal::ui::u2pdmud&>(f);
      type(d.amount(), "1000");
      d.okButton()->click();
    });
    screen.buttonNamed("cmdHledatO")->click();
    EXPECT_EQ(rows(screen, Page::Other), 4);
    EXPECT_EQ(firm.table("denik").order(), "CASTKA");
    // In amount order the rows are 260.00, 500.00, 1500.00 and 2000.00, so the first to reach
    // 1000.00 is the third.
    EXPECT_EQ(text::trim(firm.table("denik").text("popis")), "Nájem");
    // A header click orders by the text.
    screen.sortOther(3);
    EXPECT_EQ(firm.table("denik").order(), "POPIS");
  });
  // Hides the helper of the same name from here on.
  const auto rows = firm.journal();
  ASSERT_EQ(rows.size(), 4u);
  // The amount shown was saved as it stood; 10.00 EUR at the retyped rate of 30 would be 300.00.
  EXPECT_EQ(rows.back().amount, money(26000));
  EXPECT_EQ(rows.back().dal, "518.00");
  EXPECT_EQ(firm.dialogs.statuses.back(), kNotARegister);
}

TEST_F(CurrencyScreens, TheWholeJournalForCustomer316) {
  s.values().set("qmain", kCustomerDravoten);
  // The first row does not touch account 221.10, so the bank filter seen in the test above would
  // leave one row.
  firm.add("denik", {{{"castka", money(100)}, {"md", "518.00"}, {"dal", "331.00"}},
                     {{"castka", money(100)}, {"md", "221.10"}, {"dal", "331.00"}}});
  run([&](u17vypuc& screen) {
    screen.showPage(Page::Other);
    EXPECT_EQ(rows(screen, Page::Other), 2);
  });
}

TEST_F(CurrencyScreens, TheInvoicePagesSearches) {
  firm.addInvoice("dofa", {.number = 1, .subject = "KANCELÁŘ", .duty = money(10000), .vars = "0000123"});
  firm.addInvoice("dofa", {.number = 2, .vars = "999"});
  firm.addInvoice("odfa", {.number = 3, .vars = "0000123"});
  firm.addInvoice("odfa", {.number = 4, .vars = "555"});
  run([&](u17vypuc& screen) {
    // "Hledat platbu": the rest with customs duty on the received page.
    on<u2nacvu1>("u2nacvu1", [&](u2nacvu1& d) {
      type(d.czkField(), "1310");
      d.okButton()->click();
    });
    screen.buttonNamed("cmdHledatPlatbuP")->click();
    EXPECT_EQ(rows(screen, Page::Received), 1);
    EXPECT_EQ(firm.table("dofa").number("porci"), Decimal(1));
    // "Hledat" does not count the duty.
    host.script("u2pdmfap", [&](formular& f) {
      auto& d = static_cast<invoices::received::ui::u2pdmfap&>(f);
      type(d.field("qcastka"), "1310");
      d.okButton()->click();
    });
    // Without the duty both received invoices have a rest of 1210.00, so 1310.00 finds neither.
    screen.buttonNamed("cmdHledatP")->click();
    EXPECT_EQ(rows(screen, Page::Received), 0);
    // "Zaplacené" leaves the list empty; a lower-case text finds the subject.
    host.script("u2pdmfap", [&](formular& f) {
      auto& d = static_cast<invoices::received::ui::u2pdmfap&>(f);
      d.paidState()->option(3)->click();
      d.okButton()->click();
    });
    screen.buttonNamed("cmdHledatP")->click();
    EXPECT_EQ(rows(screen, Page::Received), 0);
    host.script("u2pdmfap", [&](formular& f) {
      auto& d = static_cast<invoices::received::ui::u2pdmfap&>(f);
      d.paidState()->option(2)->click();
      type(d.field("QRETEZ"), "kancelář");
      d.okButton()->click();
    });
    // Invoice 1 is found, so neither the 1310.00 nor the paid state of the two searches before has
    // carried over into this one.
    screen.buttonNamed("cmdHledatP")->click();
    EXPECT_EQ(rows(screen, Page::Received), 1);

    // The issued page: "123" finds "0000123"; leaving the page and coming back drops the search.
    screen.showPage(Page::Issued);
    on<u2nacvu1>("u2nacvu1", [&](u2nacvu1& d) {
      type(d.varsField(), "123");
      d.backButton()->click();
    });
    // The dialog is left by its back button and not by OK, yet the search still runs, and qnavrat
    // is set afterwards.
    screen.buttonNamed("cmdHledatPlatbuV")->click();
    EXPECT_EQ(rows(screen, Page::Issued), 1);
    EXPECT_TRUE(s.values().logical("qnavrat"));
    screen.showPage(Page::Received);
    // The received page has dropped its own search in the same way, from one row back to two.
    EXPECT_EQ(rows(screen, Page::Received), 2);
    screen.showPage(Page::Issued);
    EXPECT_EQ(rows(screen, Page::Issued), 2);
  });
}

}  // namespace
