// The earlier foreign-currency statement line: the rate typed against the
// invoice's, the difference row on "563.10"/"663.10" (the "563.00"/"663.00"
// of fesk and lomdar) by the one sign rule, the marking by the currency,
// fesk's rate from the crowns, and a CZK invoice paid through it.

#include "earlier/bank/currency_line.h"

#include <gtest/gtest.h>

#include "bank/bank_firm.h"

using namespace obr;
using namespace obr::earlier::bank;
using obr::bank::Book;
using obr::bank::Payment;
using obr::bank::Purpose;
using obr::bank::SaveEnd;
using test::money;

namespace {

// Runs the earlier currency line without a screen. Each test puts an invoice in a book, publishes
// it into the shared values and opens the line from there; it then sets fields and calls the
// matching "left" function, as leaving a field would, before saving. Results are read back from
// the invoice's paid amounts and from the journal. The line is a plain value, so an assigned field
// changes nothing else until its "left" function runs.
class EarlierCurrencyLine : public ::testing::Test {
 protected:
  EarlierCurrencyLine() {
    f.add("doklady", {{{"druh", "DZ"}, {"pmd", "221.10"}, {"pdal", "321.00"}, {"pbanka", "221.10"}},
                      {{"druh", "OZ"}, {"pmd", "311.00"}, {"pdal", "221.10"}, {"pbanka", "221.10"}}});
    // Both pairs of difference accounts are charted, so which pair a test sees depends on the
    // customer number in qmain.
    f.chart({"563.00", "663.00", "563.10", "663.10"});
  }
  // 1,000.00 of the currency at 25 (25,000.00 CZK).
  void addForeign(const std::string& book, long long number = 1) {
    // The taxed amounts are zeroed because an invoice added without them totals 1,210.00; here the
    // total must be exactly 1,000.00 x 25.
    f.addInvoice(book, {.block = "2", .number = number, .subject = "Dovoz", .base23 = Decimal(), .vat23 = Decimal(),
                        .exempt = money(2500000), .currency = "EUR", .rate = Decimal(25), .foreign = money(100000)});
  }
  // The hand-off has to come first: opening gets only the session and the purpose, so it learns of
  // the invoice through the shared values. Any book other than "dofa" counts as issued.
  CurrencyLine open(const std::string& book) {
    const Book which = book == "dofa" ? Book::Received : Book::Issued;
    obr::bank::publishHandOff(v, obr::bank::invoiceHandOff(f.table(book), which, Payment::Currency),
                              Payment::Currency);
    std::optional<CurrencyLine> l =
        openEarlierCurrencyLine(f.s, which == Book::Received ? Purpose::Received : Purpose::Issued);
    // EXPECT rather than ASSERT, which cannot be used in a function returning a value; a failed
    // open goes on with an empty line.
    EXPECT_TRUE(l.has_value());
    return l.value_or(CurrencyLine{});
  }
  // The whole currency amount paid at `rate`.
  CurrencyLine atRate(const std::string& book, Decimal rate) {
    CurrencyLine l = open(book);
    l.rate = rate;
    earlierRateLeft(l);
    return l;
  }
  // Reads record 1, whatever the invoice's number, so it suits only tests with a single invoice.
  Decimal stored(const std::string& book, const char* field) { return f.stored(book, 1, field).number(); }

  // Must stay declared before v, which is bound to a value inside it.
  test::BankFirm f;
  SharedValues& v = f.s.values();
};

TEST_F(EarlierCurrencyLine, APaymentAtAnotherRatePostsTheDifferenceOnTheInstallationsAccounts) {
  struct Case {
    int customer;
    Decimal rate;
    std::string debit, credit;  // of the difference row
  };
  const Case cases[] = {
      {obr::bank::kCustomerDravoten, Decimal(26), "563.10", "321.00"},
      {obr::bank::kCustomerDravoten, Decimal(24), "321.00", "663.10"},
      {obr::bank::kCustomerLomdar, Decimal(24), "321.00", "663.00"},  // one sign rule at lomdar too
      {0, Decimal(26), "563.10", "321.00"},
  };
  // Serves as invoice number and as record number in "dofa", which agree because each round
  // appends one invoice.
  long long number = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.customer) + " at " + c.rate.format(0));
    // Set before the line opens, since earlierRateLeft is handed the line alone and no session to
    // read the customer from.
    v.set("qmain", c.customer);
    addForeign("dofa", number);
    CurrencyLine l = atRate("dofa", c.rate);
    EXPECT_EQ(l.amount, c.rate * Decimal(1000));
    EXPECT_EQ(l.debit, "321.00");  // the supplier
    EXPECT_EQ(l.credit, "221.10");  // the bank
    // 1,000.00 x 1 crown in either direction. The amount stays positive at 24 as at 26; only the
    // accounts tell a loss from a gain.
    EXPECT_EQ(l.differenceAmount, money(100000));
    EXPECT_EQ(l.differenceDebit, c.debit);
    EXPECT_EQ(l.differenceCredit, c.credit);
    ASSERT_EQ(saveEarlierCurrencyLine(f.s, l).end, SaveEnd::Saved);
    // Marked at the invoice's own rate: 25,000.00 even when 26,000.00 or 24,000.00 left the bank,
    // so the invoice closes in full.
    EXPECT_EQ(f.stored("dofa", number, "jizuhr").number(), money(2500000));
    EXPECT_EQ(f.stored("dofa", number, "menjizuhr").number(), money(100000));
    EXPECT_FALSE(f.stored("dofa", number, "datzapl").date().isEmpty());
    ++number;
  }
  const auto rows = f.journal();
  // Four payments, each followed by its difference row.
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].amount, money(2600000));
  EXPECT_EQ(rows[1].text, "DZ1-  kurzový rozdíl");
}

