// The depreciation plans: the rounding, the tax and accounting builders,
// their refusals, the recomputation and the copies of the year into the card.

#include "assets/depreciation.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <random>

#include "asset_firm.h"

using namespace obr;
using namespace obr::assets;
using test::AssetFirm;
using test::Card;
using test::PlanRow;

namespace {

// Builds a Decimal from hundredths, so m(2225) is 22.25 and m(1) is 0.01; prices and rates with a
// fraction stay exact.
Decimal m(long long hundredths) { return AssetFirm::money(hundredths); }
const Date kMarch15 = Date::ymd(2024, 3, 15);

std::vector<Decimal> amounts(const std::vector<PlanRow>& rows, bool monthly = false) {
  std::vector<Decimal> out;
  for (const PlanRow& r : rows) out.push_back(monthly ? r.mesodpis : r.rocodpis);
  return out;
}

// Checks the two helpers behind the yearly and monthly amounts: rounding up to whole crowns, and
// the first-year bonus read from a rate row's label.
TEST(Rounding, WholeCrownsUpUnlessTheFractionIsTiny) {
  // The limit for ignoring a fraction lies between 0.00005, which is dropped (20.00005 gives 20),
  // and 0.0001, which already counts as a crown (20.0001 gives 21).
  const std::pair<Decimal, Decimal> cases[] = {
      {m(1875), 19}, {20, 20}, {Decimal::parse("20.00005").value(), 20}, {Decimal::parse("20.0001").value(), 21},
      {0, 0},        {m(1), 1},
  };
  for (const auto& [q, expected] : cases) EXPECT_EQ(roundUp(q), expected) << q.toString();
  // The bonus comes back as a fraction of one: "20%" gives 0.20. When a label names both 15% and
  // 10%, the 10% wins, and a label without a percentage gives 0.
  const std::pair<const char*, Decimal> labels[] = {
      {"Skupina 2 zrychleně 10%", m(10)}, {"bonus 15% a 10%", m(10)}, {"15%", m(15)}, {"navíc 20%", m(20)},
      {"bez bonusu", 0},
  };
  for (const auto& [label, bonus] : labels) EXPECT_EQ(firstYearBonus(label), bonus) << label;
}

// Builds one tax plan per case in a fresh firm and compares the stored rows, their running totals
// and the year copied into the card.
TEST(TaxPlan, MethodsRatesAndTheLastAmountCutToTheResidual) {
  struct Case {
    const char* name;
    const char* kind;
    // For kind Z these are divisors, for the first year and the later ones; for kind R they are
    // percentages of the price.
    Decimal sazba, sazba1;
    const char* label;
    Decimal price;
    std::vector<Decimal> expected;
  };
  // Z 3/4 on 900: 900 / 3 = 300, then twice the residual over a falling divisor, 2 × 600 / (4 − 1)
  // = 400 and 2 × 200 / (4 − 2) = 200. A 10% label adds 90 to the first year, so 510 remains and
  // gives 340 and 170. Kind R ignores the label. With 900.50 at 20/40, 180.10 and 360.20 round up
  // to 181 and 361, and the last row takes the remaining 358.50.
  const Case cases[] = {
      {"Z 3/4", "Z", 3, 4, "", 900, {300, 400, 200}},
      {"Z 3/4 with 10%", "Z", 3, 4, "Skupina 1 zrychleně 10%", 900, {390, 340, 170}},
      {"Z with 15% and 10%", "Z", 3, 4, "15% nebo 10%", 900, {390, 340, 170}},
      {"R 20/40", "R", 20, 40, "", 900, {180, 360, 360}},
      {"R with 10% in the label", "R", 20, 40, "rovnoměrně 10%", 900, {180, 360, 360}},
      {"R group 2", "R", 11, m(2225), "", 100000, {11000, 22250, 22250, 22250, 22250}},
      {"Z group 2", "Z", 5, 6, "", 100000, {20000, 32000, 24000, 16000, 8000}},
      {"a fraction of a crown", "R", 20, 40, "", m(90050), {181, 361, m(35850)}},
      {"R 20/0: one row", "R", 20, 0, "", 900, {180}},
  };
  int evcis = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssetFirm firm;
    ++evcis;
    firm.rate(7, c.kind, c.sazba, c.sazba1, c.label);
    firm.card({evcis, "IC12", c.price, kMarch15, 7, 0, c.kind});
    // The builder works on the current card, which firm.card() has just left in place, and must
    // hand back the card table as the selected one.
    u2odpisd(firm.s);
    EXPECT_EQ(firm.s.data().selected(), &firm.cards());
    // The rows are read through a separate workspace, so what is compared has really been written
    // and is not just sitting in the session's buffer.
    const std::vector<PlanRow> rows = firm.stored(evcis, "D");
    EXPECT_EQ(amounts(rows), c.expected);
    Decimal sum;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      sum += rows[i].rocodpis;
      EXPECT_EQ(rows[i].datum, Date::ymd(2024 + static_cast<int>(i), 12, 31));
      EXPECT_EQ(rows[i].opravky, sum);
      EXPECT_EQ(rows[i].zustcena, c.price - sum);
    }
    // The 20/0 case has one row of 180 and never reaches 900, so the sum is compared with the
    // price just for longer plans.
    if (c.expected.size() > 1) {  // a plan that runs out adds up to the price
      EXPECT_EQ(sum, c.price);
    }
    // The year 2024 is on the card.
    EXPECT_EQ(firm.storedCard(evcis, "rocodpis"), c.expected.front());
    EXPECT_EQ(firm.storedCard(evcis, "zustcenad"), c.price - c.expected.front());
    EXPECT_EQ(firm.storedCard(evcis, "opravky"), c.expected.front());
    EXPECT_EQ(firm.storedCard(evcis, "pocrok"), Decimal(1));
    EXPECT_EQ(firm.storedCard(evcis, "rokodp"), Decimal(2024));
  }
}

