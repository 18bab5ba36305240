/*
 * Checks invoice totals and account balances against figures small enough to add up by hand. The
 * first two tests hand rows straight to invoiceTotal, so the choice of rows can be followed
 * without tables. The Figures fixture instead fills a chart of accounts, a journal and two invoice
 * books and passes the period and the account through the session's shared values. accountFigures
 * and vatFigures work from those values, so Qucet has to be set before they are called.
 */
#include "checks/account_checks.h"

#include <gtest/gtest.h>

#include "checks/customers.h"
#include "support/firm_folder.h"

namespace obr::checks {
namespace {

// The parse result is dereferenced unchecked, so s must be a well-formed number.
Decimal dec(const char* s) { return *Decimal::parse(s); }
Date day(int d, int m = 3) { return Date::ymd(2024, m, d); }

// Sets datum and datvy to the same day, so these rows cannot show which of the two a total goes
// by. The fixed duty of 10.00 is there to show up in payables totals: four rows taken add 40.00.
BookRow row(const char* blok, const char* full, Date datvy, Date datzapl = {}, const char* jizuhr = "0") {
  BookRow d;
  d.blok = blok;
  d.amounts.castka = dec(full);
  d.amounts.dclo = dec("10.00");
  d.datvy = d.datum = datvy;
  d.datzapl = datzapl;
  d.jizuhr = dec(jizuhr);
  return d;
}

TEST(AccountChecks, InvoiceTotalsOfTheVariants) {
  const std::vector<BookRow> book = {
      row("1 ", "100.00", day(5)),                       // unpaid
      row("1A", "200.00", day(6), day(20)),              // paid in the period
      row("P ", "400.00", day(7), {}, "50.00"),          // paid in part
      row("A ", "800.00", day(1, 2), day(1, 3)),         // recorded before the period, paid in it
      row("  ", "1600.00", day(8)),                      // no block
  };
  CheckInputs in;
  in.from = day(1);
  in.to = day(31);
  struct Case {
    const char* what;
    Variant v;
    Ledger l;
    const char* block;
    int customer;
    const char* total;
  };
  // The period is March. Recorded takes 100 + 200 + 400 + 1600 = 2300, as the 800 was recorded in
  // February; Paid takes 200 + 800 = 1000 by payment date; Unpaid takes 100 + (400 − 50) + 1600 =
  // 2050.
  const Case cases[] = {
      {"recorded 311", Variant::Recorded, Ledger::Receivables, "", 0, "2300.00"},
      {"recorded 321 adds the duty", Variant::Recorded, Ledger::Payables, "", 0, "2340.00"},
      {"paid by the payment date", Variant::Paid, Ledger::Receivables, "", 0, "1000.00"},
      {"unpaid less the paid part", Variant::Unpaid, Ledger::Receivables, "", 0, "2050.00"},
      {"block 1 takes 1 and 1A", Variant::Recorded, Ledger::Receivables, "1", 0, "300.00"},
      {"lomdar without a block: P and A left out", Variant::Recorded, Ledger::Receivables, "", kLomdar, "1900.00"},
      {"lomdar unpaid takes paid rows too", Variant::Unpaid, Ledger::Receivables, "", kLomdar, "1900.00"},
      {"lomdar with a block: only unpaid", Variant::Unpaid, Ledger::Receivables, "1", kLomdar, "100.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    in.block = c.block;
    in.customer = c.customer;
    // Set for the other cases too, yet without kLomdar it changes nothing: their 2300.00 still
    // holds the 400.00 of block P.
    in.leftOut = "PA";
    EXPECT_EQ(invoiceTotal(c.v, c.l, in, book), dec(c.total));
  }
}

TEST(AccountChecks, AdvancesWithoutAFinalInvoice) {
  BookRow d = row("D ", "1000.00", day(5), day(6), "1000.00");
  BookRow g = row("DG", "500.00", day(5));
  BookRow settled = row("G ", "700.00", day(5));
  settled.porcifa = 12;
  BookRow other = row("1 ", "900.00", day(5));
  CheckInputs in;
  in.from = day(1);
  in.to = day(31);
  // The 500.00 is the DG row alone: D is paid in full, the G row has porcifa filled in, and block
  // 1 is not an advance.
  EXPECT_EQ(invoiceTotal(Variant::Unpaid, Ledger::Advances, in, {d, g, settled, other}), dec("500.00"));
  EXPECT_EQ(modeOf(Variant::Unpaid, Ledger::Advances), 9);
  EXPECT_EQ(modeOf(Variant::Paid, Ledger::Payables), 5);
  EXPECT_EQ(modeOf(Variant::Recorded, Ledger::Receivables), 4);
}

class Figures : public ::testing::Test {
 protected:
  // The opening balances sit on two analytics of 311, and the January debit lies before the
  // period, so it belongs to the opening and not to the turnover. 343.90 is posted to in the
  // journal but left out of the chart, which the last VAT check needs.
  Figures() {
    firm.add("rozvrh", {{{"ucet", "311.00"}, {"druh", "A"}, {"zustatek", dec("1000.00")}},
                        {{"ucet", "311.50"}, {"druh", "A"}, {"zustatek", dec("500.00")}},
                        {{"ucet", "343.10"}, {"druh", "A"}}});
    firm.add("denik", {{{"datum", day(10, 1)}, {"castka", dec("300.00")}, {"md", "311.50"}, {"dal", "602"}},
                       {{"datum", day(10)}, {"castka", dec("2000.00")}, {"md", "311.00"}, {"dal", "602"}},
                       {{"datum", day(20)}, {"castka", dec("700.00")}, {"md", "221"}, {"dal", "311.50"}},
                       {{"datum", day(10)}, {"castka", dec("210.00")}, {"md", "343.10"}, {"dal", "321"}},
                       {{"datum", day(10)}, {"castka", dec("42.00")}, {"md", "343.90"}, {"dal", "321"}}});
    firm.add("odfa", {{{"datvy", day(10)}, {"datum", day(10)}, {"castka23", dec("2000.00")}, {"blok", "1"}}});
    firm.add("dofa", {{{"datum", day(10)}, {"datvy", day(9)}, {"dandph23", dec("210.00")}, {"dandph5", dec("30.00")}},
                      {{"datum", day(10, 4)}, {"dandph23", dec("99.00")}}});
    v.set("datod", day(1));
    v.set("datdo", day(31));
    v.set("Qblok", "");
    v.set("Qretez", std::string(30, ' '));
  }
  test::FirmFolder firm;
  // Bound to a member of firm, so it has to stay declared below it: members are initialised in
  // declaration order.
  SharedValues& v = firm.s.values();
};

TEST_F(Figures, ASyntheticAccountSumsItsAnalytics) {
  v.set("Qucet", "311");
  const CheckFigures f = accountFigures(firm.s, Variant::Recorded, Ledger::Receivables);
  EXPECT_EQ(f.balance.opening, dec("1800.00"));  // both openings and the January debit
  EXPECT_EQ(f.balance.debit, dec("2000.00"));
  EXPECT_EQ(f.balance.credit, dec("700.00"));
  EXPECT_EQ(f.balance.closing, dec("3100.00"));
  EXPECT_EQ(v.number("qstav"), dec("3100.00"));
  EXPECT_EQ(f.documents, dec("2000.00"));
  EXPECT_EQ(f.difference, Decimal(0));  // total less the debit turnover
  // Unpaid is set against the closing balance instead of the turnover: 2000 − 3100 = −1100.
  EXPECT_EQ(accountFigures(firm.s, Variant::Unpaid, Ledger::Receivables).difference, dec("-1100.00"));
}

TEST_F(Figures, VatAgainstTheTurnoverOfItsSide) {
  v.set("Qucet", "343.10");
  const CheckFigures input = vatFigures(firm.s, true);
  // 210 + 30 of the March document; the April one with 99.00 falls outside the period.
  EXPECT_EQ(input.documents, dec("240.00"));
  EXPECT_EQ(input.difference, dec("30.00"));  // the documents' VAT less "Má dáti:"
  // An account that is not in the chart has no kind: both balances 0.
  v.set("Qucet", "343.90");
  const CheckFigures missing = vatFigures(firm.s, true);
  EXPECT_EQ(missing.balance.debit, dec("42.00"));
  EXPECT_EQ(missing.balance.opening, Decimal(0));
  EXPECT_EQ(missing.balance.closing, Decimal(0));
}

}  // namespace
}  // namespace obr::checks