TEST_F(EarlierCurrencyLine, HalfTheCurrencyIsMarkedAtTheInvoicesRateAndStaysUnpaid) {
  addForeign("dofa");
  CurrencyLine l = open("dofa");
  EXPECT_FALSE(l.differenceShown());  // the crowns owed are the currency owed at the invoice's rate
  // Half of 1,000.00 is 500.00, and 500.00 x 25 = 12,500.00, so the rate is unchanged and no
  // difference arises.
  l.paid = money(50000);
  l.czk = money(1250000);
  earlierPaidLeft(l);
  ASSERT_EQ(saveEarlierCurrencyLine(f.s, l).end, SaveEnd::Saved);
  EXPECT_EQ(stored("dofa", "jizuhr"), money(1250000));
  EXPECT_EQ(stored("dofa", "menjizuhr"), money(50000));
  EXPECT_TRUE(f.stored("dofa", 1, "datzapl").date().isEmpty());
}

TEST_F(EarlierCurrencyLine, AnIssuedInvoiceOpensWithoutADifferenceAndAnUnchangedRateKeepsOne) {
  v.set("qmain", obr::bank::kCustomerDravoten);
  addForeign("odfa");
  CurrencyLine l = open("odfa");
  EXPECT_FALSE(l.differenceShown());
  l.rate = Decimal(26);
  earlierRateLeft(l);
  EXPECT_EQ(l.differenceDebit, "311.00");  // a higher rate: the customer paid more
  EXPECT_EQ(l.differenceCredit, "663.10");
  // Assigned without earlierRateLeft, so that earlierCzkLeft alone meets the old rate together
  // with 26,000.00 crowns.
  l.rate = Decimal(25);
  l.czk = money(2600000);
  earlierCzkLeft(l, obr::bank::kCustomerDravoten);  // the invoice's own rate again: the difference stays
  EXPECT_EQ(l.differenceAmount, money(100000));
}

TEST_F(EarlierCurrencyLine, AtFeskTypedCrownsGiveTheRate) {
  v.set("qmain", obr::bank::kCustomerFesk);
  addForeign("dofa");
  CurrencyLine l = open("dofa");
  EXPECT_EQ(v.text("qmddph"), "563.00");
  l.czk = money(2450000);
  earlierCzkLeft(l, obr::bank::kCustomerFesk);
  // 24,500.00 / 1,000.00 = 24.5, written as 2450000 units with five decimals. The difference is
  // 25,000.00 - 24,500.00 = 500.00.
  EXPECT_EQ(l.rate, Decimal::fromUnits(2450000, 5));
  EXPECT_EQ(l.differenceAmount, money(50000));
  EXPECT_EQ(l.differenceCredit, "663.00");
}

TEST_F(EarlierCurrencyLine, ACzkInvoiceIsMarkedByTheCrownsWithoutADifference) {
  // No currency and no rate: 100.00 of the 1,000.00 crowns is paid below, which gives one journal
  // row and no payment date.
  f.addInvoice("dofa", {.number = 7, .base23 = Decimal(), .vat23 = Decimal(), .exempt = money(100000)});
  CurrencyLine l = open("dofa");
  l.czk = money(10000);
  earlierCzkLeft(l, 0);
  EXPECT_FALSE(l.differenceShown());
  ASSERT_EQ(saveEarlierCurrencyLine(f.s, l).end, SaveEnd::Saved);
  EXPECT_EQ(stored("dofa", "jizuhr"), money(10000));
  EXPECT_TRUE(f.stored("dofa", 1, "datzapl").date().isEmpty());
  EXPECT_EQ(f.journal().size(), 1u);
}

TEST_F(EarlierCurrencyLine, AtIvbTheLineCarriesTheGroupCodesOfTheInvoicesJournalRow) {
  v.set("qmain", obr::bank::kCustomerIvb);
  addForeign("dofa");
  // "K21" ties this row to the invoice: block 2, number 1.
  f.add("denik", {{{"vazkli", "K21"}, {"md", "518.00"}, {"dal", "321.00"}, {"stredisko", "7"}, {"are9", "ARE001"},
                   {"co16", "DE"}, {"pgc28", "PG1"}, {"dc8", "D1"}, {"dc8dal", "E1"}}});
  CurrencyLine l = open("dofa");
  ASSERT_EQ(saveEarlierCurrencyLine(f.s, l).end, SaveEnd::Saved);
  // A second workspace reads the saved file through its own cursor. The line was saved at the rate
  // it opened with, so the last row is the payment itself and not a difference row.
  db::Workspace other;
  db::Table& d = other.open(f.table("denik").fileName(), "d");
  d.goBottom();
  for (const auto& [field, value] : std::vector<std::pair<const char*, const char*>>{
           {"stredisko", "7"}, {"are9", "ARE001"}, {"co16", "DE"}, {"pgc28", "PG1"}, {"dc8", "D1"}, {"dc8dal", "E1"}})
    EXPECT_EQ(text::trim(d.text(field)), value) << field;
}

}  // namespace