// Four years make 48 months: 900 / 48 = 18.75, rounded up to 19. After 47 rows 893 is written off
// and the last row takes 7.
TEST(AccountingPlan, MonthsFromTheMonthAfterActivationWithTheYearToDate) {
  AssetFirm firm;
  firm.rate(30, "U", 4);
  firm.card({1, "IC12", 900, kMarch15, 0, 30});
  u2odpisu(firm.s);
  const std::vector<PlanRow> rows = firm.stored(1, "U");
  ASSERT_EQ(rows.size(), 48u);
  EXPECT_EQ(rows.front().datum, Date::ymd(2024, 4, 1));
  EXPECT_EQ(rows.back().datum, Date::ymd(2028, 3, 1));
  for (std::size_t i = 0; i < 47; ++i) EXPECT_EQ(rows[i].mesodpis, Decimal(19)) << i;
  EXPECT_EQ(rows.back().mesodpis, Decimal(7));
  EXPECT_EQ(rows[8].datum, Date::ymd(2024, 12, 1));
  // In an accounting plan rocodpis is the running total of the year: April to December is 9 × 19 =
  // 171, and January starts again at 19. The card takes over the December figures, hence 900 − 171
  // = 729 as its residual.
  EXPECT_EQ(rows[8].rocodpis, Decimal(171));
  EXPECT_EQ(rows[9].rocodpis, Decimal(19));
  EXPECT_EQ(rows.back().zustcenau, Decimal(0));
  EXPECT_EQ(rows.back().opravky, Decimal(900));
  EXPECT_EQ(firm.storedCard(1, "rocodpisu"), Decimal(171));
  EXPECT_EQ(firm.storedCard(1, "opravkyu"), Decimal(171));
  EXPECT_EQ(firm.storedCard(1, "zustcenau"), Decimal(729));
  EXPECT_EQ(firm.storedCard(1, "zvyscelu"), Decimal(900));
}

