// The statement line of a foreign-currency invoice and the other payment in
// a currency: rates for one unit, the crowns, the exchange difference and
// its accounts, the marking in the currency, numbers, "Storno", the copies
// into cash registers.
#include "bank/currency_line.h"

#include <gtest/gtest.h>

#include "bank/bank_firm.h"
#include "bank/other_currency.h"
#include "data/tables.h"
#include "runtime/dialog_service.h"

using namespace obr;
using namespace obr::bank;
using test::money;

namespace {

using Posting = test::BankFirm::Posting;

// Each test builds its own firm in f.dir, so rows, shared values and expected dialogs do not carry
// over. The tests drive a line as a form does: open it, change a field, call the function for
// leaving that field, then save or cancel.
class CurrencyLineTest : public ::testing::Test {
 protected:
  CurrencyLineTest() {
    data::createMissingTables(data::Folder::Root, f.dir.path(), &f.clock);
    f.rates();
    // The rate of a day is the latest one listed on or before it: 5 March gives 25 for EUR and 10
    // March gives 26. HUF is listed for 100 units, so 6.35 means 0.0635 for one unit and 6.40
    // means 0.064.
    f.add("kurz", {{{"mena", "EUR"}, {"jednotka", 1}, {"kurz", Decimal(25)}, {"datum", Date::ymd(2024, 3, 1)}},
                   {{"mena", "EUR"}, {"jednotka", 1}, {"kurz", Decimal(26)}, {"datum", Date::ymd(2024, 3, 8)}},
                   {{"mena", "HUF"}, {"jednotka", Decimal(100)}, {"kurz", Decimal::fromUnits(635, 2)},
                    {"datum", Date::ymd(2024, 3, 1)}},
                   {{"mena", "HUF"}, {"jednotka", Decimal(100)}, {"kurz", Decimal::fromUnits(640, 2)},
                    {"datum", Date::ymd(2024, 3, 8)}}});
    // These are the accounts of the invoices themselves. The payment puts them on the opposite
    // side: OZ has 311.00 as pmd, and its payment credits 311.00 against the bank account 221.10.
    f.add("doklady", {{{"druh", "DZ"}, {"pmd", "221.10"}, {"pdal", "321.00"}, {"pbanka", "221.10"}},
                      {{"druh", "OZ"}, {"pmd", "311.00"}, {"pdal", "221.10"}, {"pbanka", "221.10"}}});
    // The exchange difference is posted to these two accounts: 563.00 for a loss, 663.00 for a
    // gain.
    f.chart({"563.00", "663.00"});
  }

  // A foreign invoice of `foreign` units at `rate`, its CZK in the exempt band.
  void addForeign(const std::string& book, long long number, const std::string& currency, Decimal rate,
                  Decimal foreign, Decimal czk) {
    // Base and VAT are set to zero explicitly, because the helper's invoice otherwise has amounts
    // of its own and czk would not be the whole total.
    f.addInvoice(book, {.block = "2", .number = number, .subject = "Export", .base23 = Decimal(), .vat23 = Decimal(),
                        .exempt = czk, .currency = currency, .rate = rate, .foreign = foreign});
  }

  CurrencyLine open(const std::string& book) {
    const Book which = book == "dofa" ? Book::Received : Book::Issued;
    // The invoice reaches the line through the shared values, so the hand-off has to be published
    // before the line is opened. It is taken from the row the book's table stands on, which is why
    // tests with several invoices move to a row first.
    publishHandOff(v, invoiceHandOff(f.table(book), which, Payment::Currency), Payment::Currency);
    std::optional<CurrencyLine> l = openCurrencyLine(f.s, which == Book::Received ? Purpose::Received : Purpose::Issued);
    EXPECT_TRUE(l.has_value());
    // A failed opening is reported by the check above. The empty line returned here lets the test
    // go on without reading an empty optional.
    return l.value_or(CurrencyLine{});
  }
  // Pays `paid` of the currency on `date`, as the user leaves the two fields.
  CurrencyLine payOn(const std::string& book, Decimal paid, Date date) {
    CurrencyLine l = open(book);
    l.date = date;
    l.paid = paid;
    // Setting the fields alone converts nothing. This call looks up the rate of l.date and works
    // out the crowns and the difference: 4.00 EUR on 10 March gives 104.00, and -4.00 against an
    // invoice at 25.
    paymentLeft(f.s, l);
    return l;
  }
  Decimal stored(const std::string& book, const char* field, std::int64_t row = 1) {
    return f.stored(book, row, field).number();
  }

