// The outputs menu's machine-costs book: opening, totals, closing and the
// running balance around the period's postings.

#include "outputs/machine_costs.h"

#include <gtest/gtest.h>

#include "outputs/profit_loss_firm.h"

namespace obr::outputs {
namespace {

struct MachineFirm : test::ProfitLossFirm {
  explicit MachineFirm(const std::string& firstKind) {
    s.values().set("qmutace", std::string("C"));
    s.values().set("Qcstroje", std::string("12    "));
    account("011.00", firstKind, "Nehmotné výsledky");
    account("221.00", "A");
    account("501.00", "N");
    posting(500, "501.00", "321.00", Date::ymd(2024, 1, 10), "12");
    posting(100, "321.00", "548.00", Date::ymd(2024, 1, 15), "12");
    posting(700, "501.00", "321.00", Date::ymd(2024, 1, 20), "13");
    posting(900, "501.00", "321.00", Date::ymd(2024, 1, 25), "");
    posting(200, "501.00", "321.00", Date::ymd(2024, 2, 10), "12");
    posting(300, "321.00", "221.00", Date::ymd(2024, 2, 20), "12");
    posting(50, "311.00", "548.00", Date::ymd(2024, 3, 1), "120");
  }
  void posting(int amount, const char* md, const char* dal, Date d, const char* machine) {
    add("denik", {{{"datum", d}, {"castka", Decimal(amount)}, {"md", md}, {"dal", dal}, {"cstroje", machine}}});
  }
  MachineCosts run(Date from, Date to) {
    s.values().set("datod", from);
    s.values().set("datdo", to);
    return machineCostsBook(s, table("rozvrh"), table("denik"), dir.path());
  }
  std::vector<Decimal> balances() {
    db::Table& t = s.data().get("soubor");
    std::vector<Decimal> out;
    for (bool ok = t.goTop(); ok; ok = t.skip(1)) out.push_back(t.number("kzusta"));
    return out;
  }
};

TEST(MachineCostsBook, OpeningTotalsClosingAndRunningBalanceWhateverTheFirstAccount) {
  // The book sums costs: a first chart account of another kind, or of none,
  // gives the same figures.
  for (const char* kind : {"N", "P", ""}) {
    SCOPED_TRACE(kind);
    MachineFirm f(kind);
    const MachineCosts m = f.run(Date::ymd(2024, 2, 1), Date::ymd(2024, 12, 31));
    EXPECT_EQ(m.opening, Decimal(400));  // before the period: 500 debit less 100 credit of machine 12
    EXPECT_EQ(m.debit, Decimal(200));
    EXPECT_EQ(m.credit, Decimal(50));
    EXPECT_EQ(m.closing, Decimal(550));
    // 321/221 changes no balance; the last balance is the closing one.
    EXPECT_EQ(f.balances(), (std::vector<Decimal>{Decimal(600), Decimal(600), Decimal(550)}));
    const SharedValues& v = f.s.values();
    EXPECT_EQ(v.text("pomdruh"), "N");
    EXPECT_EQ(text::trim(v.text("cnazev")), "Nehmotné výsledky");
    EXPECT_EQ(v.number("czustatek"), Decimal(400));
    EXPECT_EQ(v.number("cmd"), Decimal(200));
    EXPECT_EQ(v.number("cdal"), Decimal(50));
    EXPECT_EQ(v.number("kzustatek"), Decimal(550));
    EXPECT_EQ(f.s.data().selected(), &f.s.data().get("soubor"));
  }
}

TEST(MachineCostsBook, AStartBeforeEveryRowAndAPeriodWithoutPostings) {
  MachineFirm f("N");
  MachineCosts m = f.run(Date::ymd(2023, 1, 1), Date::ymd(2024, 12, 31));
  EXPECT_EQ(m.opening, Decimal(0));
  EXPECT_EQ(m.closing, Decimal(550));

  m = f.run(Date::ymd(2024, 6, 1), Date::ymd(2024, 6, 30));
  EXPECT_EQ(m.opening, Decimal(550));
  EXPECT_EQ(m.debit, Decimal(0));
  EXPECT_EQ(m.credit, Decimal(0));
  EXPECT_EQ(m.closing, m.opening);
  EXPECT_EQ(f.s.data().get("soubor").recordCount(), 0u);

  // Every machine: the rows without a machine number stay out.
  f.s.values().set("Qcstroje", std::string("      "));
  m = f.run(Date::ymd(2024, 1, 21), Date::ymd(2024, 12, 31));
  EXPECT_EQ(m.opening, Decimal(1100));  // 500 - 100 + 700
}

}  // namespace
}  // namespace obr::outputs