// An accounting year across two calendar years: later tax rows fall on its last day, 30 June, and
// the accounting year-to-date restarts in July. Activation in December moves the first accounting
// month into the next calendar year.
TEST(Plans, DecemberActivationAndAnAccountingYearFromJuly) {
  AssetFirm firm;
  firm.period(Date::ymd(2024, 7, 1), Date::ymd(2025, 6, 30));
  firm.rate(7, "R", 20, 40);
  firm.rate(30, "U", 1);
  firm.card({1, "IC12", 1200, Date::ymd(2024, 12, 31), 7, 30});
  u2odpisd(firm.s);
  u2odpisu(firm.s);
  const std::vector<PlanRow> tax = firm.stored(1, "D");
  ASSERT_EQ(tax.size(), 3u);
  EXPECT_EQ(tax[0].datum, Date::ymd(2024, 12, 31));
  EXPECT_EQ(tax[1].datum, Date::ymd(2025, 6, 30));
  EXPECT_EQ(tax[2].datum, Date::ymd(2026, 6, 30));
  const std::vector<PlanRow> acc = firm.stored(1, "U");
  ASSERT_EQ(acc.size(), 12u);
  EXPECT_EQ(acc[0].datum, Date::ymd(2025, 1, 1));
  EXPECT_EQ(acc[5].rocodpis, Decimal(600));  // June: January to June
  EXPECT_EQ(acc[6].rocodpis, Decimal(100));  // the year-to-date restarts in July
  // The current year is 2025: its tax row of 30.06.2025 and its last month, December.
  EXPECT_EQ(firm.storedCard(1, "rocodpis"), Decimal(480));
  EXPECT_EQ(firm.storedCard(1, "pocrok"), Decimal(2));
  // Six months of 100, July to December.
  EXPECT_EQ(firm.storedCard(1, "rocodpisu"), Decimal(600));
}

