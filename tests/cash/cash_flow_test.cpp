// The cash-flow forecast: the bank balance, the days of the unpaid
// invoices, the overdue totals, the standing payments and the running
// balances, the captions and the shades of the days.
#include "cash/cash_flow.h"

#include <gtest/gtest.h>

#include "cash/cash_firm.h"
#include "support/temp_dir.h"

using namespace obr;
using namespace obr::cash;

namespace {

// Due dates below are counted from this day. The 60 forecast days start the day after it, so they
// run from 16 March to 14 May 2024.
const Date kToday = Date::ymd(2024, 3, 15);  // the firm folder's clock

// Invoices are written as positional brace lists, so the order of these fields matters: a field
// put in between would shift the values of the lists without always failing to compile.
struct Invoice {
  Date due;
  Decimal base;           // castka23
  Decimal vat;            // dandph23
  // Taken off base plus VAT: 1000 + 210 with 210 paid leaves 1000 to fall on the due day.
  Decimal paidSoFar = 0;  // jizuhr
  std::string kind = "U";
  // An empty date means unpaid. An invoice with a date here drops out of the forecast altogether.
  Date paid = Date();
  std::string flag = "";
};

// Each test seeds the chart, the journal, the invoices or the standing payments, calls load(), and
// then reads the day rows through `days`. That table has one current row, so at(), goTop() and
// skip() decide which day the next number() reads.
class CashFlowTest : public ::testing::Test {
 protected:
  // The accounting period has to be in the shared values first: the bank balance copies it to
  // datod and datdo and takes its date from it when there is no bank account. `days` only points
  // at a cursor that the session's data hands out.
  CashFlowTest() {
    SharedValues& v = firm.s.values();
    v.set("QUCOBDOD", Date::ymd(2024, 1, 1));
    v.set("QUCOBDDO", Date::ymd(2024, 12, 31));
    for (const char* t : {"rozvrh", "denik", "odfa", "dofa", "cashsp"}) firm.table(t);
    days = &firm.s.data().cursor("CASHFL", forecastDayFields());
  }

  // The kind decides the sign of the postings: with "A" a debit on 221.00 raises the balance, with
  // "P" it lowers it.
  void bankAccount(const std::string& kind, Decimal opening) {
    firm.add("rozvrh", {{{"ucet", std::string("221.00")}, {"druh", kind}, {"zustatek", opening}}});
  }
  void posting(Date d, const std::string& md, const std::string& dal, Decimal amount) {
    firm.add("denik", {{{"datum", d}, {"md", md}, {"dal", dal}, {"castka", amount}}});
  }
  // Serves both odfa (receivables) and dofa (payables), which are filled through the same field
  // names.
  void invoices(const std::string& alias, const std::vector<Invoice>& list) {
    std::vector<data::SeedRow> rows;
    for (const Invoice& i : list)
      rows.push_back({{"zpupla", i.kind},
                      {"datspl", i.due},
                      {"castka23", i.base},
                      {"dandph23", i.vat},
                      {"jizuhr", i.paidSoFar},
                      {"datzapl", i.paid},
                      {"nedobytne", i.flag}});
    firm.add(alias, rows);
  }
  void standingPayment(Date d, const std::string& kind, Decimal amount, const std::string& subject) {
    firm.add("cashsp", {{{"datum", d}, {"druh", kind}, {"castka1", amount}, {"predmet", subject}}});
  }
  ForecastTotals load() { return loadForecast(firm.s, *days, firm.table("cashsp")); }
  // The day row of a date.
  bool at(Date d) {
    // Moves the current row as a side effect. Callers assert the result, because after a miss the
    // following reads would not be of the day asked for.
    return days->locate([f = days->field("datum"), d](const db::Row& r) { return r.date(f) == d; });
  }