  test::BankFirm f;
  // A reference into f, so it has to stay declared after it.
  SharedValues& v = f.s.values();
};

TEST_F(CurrencyLineTest, IssuedInvoicePaidInFullAtAHigherRate) {
  addForeign("odfa", 1, "EUR", Decimal(25), money(1000), money(25000));
  CurrencyLine l = open("odfa");
  // The line opens with the whole rest at the invoice's own rate, 10.00 EUR × 25 = 250.00, so
  // there is no difference until a date with another rate is entered.
  EXPECT_EQ(l.paid, money(1000));
  EXPECT_EQ(l.czk, money(25000));
  EXPECT_FALSE(l.differenceShown());
  EXPECT_EQ(l.debit, "221.10");
  EXPECT_EQ(l.credit, "311.00");
  // Opening already puts a row into the journal under the pending number. Saving or cancelling has
  // to settle that row.
  EXPECT_EQ(text::trim(f.table("denik").text("cisdokl")), kPendingNumber);
  l.date = Date::ymd(2024, 3, 10);
  paymentLeft(f.s, l);
  EXPECT_EQ(l.rate, Decimal(26));
  EXPECT_EQ(l.czk, money(26000));
  // The difference is the value at the invoice's rate less the value at the day's rate: 250.00 -
  // 260.00 = -10.00. For an issued invoice this negative sign means a gain.
  EXPECT_EQ(l.difference, money(-1000));
  EXPECT_EQ(l.rateDate, Date::ymd(2024, 3, 8));  // "Ze dne": the rate's own day
  ASSERT_EQ(saveCurrencyLine(f.s, l).end, SaveEnd::Saved);
  // The second row carries the difference without its sign. Together the two rows leave 260.00 -
  // 10.00 = 250.00 on the credit of 311.00, exactly what the invoice was booked at.
  EXPECT_EQ(f.journal(), (std::vector<Posting>{{"VU", "0", "OZ1 - Export", money(26000), "221.10", "311.00"},
                                               {"VU", "0", "OZ1 - kurzový rozdíl", money(1000), "311.00", "663.00"}}));
  // The invoice is marked with 250.00, not with the 260.00 received. Otherwise an invoice paid at
  // another rate would never match its own total in crowns.
  EXPECT_EQ(stored("odfa", "jizuhr"), money(25000));
  EXPECT_EQ(stored("odfa", "menjizuhr"), money(1000));
  EXPECT_EQ(f.stored("odfa", 1, "datzapl").date(), Date::ymd(2024, 3, 10));
  EXPECT_EQ(v.date("qdatum"), Date::ymd(2024, 3, 10));  // the statement date, not the rate's
  EXPECT_EQ(v.text("qdal"), "311.00");
  EXPECT_EQ(text::trim(f.stored("denik", 1, "vazkli").text()), "K21");
}

TEST_F(CurrencyLineTest, ReceivedInvoicePaidInPartAtAHigherRate) {
  addForeign("dofa", 1, "EUR", Decimal(25), money(1000), money(25000));
  CurrencyLine l = payOn("dofa", money(400), Date::ymd(2024, 3, 10));
  EXPECT_EQ(l.czk, money(10400));
  EXPECT_EQ(l.differenceAmount, money(400));
  ASSERT_EQ(saveCurrencyLine(f.s, l).end, SaveEnd::Saved);
  // A received invoice paid at a higher rate costs more, so the difference is a loss on the debit
  // of 563.00. Account 321.00 is left with 104.00 - 4.00 = 100.00 on its debit, which is 4.00 EUR
  // at 25.
  EXPECT_EQ(f.journal(), (std::vector<Posting>{{"VU", "0", "DZ1 - Export", money(10400), "321.00", "221.10"},
                                               {"VU", "0", "DZ1 - kurzový rozdíl", money(400), "563.00", "321.00"}}));
  EXPECT_EQ(stored("dofa", "jizuhr"), money(10000));  // the part at the invoice's own rate
  EXPECT_EQ(stored("dofa", "menjizuhr"), money(400));
  EXPECT_TRUE(f.stored("dofa", 1, "datzapl").date().isEmpty());
  EXPECT_EQ(v.text("qcisdokl"), "0");

  // An over-payment stays unpaid.
  addForeign("dofa", 2, "EUR", Decimal(25), money(1000), money(25000));
  l = payOn("dofa", money(1100), Date::ymd(2024, 3, 5));
  EXPECT_FALSE(l.differenceShown());  // the invoice's rate on that day
  ASSERT_EQ(saveCurrencyLine(f.s, l).end, SaveEnd::Saved);
  EXPECT_TRUE(f.stored("dofa", 2, "datzapl").date().isEmpty());
  EXPECT_EQ(stored("dofa", "menjizuhr", 2), money(1100));
}

// One sign rule for every installation, whichever field was left last.
TEST_F(CurrencyLineTest, TheDifferenceKeepsItsSignForEveryCustomer) {
  addForeign("dofa", 1, "EUR", Decimal(25), money(1000), money(25000));
  for (int customer : {0, kCustomerLomdar}) {
    SCOPED_TRACE(customer);
    // Set before the line is opened, so that the whole sequence runs under this customer.
    v.set("qmain", customer);
    CurrencyLine l = payOn("dofa", money(1000), Date::ymd(2024, 3, 10));
    // The typed crowns equal the converted ones. Leaving this field must give the same -10.00 as
    // leaving the payment did, with no change of sign between the two ways.
    l.czk = money(26000);
    czkLeft(l, customer);
    EXPECT_EQ(l.difference, money(-1000));
    EXPECT_EQ(l.differenceDebit, kExchangeLoss);
    EXPECT_EQ(l.differenceCredit, "321.00");
    // Back to a day of the invoice's rate: no difference is left over.
    l.date = Date::ymd(2024, 3, 2);
    // On 2 March the rate is 25 again, so the difference and its accounts from the earlier date
    // must be cleared, not kept.
    paymentLeft(f.s, l);
    EXPECT_FALSE(l.differenceShown());
    cancelCurrencyLine(f.s, l);
  }
  // Customer 98: the typed crowns set the rate.
  CurrencyLine l = payOn("dofa", money(1000), Date::ymd(2024, 3, 2));
  // The rate follows from the crowns: 255.00 / 10.00 = 25.50. The difference is then 250.00 -
  // 255.00 = -5.00.
  l.czk = money(25500);
  czkLeft(l, kCustomerFesk);
  EXPECT_EQ(l.rate, Decimal::fromUnits(2550, 2));
  EXPECT_EQ(l.difference, money(-500));
  cancelCurrencyLine(f.s, l);
}

TEST_F(CurrencyLineTest, ACurrencyListedForAHundredUnits) {
  // 10 000.00 HUF at 0.0635 is 635.00 crowns. If the listed 6.35 were not divided by its 100
  // units, the payment would come out a hundred times too high.
  addForeign("dofa", 1, "HUF", Decimal::fromUnits(635, 4), money(1000000), money(63500));
  CurrencyLine l = payOn("dofa", money(1000000), Date::ymd(2024, 3, 5));
  EXPECT_EQ(l.rate.format(5, false), "0,06350");
  EXPECT_FALSE(l.differenceShown());
  l.date = Date::ymd(2024, 3, 10);
  paymentLeft(f.s, l);
  EXPECT_EQ(l.czk, money(64000));
  EXPECT_EQ(l.difference, money(-500));
  // The same by the typed rate.
  l.rate = Decimal::fromUnits(64, 3);
  rateLeft(l);
  EXPECT_EQ(l.czk, money(64000));
  EXPECT_EQ(l.difference, money(-500));
  cancelCurrencyLine(f.s, l);

  // Another payment of 10 000.00 HUF on that day.
  OtherCurrencyLine o = openOtherCurrency(f.s);
  Line line = currentLine(f.s, o.line);
  line.date = Date::ymd(2024, 3, 10);
  // The date is written into the line before the currency is chosen, because the rate is looked up
  // for the line's date. 10 March gives 0.064 and so 640.00 crowns.
  writeLine(f.s, o.line, line);
  currencyChosen(f.s, o, "HUF");
  o.foreign = money(1000000);
  foreignLeft(f.s, o);
  EXPECT_EQ(currentLine(f.s, o.line).amount, money(64000));
  f.addRegister("H1", "221.10");
  f.dialogs.expect(kRegisterQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  ASSERT_EQ(saveOtherCurrency(f.s, o).end, SaveEnd::Saved);
  db::Table& poklad = f.table("poklad");
  poklad.goBottom();
  // The register copy keeps the rate for one unit as well.
  EXPECT_EQ(poklad.number("vakurz"), Decimal::fromUnits(64, 3));
  EXPECT_EQ(poklad.number("castka"), money(64000));
}

TEST_F(CurrencyLineTest, AnInvoiceWithoutACurrencyAmountIsPaidInCrowns) {
  f.addInvoice("dofa", {.number = 1, .base23 = money(100000), .vat23 = Decimal()});
  // A new line takes its date from this shared value. The later checks rely on cancelling giving
  // the same day back.
  v.set("qdatum", Date::ymd(2024, 3, 12));
  CurrencyLine l = open("dofa");
  EXPECT_EQ(l.paid, Decimal());
  EXPECT_FALSE(l.differenceShown());  // no loss of the whole rest
  l.czk = money(10000);
  czkLeft(l, 0);
  // With nothing paid in the currency, a conversion would turn the typed 100.00 into zero.
  paymentLeft(f.s, l);  // nothing to convert: the crowns stay
  EXPECT_EQ(l.amount, money(10000));
  EXPECT_FALSE(l.differenceShown());
  ASSERT_EQ(saveCurrencyLine(f.s, l).end, SaveEnd::Saved);
  EXPECT_EQ(f.journal().size(), 1u);
  EXPECT_EQ(stored("dofa", "jizuhr"), money(10000));
  EXPECT_TRUE(f.stored("dofa", 1, "datzapl").date().isEmpty());
  EXPECT_EQ(v.text("qcisdokl"), "0");

  // Paying the proposed rest marks it paid; "Storno" before leaves everything as it was.
  const auto before = f.journal();
  l = open("dofa");
  // The rest after the first payment: 1000.00 - 100.00 = 900.00.
  EXPECT_EQ(l.czk, money(90000));
  l.date = Date::ymd(2024, 3, 9);
  paymentLeft(f.s, l);
  v.set("qdatum", Date::ymd(2024, 3, 1));  // as a rate look-up leaves it
  // Cancelling restores the date held when the line was opened, 12 March, whatever has changed the
  // shared value since. It also removes the pending row, so the journal has no unsaved change.
  cancelCurrencyLine(f.s, l);
  EXPECT_EQ(f.journal(), before);
  EXPECT_FALSE(f.table("denik").hasChanges());
  EXPECT_EQ(stored("dofa", "jizuhr"), money(10000));
  EXPECT_EQ(v.date("qdatum"), Date::ymd(2024, 3, 12));
  l = open("dofa");
  ASSERT_EQ(saveCurrencyLine(f.s, l).end, SaveEnd::Saved);
  EXPECT_EQ(f.stored("dofa", 1, "datzapl").date(), Date::ymd(2024, 3, 12));
}

TEST_F(CurrencyLineTest, AccountsAndNumbers) {
  f.add("bloky", {{{"blok", "2"}, {"zavimp", "321.50"}, {"pohimp", "311.50"}}});
  addForeign("dofa", 1, "EUR", Decimal(25), money(1000), money(25000));
  addForeign("dofa", 2, "EUR", Decimal(25), money(1000), money(25000));
  addForeign("dofa", 3, "EUR", Decimal(25), money(1000), money(25000));
  // This marks the third invoice, as the table still stands on the row added last.
  f.table("dofa").set("jcdozn", std::string("JCD1"));
  ASSERT_TRUE(f.table("dofa").commit().ok);
  addForeign("odfa", 1, "EUR", Decimal(25), money(1000), money(25000));
  // The first row is linked to the second invoice by K22 and supplies its account. The other three
  // give document numbers to the kinds VU, V and VUB.
  f.add("denik", {{{"vazkli", "K22"}, {"md", "518.00"}, {"dal", "321.10"}},
                  {{"druhdok", "VU"}, {"cisdokl", "4"}},
                  {{"druhdok", "V"}, {"cisdokl", "6"}},
                  {{"druhdok", "VUB"}, {"cisdokl", "9"}}});
  struct Case {
    // The account comes from three places. Invoice 1 takes 321.50 from its block; invoice 2 takes
    // 321.10 from the journal row linked to it, although its block is the same; invoice 3, with
    // jcdozn filled, gets 379.20.
    std::int64_t row;
    const char* debit;
  } cases[] = {{1, "321.50"}, {2, "321.10"}, {3, "379.20"}};
  for (const Case& c : cases) {
    f.table("dofa").go(c.row);
    CurrencyLine l = open("dofa");
    EXPECT_EQ(l.debit, c.debit) << c.row;
    EXPECT_EQ(l.number, "4");
    cancelCurrencyLine(f.s, l);
  }
  CurrencyLine l = open("odfa");
  EXPECT_EQ(l.credit, "311.50");
  // The kinds that begin the chosen code count, "999999" does not.
  currencyKindLeft(f.s, l, "VUB");
  EXPECT_EQ(l.number, "9");
  EXPECT_EQ(l.debit, "221.20");
  currencyKindLeft(f.s, l, "VU");
  EXPECT_EQ(l.number, "6");
  EXPECT_EQ(v.text("qdruhdokl"), "VU");
  cancelCurrencyLine(f.s, l);
}

TEST_F(CurrencyLineTest, CurrencyRegisterCopyForTheCustomersThatKeepOne) {
  v.set("qmain", kCustomerDravoten);
  // The register matches the payment by its account 221.10 and its currency.
  f.add("bpokl", {{{"upok", "E1"}, {"unazev", "Eurový účet"}, {"ucet", "221.10"}, {"mena", "EUR"}}});
  addForeign("dofa", 1, "EUR", Decimal(25), money(1000), money(25000));
  CurrencyLine l = payOn("dofa", money(1000), Date::ymd(2024, 3, 10));
  f.dialogs.expect("Chceš zapsat zaplacení do banky ?", Icon::Question, {kYes, kNo, kCancel}, kYes);
  ASSERT_EQ(saveCurrencyLine(f.s, l).end, SaveEnd::Saved);
  db::Table& poklad = f.table("poklad");
  poklad.goBottom();
  EXPECT_EQ(poklad.text("druh"), "V");
  EXPECT_EQ(poklad.text("cislo"), "     1");
  // Money going out is negative in both amounts: -260.00 crowns and -10.00 EUR.
  EXPECT_EQ(poklad.number("celkem"), money(-26000));
  EXPECT_EQ(poklad.number("celkemv"), money(-1000));
  EXPECT_EQ(poklad.number("vakurz"), Decimal(26));
  EXPECT_EQ(text::trim(poklad.text("polozka")), "DZ1 - Export");
  EXPECT_EQ(v.text("qpozn"), "E1");
  // The payment and its difference; the register copy adds no journal row.
  EXPECT_EQ(f.journal().size(), 2u);
}

TEST_F(CurrencyLineTest, OtherPaymentInACurrency) {
  v.set("qcisdokl", std::string("7"));
  v.set("qpopis", std::string(30, ' '));
  OtherCurrencyLine o = openOtherCurrency(f.s);
  EXPECT_EQ(o.line.proposal.debit, "221.10");
  EXPECT_EQ(o.line.proposal.number, "7");
  // The rate at 25.5 typed, then the amount: 6387.75; a later rate alone changes nothing.
  o.rate = Decimal::fromUnits(255, 1);
  // 250.50 × 25.5 = 6387.75. The conversion happens when the amount is left, so the rate must be
  // set before that.
  o.foreign = money(25050);
  foreignLeft(f.s, o);
  EXPECT_EQ(currentLine(f.s, o.line).amount, money(638775));
  o.rate = Decimal(30);
  EXPECT_EQ(currentLine(f.s, o.line).amount, money(638775));
  o.rate = Decimal::fromUnits(255, 1);
  // A credit on a register's account: an expense, numbered first, the text then tells it.
  f.addRegister("EU", "221.50");
  Line line = currentLine(f.s, o.line);
  line.text = "Poplatek";
  line.debit = "518.00";
  line.credit = "221.50";
  writeLine(f.s, o.line, line);
  f.dialogs.expect(kRegisterQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  ASSERT_EQ(saveOtherCurrency(f.s, o).end, SaveEnd::Saved);
  db::Table& poklad = f.table("poklad");
  poklad.goBottom();
  EXPECT_EQ(poklad.text("druh"), "V");
  EXPECT_EQ(poklad.text("cislo"), "     1");
  EXPECT_EQ(poklad.number("celkem"), money(-638775));
  EXPECT_EQ(poklad.number("celkemv"), money(-25050));
  // The two records name each other: the register row carries VU7 from the journal, the journal
  // row V1 from the register. The register number therefore has to be known before the journal
  // text is written.
  EXPECT_EQ(text::trim(poklad.text("polozka")), "VU7 Poplatek");
  EXPECT_EQ(f.journal().back(), (Posting{"VU", "7", "V1 Poplatek", money(638775), "518.00", "221.50"}));
  EXPECT_EQ(v.text("qcisdokl"), "7");

  // No register of the accounts: said, and the line alone is written.
  o = openOtherCurrency(f.s);
  // The proposed accounts do not include 221.50, the account of the one register here, so no
  // question is asked.
  ASSERT_EQ(saveOtherCurrency(f.s, o).end, SaveEnd::Saved);
  EXPECT_EQ(f.dialogs.statuses.back(), kNotARegister);
  EXPECT_EQ(f.journal().size(), 2u);

  // No rate of the currency: 1, and the message shows the date unchanged; "Storno" gives it back.
  v.set("qdatum", Date::ymd(2024, 3, 10));
  o = openOtherCurrency(f.s);
  currencyChosen(f.s, o, "USD");
  EXPECT_EQ(o.rate, Decimal(1));
  EXPECT_EQ(f.dialogs.statuses.back(), "Datum kurzu 10.03.2024");
  currencyChosen(f.s, o, "EUR");
  EXPECT_EQ(f.dialogs.statuses.back(), "Datum kurzu 08.03.2024");
  cancelOtherCurrency(f.s, o);
  EXPECT_EQ(v.date("qdatum"), Date::ymd(2024, 3, 10));
  EXPECT_EQ(f.journal().size(), 2u);
  EXPECT_FALSE(f.table("denik").hasChanges());
}

// A save that cannot lock the invoice stores nothing and keeps the line open as entered.
TEST_F(CurrencyLineTest, AnInvoiceThatCannotBeStoredLeavesNoRow) {
  addForeign("dofa", 1, "EUR", Decimal(25), money(1000), money(25000));
  db::Workspace other;
  db::Table& theirs = other.open(f.table("dofa").fileName(), "dofa");
  theirs.goTop();
  ASSERT_TRUE(theirs.lockRecord());
  // A short wait, so that the save gives up on the foreign lock quickly.
  f.table("dofa").setLockTimeout(std::chrono::milliseconds(30));
  f.dialogs.expect(kInvoiceBusy, Icon::Information, {kOk}, kOk);
  CurrencyLine l = payOn("dofa", money(400), Date::ymd(2024, 3, 10));
  EXPECT_EQ(saveCurrencyLine(f.s, l).end, SaveEnd::Refused);
  EXPECT_TRUE(f.journal().empty());
  EXPECT_EQ(stored("dofa", "menjizuhr"), Decimal());
  EXPECT_EQ(text::trim(f.table("denik").text("cisdokl")), kPendingNumber);  // pending again
  theirs.unlockRecord();
  // The same line is saved again without entering anything anew, so the refused save must have
  // kept its amounts and put the pending row back.
  ASSERT_EQ(saveCurrencyLine(f.s, l).end, SaveEnd::Saved);
  EXPECT_EQ(f.journal().size(), 2u);
  EXPECT_EQ(f.journal().front().amount, money(10400));
  EXPECT_EQ(stored("dofa", "menjizuhr"), money(400));
}

}  // namespace