// Two kinds of failure differ in what they leave on the card: a missing rate row zeroes the year's
// amount of the plan being built, while a rate row with unusable figures leaves it at 55. Neither
// writes plan rows.
TEST(Plans, RefusedOrMissingRateRowsWriteNothingAndEnd) {
  struct Case {
    const char* name;
    bool accounting;
    const char* kind;
    Decimal sazba, sazba1;
    bool rateExists;
    std::string message;
    Decimal rocodpisAfter;  // the card's year amount, 55 before
  };
  const std::string missing = "Nenašel jsem odpis pro inv.číslo IC12, odpisy pro něj nespočítám";
  // For Z the later divisor starts at sazba1 − 1, so a sazba1 of 1 would divide by zero in the
  // second year, as a sazba of 0 would in the first. For R just a negative rate is refused; a
  // second rate of 0 is accepted in the tax cases above.
  const Case cases[] = {
      {"missing tax rate", false, "R", 20, 40, false, missing, 0},
      {"missing accounting rate", true, "U", 4, 0, false, missing, 55},
      {"Z with sazba1 1", false, "Z", 3, 1, true,
       "Odpisovou sazbu č. 7 (Skupina 9) nelze použít: koeficient prvního roku musí být větší než 0 a dalších let "
       "větší než 1, odpisy pro inv.číslo IC12 nespočítám",
       55},
      {"Z with sazba 0", false, "Z", 0, 4, true,
       "Odpisovou sazbu č. 7 (Skupina 9) nelze použít: koeficient prvního roku musí být větší než 0 a dalších let "
       "větší než 1, odpisy pro inv.číslo IC12 nespočítám",
       55},
      {"R below zero", false, "R", -2, 40, true,
       "Odpisovou sazbu č. 7 (Skupina 9) nelze použít: sazba nesmí být záporná, odpisy pro inv.číslo IC12 nespočítám", 55},
      {"accounting with sazba 0", true, "U", 0, 0, true,
       "Odpisovou sazbu č. 7 (Skupina 9) nelze použít: počet let účetního odpisu musí být větší než 0, odpisy pro "
       "inv.číslo IC12 nespočítám",
       55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AssetFirm firm;
    if (c.rateExists) firm.rate(7, c.kind, c.sazba, c.sazba1, "Skupina 9");
    // Both rate numbers of the card are 7, so the same card serves whichever builder the case
    // runs.
    firm.card({1, "IC12", 900, kMarch15, 7, 7, c.kind});
    firm.cards().set("rocodpis", 55);
    firm.cards().set("rocodpisu", 55);
    ASSERT_TRUE(firm.cards().commit().ok);
    firm.dialogs.expect(c.message, Icon::Information, {kOk}, kOk);
    c.accounting ? u2odpisu(firm.s) : u2odpisd(firm.s);
    EXPECT_TRUE(firm.stored(1, c.accounting ? "U" : "D").empty());
    EXPECT_EQ(firm.storedCard(1, "rocodpis"), c.accounting ? Decimal(55) : c.rocodpisAfter);
    // The accounting builder zeroes its own year amount when the rate row is missing and leaves
    // the tax amount alone; the tax builder does the reverse.
    EXPECT_EQ(firm.storedCard(1, "rocodpisu"), c.accounting ? (c.rateExists ? Decimal(55) : Decimal(0)) : Decimal(55));
  }
}

// A second build must ask for the old plan to be deleted first and leave the stored rows as they
// are. A price of 0 gives no rows and no message, yet the card's old amount of 55 is still
// overwritten with 0.
TEST(Plans, ASecondBuildIsRefusedAndAPriceOfZeroWritesNothing) {
  AssetFirm firm;
  firm.rate(7, "R", 20, 40);
  firm.rate(30, "U", 4);
  firm.card({1, "IC12", 900, kMarch15, 7, 30});
  u2odpisd(firm.s);
  u2odpisu(firm.s);
  firm.dialogs.expect("Pro inv.číslo IC12 už daňové odpisy jsou, nový plán nespočítám (nejprve je smažte)",
                      Icon::Information, {kOk}, kOk);
  u2odpisd(firm.s);
  firm.dialogs.expect("Pro inv.číslo IC12 už účetní odpisy jsou, nový plán nespočítám (nejprve je smažte)",
                      Icon::Information, {kOk}, kOk);
  u2odpisu(firm.s);
  EXPECT_EQ(firm.stored(1, "D").size(), 3u);
  EXPECT_EQ(firm.stored(1, "U").size(), 48u);

  firm.card({2, "IC13", 0, kMarch15, 7, 30});
  firm.cards().set("rocodpis", 55);
  ASSERT_TRUE(firm.cards().commit().ok);
  u2odpisd(firm.s);
  EXPECT_TRUE(firm.stored(2, "D").empty());
  EXPECT_EQ(firm.storedCard(2, "rocodpis"), Decimal(0));
}

TEST(Plans, AYearWithoutARowZeroesOnlyTheYearsAmount) {
  AssetFirm firm;
  // Two years of 50% end the tax plan in 2021, and one accounting year ends in May 2021, so the
  // firm's year 2024 finds no row in either plan.
  firm.rate(7, "R", 50, 50);
  firm.rate(30, "U", 1);
  firm.card({1, "IC12", 1200, Date::ymd(2020, 5, 1), 7, 30});
  u2odpisd(firm.s);
  u2odpisu(firm.s);
  ASSERT_EQ(firm.stored(1, "D").size(), 2u);  // 2020 and 2021
  db::Table& card = firm.cards();
  // Marker values: the residuals and accumulated totals must survive the copy, while the two year
  // amounts of 55 must drop to 0.
  for (const char* f : {"zustcenad", "opravky", "zustcenau", "opravkyu"}) card.set(f, 77);
  card.set("rocodpis", 55);
  card.set("rocodpisu", 55);
  ASSERT_TRUE(card.commit().ok);
  OPRAVKYD(firm.s);
  OPRAVKYU(firm.s);
  EXPECT_EQ(firm.storedCard(1, "rocodpis"), Decimal(0));
  EXPECT_EQ(firm.storedCard(1, "rocodpisu"), Decimal(0));
  for (const char* f : {"zustcenad", "opravky", "zustcenau", "opravkyu"}) EXPECT_EQ(firm.storedCard(1, f), Decimal(77)) << f;
}

// Checks rules that hold for whatever price and rate are drawn: positive amounts, whole crowns up
// to the last row, and a sum equal to the price to the hundredth.
TEST(Plans, RandomPricesAndRatesAddUpExactly) {
  AssetFirm firm;
  firm.rate(1, "R", 20, 40);
  firm.rate(2, "Z", 3, 4, "10%");
  firm.rate(3, "R", m(1100), m(2225));
  firm.rate(4, "Z", 5, 6);
  firm.rate(5, "Z", 10, 11, "20%");
  firm.rate(6, "U", 3);
  firm.rate(8, "U", m(250));
  // Years may be fractional: 2.5 years.
  std::mt19937 random(20240315);
  for (int evcis = 1; evcis <= 40; ++evcis) {
    // Prices run from 0.01 to 5 000 000.00. The seed is fixed, but the standard leaves the
    // distribution's algorithm to the library, so another standard library may draw other values.
    const Decimal price = Decimal::fromUnits(std::uniform_int_distribution<long long>(1, 500000000)(random), 2);
    const int tax = std::uniform_int_distribution<int>(1, 5)(random);
    const int accounting = std::uniform_int_distribution<int>(0, 1)(random) ? 6 : 8;
    // The card's kind follows the drawn rate row: 2, 4 and 5 are Z, 1 and 3 are R.
    firm.card({evcis, "IC", price, Date::ymd(2024, std::uniform_int_distribution<int>(1, 12)(random), 10), tax,
               accounting, tax == 2 || tax >= 4 ? "Z" : "R"});
    u2odpisd(firm.s);
    u2odpisu(firm.s);
    for (const char* kind : {"D", "U"}) {
      SCOPED_TRACE(std::string(kind) + " " + price.toString() + " rate " + std::to_string(tax));
      const std::vector<PlanRow> rows = firm.stored(evcis, kind);
      ASSERT_FALSE(rows.empty());
      Decimal sum;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const Decimal amount = *kind == 'D' ? rows[i].rocodpis : rows[i].mesodpis;
        EXPECT_GT(amount, Decimal(0));
        // The last row is exempt because it takes what is left, hundredths included.
        if (i + 1 < rows.size()) {
          EXPECT_EQ(amount, amount.truncate(0));
        }
        sum += amount;
        EXPECT_EQ(rows[i].opravky, sum);
        EXPECT_EQ(*kind == 'D' ? rows[i].zustcena : rows[i].zustcenau, rows[i].zvyscel - sum);
      }
      EXPECT_EQ(sum, price);
    }
  }
}