  test::CashFirm firm;
  db::Table* days = nullptr;
};

TEST_F(CashFlowTest, BankBalanceFollowsTheKindOfTheFirstBankAccount) {
  bankAccount("A", Decimal(1000));
  posting(Date::ymd(2024, 2, 1), "221.00", "311.00", Decimal(500));
  posting(Date::ymd(2024, 2, 10), "321.00", "221.00", Decimal(200));
  posting(Date::ymd(2023, 12, 20), "221.00", "311.00", Decimal(40));  // before the period
  posting(Date::ymd(2024, 3, 1), "501.00", "321.00", Decimal(999));   // no bank account
  BankState b = forecastBankBalance(firm.s);
  // 1000 + 500 - 200 + 40 = 1340. The December posting counts although it lies before the period,
  // and the one between 501.00 and 321.00 does not, since neither side is the bank account.
  EXPECT_EQ(b.balance, Decimal(1340));
  // The date is that of the latest posting on the bank account; the later one of 1 March does not
  // touch it.
  EXPECT_EQ(b.date, Date::ymd(2024, 2, 10));
  EXPECT_EQ(firm.s.values().number("qstav"), Decimal(1340));
  EXPECT_EQ(firm.s.values().date("datod"), Date::ymd(2024, 1, 1));
  EXPECT_EQ(firm.s.values().date("datdo"), Date::ymd(2024, 12, 31));

  // A liability kind turns the sides round.
  db::Table& chart = firm.table("rozvrh");
  chart.goTop();
  chart.set("druh", std::string("P"));
  ASSERT_TRUE(chart.commit().ok);
  EXPECT_EQ(forecastBankBalance(firm.s).balance, Decimal(1000 - 40 - 500 + 200));
}

TEST_F(CashFlowTest, WithoutABankAccountTheBalanceIsNilAtThePeriodStart) {
  // Only 211.00 and 311.00 are in the chart, so the posting of 500 has no bank account to land on,
  // and the date falls back to QUCOBDOD.
  firm.chart({"211.00", "311.00"});
  posting(Date::ymd(2024, 2, 1), "211.00", "311.00", Decimal(500));
  const BankState b = forecastBankBalance(firm.s);
  EXPECT_EQ(b.balance, Decimal(0));
  EXPECT_EQ(b.date, Date::ymd(2024, 1, 1));
}

TEST_F(CashFlowTest, InvoicesFallOnTheirDueDaysAndOverdueOnesInTransit) {
  bankAccount("A", Decimal(10000));
  invoices("odfa", {
                       {kToday, Decimal(100), Decimal(21)},                           // due today: overdue
                       {kToday.addDays(1), Decimal(1000), Decimal(210), Decimal(210)},  // partly paid
                       {kToday.addDays(5), Decimal(50), Decimal(0), 0, "U", Date(), "*"},
                       {kToday.addDays(-5), Decimal(70), Decimal(0), 0, "U", Date(), "*"},
                       {kToday.addDays(61), Decimal(900), Decimal(0)},                 // beyond the 60 days
                       {kToday.addDays(3), Decimal(800), Decimal(0), 0, "H"},          // a cash document
                       {kToday.addDays(3), Decimal(700), Decimal(0), 0, "U", kToday},  // paid
                       {Date::ymd(2022, 12, 31), Decimal(11), Decimal(0)},             // too old
                       {Date::ymd(2023, 1, 1), Decimal(13), Decimal(0)},
                   });
  invoices("dofa", {{kToday.addDays(1), Decimal(300), Decimal(0)}, {kToday.addDays(-14), Decimal(40), Decimal(0)}});
  const ForecastTotals t = load();

  // 121 is the invoice due today with its VAT, and 13 is due on 1 January 2023, the earliest day
  // still taken. The overdue 70 marked "*" stays out, as does the 11 due one day before that
  // limit.
  EXPECT_EQ(t.receivables, Decimal(121 + 13));
  EXPECT_EQ(t.payables, Decimal(40));
  // Receivables less payables, 134 - 40; the next figure is the bank balance less the payables,
  // 10000 - 40.
  EXPECT_EQ(t.inTransit(), Decimal(94));
  EXPECT_EQ(t.bankLessPayables(), Decimal(9960));
  EXPECT_EQ(firm.s.values().date("qdatum"), kToday);

  // Today has no row of its own, because what is due today already counts as overdue.
  ASSERT_EQ(days->countVisible(), 60u);
  days->goTop();
  EXPECT_EQ(days->date("datum"), kToday.addDays(1));
  days->goBottom();
  EXPECT_EQ(days->date("datum"), kToday.addDays(60));

  Decimal in, out;
  days->scan([&](db::Table& d) {
    in += d.number("castkap");
    out += d.number("castkav");
  });
  EXPECT_EQ(in, Decimal(1050));  // the partly paid one's rest and the uncollectible one
  EXPECT_EQ(out, Decimal(300));
  ASSERT_TRUE(at(kToday.addDays(1)));
  EXPECT_EQ(days->number("castkap"), Decimal(1000));
  EXPECT_EQ(days->number("castkav"), Decimal(300));
  // The day's receipts less its payments: 1000 - 300.
  EXPECT_EQ(days->number("castkar"), Decimal(700));
  ASSERT_TRUE(at(kToday.addDays(5)));
  EXPECT_EQ(days->number("castkap"), Decimal(50));
  // The first row is current after a load.
  days->goTop();
}

TEST_F(CashFlowTest, StandingPaymentsFallOnTheirDays) {
  bankAccount("A", Decimal(0));
  // A blank kind repeats each month on the day of its date, whether it is stored as a space or as
  // an empty text. "J" in capitals falls once, on its own date, which is why Pojistka does not
  // come back on 25 April.
  standingPayment(Date::ymd(2024, 1, 31), " ", Decimal(-5000), "Nájem");
  standingPayment(Date::ymd(2023, 7, 20), "j", Decimal(-300), "Leasing");  // lower case: monthly
  standingPayment(Date::ymd(2024, 1, 20), "", Decimal(1000), "Podnájem");
  standingPayment(Date::ymd(2024, 3, 25), "J", Decimal(-70), "Pojistka");
  standingPayment(Date::ymd(2024, 6, 1), "J", Decimal(-99), "Mimo");  // after the 60 days
  load();

  std::vector<std::pair<Date, Decimal>> fell;
  days->scan([&](db::Table& d) {
    if (!d.number("castkau").isZero()) fell.emplace_back(d.date("datum"), d.number("castkau"));
  });
  // On 20 March the two monthly payments meet: 1000 - 300 = 700. Their May turn would be the 20th,
  // after the last forecast day, 14 May.
  const std::vector<std::pair<Date, Decimal>> expected{{Date::ymd(2024, 3, 20), Decimal(700)},
                                                       {Date::ymd(2024, 3, 25), Decimal(-70)},
                                                       {Date::ymd(2024, 3, 31), Decimal(-5000)},
                                                       {Date::ymd(2024, 4, 20), Decimal(700)}};
  EXPECT_EQ(fell, expected);  // no 31st in April, the one in June left out
  ASSERT_TRUE(at(Date::ymd(2024, 3, 20)));
  // Payments that share a day add up in castkau, and their subjects are joined with a space.
  EXPECT_EQ(text::trim(days->text("predmetp")), "Leasing Podnájem");
  ASSERT_TRUE(at(Date::ymd(2024, 3, 31)));
  EXPECT_EQ(text::trim(days->text("predmetp")), "Nájem");
  // The balance runs on from a bank balance of 0 through every payment up to this day, giving
  // -4370.
  EXPECT_EQ(days->number("castkazs"), Decimal(700 - 70 - 5000));
}

TEST_F(CashFlowTest, RunningBalancesStartFromTheBankAndTheMoneyInTransit) {
  bankAccount("A", Decimal(1000));
  invoices("odfa", {{kToday.addDays(-3), Decimal(200), Decimal(0)}, {kToday.addDays(1), Decimal(300), Decimal(0)}});
  invoices("dofa", {{kToday.addDays(1), Decimal(100), Decimal(0)}, {kToday.addDays(2), Decimal(25), Decimal(0)}});
  standingPayment(Date::ymd(2024, 1, 16), "", Decimal(50), "Dotace");
  const ForecastTotals t = load();
  EXPECT_EQ(firm.s.values().number("qstav"), Decimal(1000));
  EXPECT_EQ(t.inTransit(), Decimal(200));
  days->goTop();
  // 1000 in the bank + 300 received - 100 paid + 50 standing payment. The payment dated 16 January
  // falls on 16 March, the first forecast day.
  EXPECT_EQ(days->number("castkazs"), Decimal(1250));
  // The same balance with the 200 in transit added.
  EXPECT_EQ(days->number("castkaz"), Decimal(1450));
  // castkar leaves the standing payment out: 300 - 100.
  EXPECT_EQ(days->number("castkar"), Decimal(200));
  days->skip(1);
  EXPECT_EQ(days->number("castkazs"), Decimal(1225));
  EXPECT_EQ(days->number("castkar"), Decimal(-25));

  // "Přepočet" over a changed day, the current row kept.
  days->set("castkau", Decimal(-1000));
  // The arguments are the opening bank balance and the money in transit. With -1000 on the second
  // day its balance goes from 1225 to 225, and from 1425 to 425 with the transit money.
  recomputeForecast(*days, Decimal(1000), Decimal(200));
  EXPECT_EQ(days->date("datum"), kToday.addDays(2));
  EXPECT_EQ(days->number("castkazs"), Decimal(225));
  EXPECT_EQ(days->number("castkaz"), Decimal(425));
}

TEST_F(CashFlowTest, DatesAppendSixtyEmptyDaysFromToday) {
  bankAccount("A", Decimal(0));
  load();
  // Appends to the rows already loaded and does not replace them. The new days begin today while
  // the loaded ones begin tomorrow, so most dates then occur twice.
  appendForecastDays(*days, kToday);
  ASSERT_EQ(days->countVisible(), 120u);
  days->goTop();
  // Sixty steps from the top pass the loaded days and stop on the first appended one, whose
  // balance is still zero.
  days->skip(60);
  EXPECT_EQ(days->date("datum"), kToday);
  EXPECT_TRUE(days->number("castkazs").isZero());
  days->goBottom();
  EXPECT_EQ(days->date("datum"), kToday.addDays(59));
}

TEST(CashFlowCaptions, OverdueButtonsAndDayShades) {
  // The amount has a decimal comma and is right-aligned in 14 characters, so the figures end in
  // the same column even at -12345678,00.
  EXPECT_EQ(receivablesCaption(Date::ymd(2024, 3, 16), Decimal(1234) + Decimal::parse("0.5").value()),
            "Pohledávky před    16.03.2024       1234,50");
  EXPECT_EQ(payablesCaption(Date::ymd(2024, 3, 16), Decimal(0)), "Závazky před        16.03.2024          0,00");
  EXPECT_EQ(payablesCaption(Date::ymd(2024, 3, 16), Decimal(-12345678)), "Závazky před        16.03.2024  -12345678,00");

  // Each limit is tested from both sides: zero is still Short, and exactly 50000 is already Ample.
  const std::vector<std::pair<std::string, DayShade>> shades{{"-1", DayShade::Short},   {"0", DayShade::Short},
                                                             {"0.01", DayShade::Low},   {"49999.99", DayShade::Low},
                                                             {"50000", DayShade::Ample}, {"80000", DayShade::Ample}};
  for (const auto& [amount, shade] : shades) EXPECT_EQ(dayShade(Decimal::parse(amount).value()), shade) << amount;
}

TEST(CashFlowStatements, TheChoiceStartsInTheStatementFolderOrAtTheRoot) {
  test::TempDir root;
  // Checked before the folder exists, since creating it changes the answer.
  EXPECT_EQ(statementStartFolder(root.path()), root.path());
  std::filesystem::create_directory(root.path() / "BANKA - výpisy");
  EXPECT_EQ(statementStartFolder(root.path()), root.path() / "BANKA - výpisy");

  // The root of the drive holds the folder.
  const std::filesystem::path top = fileSystemRoot(root.path());
  // The temporary folder may be reached through a symbolic link, so the prefix is compared with
  // the resolved path. rfind with position 0 is a "starts with" test.
  const std::filesystem::path real = std::filesystem::canonical(root.path());
  EXPECT_EQ(real.string().rfind(top.string(), 0), 0u) << top;
  EXPECT_TRUE(std::filesystem::is_directory(top));
}

}  // namespace