TEST(Plans, RecomputationCountsFromEachRowsTotalPriceAndKeepsTheCallersNarrowing) {
  AssetFirm firm;
  firm.rate(7, "R", 20, 40);
  firm.card({1, "IC12", 900, kMarch15, 7});
  firm.card({2, "IC13", 900, kMarch15, 7});
  u2odpisd(firm.s);
  ASSERT_TRUE(firm.atCard(1));
  u2odpisd(firm.s);
  // A raised price from the second year on, as a price increase leaves it.
  db::Table& t = firm.plans();
  // Date order and the filter make the skips below step through asset 1's three years, although
  // asset 2's rows were stored first.
  t.setOrder("datodpisu");
  const int evcis = t.field("evcis");
  t.setFilter([evcis](const db::Row& r) { return r.number(evcis) == Decimal(1); });
  ASSERT_TRUE(t.goTop());
  ASSERT_TRUE(t.skip(1));
  t.set("zvyscel", 1000);
  ASSERT_TRUE(t.skip(1));
  t.set("zvyscel", 1000);
  ASSERT_TRUE(t.commit().ok);
  // The order is cleared so that the checks after the call can tell whether the recomputation put
  // back what it found, with the filter still set.
  t.setOrder("");
  OPRAVKYD(firm.s);
  EXPECT_TRUE(t.order().empty());
  EXPECT_TRUE(static_cast<bool>(t.filter()));
  const std::vector<PlanRow> rows = firm.stored(1, "D");
  // The residual is the row's own zvyscel less the amounts so far: 900 − 180 = 720, 1000 − 540 =
  // 460, 1000 − 900 = 100.
  EXPECT_EQ(rows[0].zustcena, Decimal(720));
  EXPECT_EQ(rows[1].zustcena, Decimal(460));
  EXPECT_EQ(rows[2].zustcena, Decimal(100));
  EXPECT_EQ(firm.stored(2, "D")[2].zustcena, Decimal(0));  // the other asset untouched
  // The accounting copy leaves the plan rows in date order without a filter.
  U2AKODU(firm.s, 1);
  EXPECT_EQ(text::upper(t.order()), "DATODPISU");
  EXPECT_FALSE(static_cast<bool>(t.filter()));
}

TEST(Plans, AFailedCommitStopsTheAccountingBuild) {
  AssetFirm firm;
  firm.rate(30, "U", 4);
  firm.card({1, "IC12", 900, kMarch15, 0, 30});
  // Set after the rate and the card are stored, since their commits go through the same hook and
  // would fail too.
  firm.failWrites = db::DbError(db::ErrorKind::Io, "", "Zápis selhal", EIO);
  firm.dialogs.expect("Není možné uložit soubor ZAKPRO, 1002, Zápis selhal", Icon::Information, {kOk}, kOk);
  u2odpisu(firm.s);
  firm.failWrites.reset();
  EXPECT_TRUE(firm.stored(1, "U").empty());
  // A single message for a plan of 48 rows shows that the build gave up at the first refused
  // commit.
  EXPECT_EQ(firm.dialogs.asked.size(), 1u);
}

TEST(Plans, DeletionOfOneAssetOrOfEveryAssetWhateverTheSelection) {
  AssetFirm firm;
  firm.rate(7, "R", 20, 40);
  firm.rate(30, "U", 4);
  for (int evcis : {1, 2}) {
    firm.card({evcis, "IC", 900, kMarch15, 7, 30});
    u2odpisd(firm.s);
    u2odpisu(firm.s);
  }
  db::Table& cards = firm.cards();
  const int f = cards.field("evcis");
  // The filter hides asset 1. Without the last argument the deletion keeps to the current card,
  // asset 2; with it, asset 1's rows must go as well, filter or not.
  cards.setFilter([f](const db::Row& r) { return r.number(f) == Decimal(2); });
  ASSERT_TRUE(cards.goTop());
  deletePlans(firm.s, PlanKinds::Accounting, false);
  EXPECT_TRUE(firm.stored(2, "U").empty());
  EXPECT_EQ(firm.stored(2, "D").size(), 3u);
  EXPECT_EQ(firm.stored(1, "U").size(), 48u);
  deletePlans(firm.s, PlanKinds::Tax, true);
  EXPECT_TRUE(firm.stored(1, "D").empty());
  EXPECT_TRUE(firm.stored(2, "D").empty());
  EXPECT_EQ(firm.stored(1, "U").size(), 48u);
  deletePlans(firm.s, PlanKinds::Both, true);
  EXPECT_TRUE(firm.stored(1, "U").empty());
}

}  // namespace

namespace {

// A tax plan built from a rate row of kind U reads sazba as a yearly percentage, unlike the
// accounting builder, which reads it as a number of years.
TEST(TaxPlan, ARateRowOfKindUGivesTheMonthlyAmountEveryYear) {
  struct Case {
    // Zero lets the amount be computed from the rate; any other value here is used as it stands.
    Decimal mesodpis;
    std::size_t rows;
    Decimal first, last;
  };
  // 900 × 50 / 100 / 12 = 37.5, up to 38; or the card's own monthly amount.
  const Case cases[] = {{0, 24, 38, 26}, {100, 9, 100, 100}};
  for (const Case& c : cases) {
    AssetFirm firm;
    firm.rate(30, "U", 50);
    firm.card({1, "IC12", 900, kMarch15, 30, 0, "R", c.mesodpis});
    u2odpisd(firm.s);
    const std::vector<PlanRow> rows = firm.stored(1, "D");
    ASSERT_EQ(rows.size(), c.rows) << c.mesodpis.toString();
    EXPECT_EQ(rows.front().rocodpis, c.first);
    EXPECT_EQ(rows.back().rocodpis, c.last);
    EXPECT_EQ(rows.back().zustcena, Decimal(0));
  }
}

}  // namespace
