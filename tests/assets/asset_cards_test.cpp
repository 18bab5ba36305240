// The tax and accounting cards' steps over a firm's tables: the plan built
// once, rows added, deleted and cut off, the price increases of both
// plans, retirement and the print cursor.

#include "assets/asset_cards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <numeric>

#include "assets/asset_firm.h"
#include "assets/card_reports.h"
#include "runtime/report_form.h"
#include "assets/depreciation.h"
#include "runtime/dialogs.h"

using namespace obr;
using namespace obr::assets;
using test::PlanRow;

namespace {

Decimal dec(const char* text) { return *Decimal::parse(text); }

std::vector<Decimal> amounts(const std::vector<PlanRow>& rows, bool monthly = false) {
  std::vector<Decimal> out;
  for (const PlanRow& r : rows) out.push_back(monthly ? r.mesodpis : r.rocodpis);
  return out;
}
Decimal total(const std::vector<Decimal>& v) { return std::accumulate(v.begin(), v.end(), Decimal()); }
std::vector<Decimal> nums(std::initializer_list<long long> v) {
  std::vector<Decimal> out;
  for (long long x : v) out.push_back(Decimal(x));
  return out;
}

TEST(AssetCardFigures, TaxIncreaseAmounts) {
  struct Case {
    const char* kind;
    const char* sazba2;
    long long price, residual;
    std::vector<Decimal> expected;
  };
  const Case cases[] = {
      // Twice the residual over 5, 4, 3, 2: the last takes the rest.
      {"Z", "5", 110000, 90000, nums({36000, 27000, 18000, 9000})},
      // 33.3 % of the whole increased price, rounded up; the last the rest.
      {"R", "33.3", 75000, 63000, nums({24975, 24975, 13050})},
      // A coefficient of 1: the first year takes everything.
      {"Z", "1", 1000, 700, nums({700})},
      // Nothing to write off by: no amount, the loop ends.
      {"R", "0", 1000, 700, {}},
      {"U", "5", 1000, 700, {}},
  };
  for (const Case& c : cases) {
    RateRow rate{Decimal(1), c.kind, Decimal(), Decimal(), "", dec(c.sazba2)};
    EXPECT_EQ(taxIncreaseAmounts(rate, Decimal(c.price), Decimal(c.residual)), c.expected) << c.kind << c.sazba2;
  }
}

TEST(AssetCardFigures, AccountingIncreaseMonthAndSpread) {
  struct Case {
    long long residual, monthly, increase;
    int months;
    long long mesodpis, zustcenau;
  };
  const Case cases[] = {
      {710, 19, 120, 39, 22, 827},  // 849 over 39 months rounded up
      {0, 7, 0, 1, 7, 0},           // the last row keeps its amount, the residual stays 0
      {0, 7, 5, 1, 12, 0},          // the last row takes the whole increase
  };
  for (const Case& c : cases) {
    const IncreasedMonth m = accountingIncreaseMonth(Decimal(c.residual), Decimal(c.monthly), Decimal(c.increase), c.months);
    EXPECT_EQ(m.mesodpis, Decimal(c.mesodpis)) << c.residual;
    EXPECT_EQ(m.zustcenau, Decimal(c.zustcenau)) << c.residual;
  }
  const std::vector<SpreadMonth> spread = spreadIncrease(Decimal(827), Decimal(22), Date::ymd(2025, 2, 1), 38);
  ASSERT_EQ(spread.size(), 38u);
  EXPECT_EQ(spread[36].mesodpis, Decimal(22));
  EXPECT_EQ(spread.back().mesodpis, Decimal(13));
  EXPECT_EQ(spread.back().zustcenau, Decimal(0));
  EXPECT_EQ(spread.back().date, Date::ymd(2028, 3, 1));
  // Rows run out first: the rest stays on the last one; the residual spent
  // first: the rows after it are not touched.
  EXPECT_EQ(spreadIncrease(Decimal(100), Decimal(10), Date::ymd(2025, 12, 1), 3).back().zustcenau, Decimal(70));
  EXPECT_EQ(spreadIncrease(Decimal(15), Decimal(10), Date::ymd(2025, 12, 1), 5).size(), 2u);
}

class AssetCards : public ::testing::Test {
 protected:
  void rate(int number, const char* kind, Decimal sazba, Decimal sazba1, const char* sazba2, const char* label = "") {
    firm.rate(number, kind, sazba, sazba1, label);
    db::Table& t = firm.table("zpodpis");
    t.set("sazba2", dec(sazba2));
    ASSERT_TRUE(t.commit().ok);
  }
  // The card of asset 1 opened, its plan built.
  void open(PlanKind kind, bool build = true) {
    ASSERT_TRUE(firm.atCard(1));
    prepareCardTables(s, kind);
    openCard(s, kind);
    if (build) ASSERT_TRUE(buildPlan(s, kind));
  }
  // The plan row of that date made the selected one.
  void select(Date d) {
    db::Table& t = firm.plans();
    const int f = t.field("datodpisu");
    ASSERT_TRUE(t.locate([f, d](const db::Row& r) { return r.date(f) == d; })) << d.year() << "-" << d.month();
  }
  void expectIncreaseQuestion(const std::string& answer = kYes) {
    firm.dialogs.expect(kIncreaseQuestion, Icon::Question, {kYes, kNo, kCancel}, answer);
  }
  IncreaseDialog enters(const char* amount, Date* shown = nullptr) {
    return [this, amount, shown](Session& ss) {
      if (shown) *shown = ss.values().date("qdatu");
      ss.values().set("qmzvysc", dec(amount));
    };
  }
  bool storedLogical(const char* field) {
    db::Workspace ws;
    db::Table& t = ws.open(firm.cards().fileName(), "r");
    t.goTop();
    return t.logical(field);
  }

  test::AssetFirm firm;
  Session& s = firm.s;
};

TEST_F(AssetCards, OpeningShowsTheRateRowAndTakesItsGroup) {
  rate(2, "Z", 5, 6, "5", "Skupina 2 zrychleně");
  firm.table("zpodpis").set("oskupina", std::string("2"));
  ASSERT_TRUE(firm.table("zpodpis").commit().ok);
  rate(9, "U", 4, 0, "0", "Účetní 4 roky");
  firm.card({1, "A", 1000, Date::ymd(2024, 3, 15), 2, 9, "Z"});
  open(PlanKind::Tax, false);
  EXPECT_EQ(std::string(text::trimRight(s.values().text("qodpsazu"))), "Skupina 2 zrychleně");
  EXPECT_EQ(std::string(text::trim(firm.cards().text("oskupina"))), "2");
  EXPECT_EQ(s.data().selected()->alias(), "zakpro");
  releaseCardTables(s);
  // The accounting card sees only the accounting rate rows: a tax number is not found there.
  firm.cards().set("cisloodpu", 2);
  open(PlanKind::Accounting, false);
  EXPECT_EQ(s.values().text("qodpsazu"), "");
}

TEST_F(AssetCards, ThePlanIsBuiltOnceAndRowsAreDeleted) {
  rate(1, "R", 20, 40, "33.3");
  firm.card({1, "A", 60000, Date::ymd(2024, 3, 15), 1, 0, "R"});
  open(PlanKind::Tax);
  ASSERT_EQ(firm.stored(1, "D").size(), 3u);
  // Built already: the message and nothing else.
  firm.dialogs.expect(kPlanExists, Icon::Information, {kOk}, kOk, kInfoTitle);
  EXPECT_FALSE(buildPlan(s, PlanKind::Tax));
  EXPECT_EQ(amounts(firm.stored(1, "D")), nums({12000, 24000, 24000}));

  // In 2025 the row of 2024 is of an earlier year: only yes deletes it.
  firm.period(Date::ymd(2025, 1, 1), Date::ymd(2025, 12, 31));
  select(Date::ymd(2024, 12, 31));
  firm.dialogs.expect(kPastYearQuestion, Icon::Question, {kYes, kNo, kCancel}, kNo);
  EXPECT_FALSE(deletePlanRow(s, PlanKind::Tax));
  EXPECT_EQ(firm.stored(1, "D").size(), 3u);
  select(Date::ymd(2025, 12, 31));
  EXPECT_TRUE(deletePlanRow(s, PlanKind::Tax));  // the period's year: no question
  EXPECT_EQ(firm.stored(1, "D").size(), 2u);
  select(Date::ymd(2024, 12, 31));
  firm.dialogs.expect(kPastYearQuestion, Icon::Question, {kYes, kNo, kCancel}, kYes);
  EXPECT_TRUE(deletePlanRow(s, PlanKind::Tax));
  EXPECT_EQ(firm.stored(1, "D").size(), 1u);
}

TEST_F(AssetCards, AccountingRowsGoWithoutAQuestionAndFromADate) {
  rate(9, "U", 4, 0, "0");
  firm.card({1, "A", 900, Date::ymd(2024, 3, 15), 0, 9, "R"});
  open(PlanKind::Accounting);
  ASSERT_EQ(firm.stored(1, "U").size(), 48u);
  firm.period(Date::ymd(2026, 1, 1), Date::ymd(2026, 12, 31));
  select(Date::ymd(2024, 5, 1));
  EXPECT_TRUE(deletePlanRow(s, PlanKind::Accounting));
  EXPECT_EQ(firm.stored(1, "U").size(), 47u);
  select(Date::ymd(2027, 1, 1));
  EXPECT_EQ(deletePlanFrom(s), 15);
  EXPECT_EQ(firm.stored(1, "U").back().datum, Date::ymd(2026, 12, 1));
  // From the first row: the plan is empty and can be built again.
  firm.plans().goTop();
  EXPECT_EQ(deletePlanFrom(s), 32);
  EXPECT_TRUE(firm.stored(1, "U").empty());
  EXPECT_TRUE(buildPlan(s, PlanKind::Accounting));
  EXPECT_EQ(firm.stored(1, "U").size(), 48u);
}

TEST_F(AssetCards, AddingCopiesTheSelectedRowOrTheAsset) {
  rate(1, "R", 20, 40, "33.3");
  firm.card({1, "A", 60000, Date::ymd(2023, 3, 15), 1, 0, "R"});
  firm.cards().set("zustcenad", 41000);
  ASSERT_TRUE(firm.cards().commit().ok);
  open(PlanKind::Tax, false);
  // An empty plan: the asset's values, the residual from the card, an empty date.
  addPlanRow(s, PlanKind::Tax);
  db::Table& t = firm.plans();
  EXPECT_TRUE(s.values().logical("qpridej"));
  EXPECT_EQ(t.number("zustcena"), Decimal(41000));
  EXPECT_EQ(t.text("druhud"), "D");
  EXPECT_EQ(t.text("invci").substr(0, 1), "A");
  EXPECT_TRUE(t.date("datodpisu").isEmpty());
  t.revert();
  ASSERT_TRUE(buildPlan(s, PlanKind::Tax));
  select(Date::ymd(2023, 12, 31));
  t.set("recid", 77);
  ASSERT_TRUE(t.commit().ok);
  addPlanRow(s, PlanKind::Tax);
  EXPECT_EQ(t.date("datodpisu"), Date::ymd(2024, 12, 31));
  EXPECT_EQ(t.number("rocodpis"), Decimal(12000));
  EXPECT_EQ(t.number("recid"), Decimal(0));
  t.revert();  // the editor's Storno
  EXPECT_EQ(firm.stored(1, "D").size(), 3u);
}

TEST_F(AssetCards, AcceleratedIncrease) {
  rate(2, "Z", 5, 6, "5");
  firm.card({1, "A", 100000, Date::ymd(2024, 3, 15), 2, 0, "Z"});
  open(PlanKind::Tax);
  EXPECT_EQ(amounts(firm.stored(1, "D")), nums({20000, 32000, 24000, 16000, 8000}));
  select(Date::ymd(2025, 12, 31));
  expectIncreaseQuestion();
  Date shown;
  taxPriceIncrease(s, enters("10000", &shown));
  EXPECT_EQ(shown, Date::ymd(2025, 12, 31));
  const std::vector<PlanRow> rows = firm.stored(1, "D");
  EXPECT_EQ(amounts(rows), nums({20000, 36000, 27000, 18000, 9000}));
  EXPECT_EQ(total(amounts(rows)), Decimal(110000));
  EXPECT_EQ(rows.back().datum, Date::ymd(2028, 12, 31));
  EXPECT_EQ(rows.back().zustcena, Decimal(0));
  EXPECT_EQ(rows[1].zustcena, Decimal(54000));
  EXPECT_EQ(rows[1].opravky, Decimal(56000));
  EXPECT_EQ(firm.storedCard(1, "zvyscel"), Decimal(110000));
  EXPECT_TRUE(storedLogical("zvyscena"));
}

TEST_F(AssetCards, StraightLineIncreaseAndWhatChangesNothing) {
  rate(1, "R", 20, 40, "33.3");
  firm.card({1, "A", 60000, Date::ymd(2024, 3, 15), 1, 0, "R"});
  open(PlanKind::Tax);
  const std::vector<PlanRow> built = firm.stored(1, "D");
  select(Date::ymd(2025, 12, 31));
  // No, and Storno in the dialog: nothing changes.
  expectIncreaseQuestion(kNo);
  taxPriceIncrease(s, [](Session&) { ADD_FAILURE() << "the dialog opened"; });
  expectIncreaseQuestion();
  taxPriceIncrease(s, [](Session& ss) {
    ss.values().set("qmzvysc", Decimal(5000));
    ss.values().set("qnaves", 1);
  });
  EXPECT_EQ(amounts(firm.stored(1, "D")), amounts(built));
  EXPECT_EQ(firm.stored(1, "D")[1].zvyscel, Decimal(60000));

  expectIncreaseQuestion();
  taxPriceIncrease(s, enters("15000"));
  const std::vector<PlanRow> rows = firm.stored(1, "D");
  EXPECT_EQ(amounts(rows), nums({12000, 24975, 24975, 13050}));
  EXPECT_EQ(total(amounts(rows)), Decimal(75000));
  EXPECT_EQ(rows[2].zvyscel, Decimal(75000));
}

TEST_F(AssetCards, AnIncreaseOfNothingOrOnTheFirstRow) {
  rate(1, "R", 20, 40, "33.3");
  firm.card({1, "A", 60000, Date::ymd(2024, 3, 15), 1, 0, "R"});
  open(PlanKind::Tax);
  select(Date::ymd(2025, 12, 31));
  // A negative amount is recorded and nothing is recomputed.
  expectIncreaseQuestion();
  taxPriceIncrease(s, enters("-100"));
  std::vector<PlanRow> rows = firm.stored(1, "D");
  EXPECT_EQ(amounts(rows), nums({12000, 24000, 24000}));
  EXPECT_EQ(rows[1].zvyscel, Decimal(59900));
  // On the first row the residual before it is the entry price: 60 000 +
  // 15 000 written off by 24 975 a year from 2024.
  select(Date::ymd(2024, 12, 31));
  expectIncreaseQuestion();
  taxPriceIncrease(s, enters("15000"));
  rows = firm.stored(1, "D");
  EXPECT_EQ(amounts(rows), nums({24975, 24975, 24975, 75}));
  EXPECT_EQ(rows.back().datum, Date::ymd(2027, 12, 31));
}

TEST_F(AssetCards, ARateRowThatCannotEndIsRefused) {
  rate(2, "Z", 5, 6, "0", "Skupina 2");
  firm.card({1, "A", 100000, Date::ymd(2024, 3, 15), 2, 0, "Z"});
  open(PlanKind::Tax);
  select(Date::ymd(2025, 12, 31));
  expectIncreaseQuestion();
  firm.dialogs.expect(
      "Odpisovou sazbu č. 2 (Skupina 2) nelze použít: koeficient pro zvýšenou cenu musí být větší než 0",
      Icon::Information, {kOk}, kOk);
  taxPriceIncrease(s, enters("10000"));
  const std::vector<PlanRow> rows = firm.stored(1, "D");
  EXPECT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[1].zvyscel, Decimal(110000));
  EXPECT_EQ(amounts(rows), nums({20000, 32000, 24000, 16000, 8000}));
  // A rate number the card's rate rows do not hold: the key-waiting window.
  firm.cards().set("cisloodp", 5);
  select(Date::ymd(2026, 12, 31));
  expectIncreaseQuestion();
  taxPriceIncrease(s, enters("100"));
  EXPECT_EQ(firm.dialogs.notices.back(), kRateNotFound);
  EXPECT_EQ(firm.stored(1, "D").size(), 5u);
}

TEST_F(AssetCards, AccountingIncrease) {
  rate(9, "U", 4, 0, "0");
  firm.card({1, "A", 900, Date::ymd(2024, 3, 15), 0, 9, "R"});
  open(PlanKind::Accounting);
  select(Date::ymd(2025, 1, 1));
  expectIncreaseQuestion();
  accountingPriceIncrease(s, enters("120"));
  const std::vector<PlanRow> rows = firm.stored(1, "U");
  ASSERT_EQ(rows.size(), 48u);
  EXPECT_EQ(rows[9].mesodpis, Decimal(22));
  EXPECT_EQ(rows[9].zustcenau, Decimal(827));
  for (std::size_t i = 10; i < 47; ++i) EXPECT_EQ(rows[i].mesodpis, Decimal(22)) << i;
  EXPECT_EQ(rows[47].mesodpis, Decimal(13));
  EXPECT_EQ(rows[47].zustcenau, Decimal(0));
  for (std::size_t i = 9; i < 48; ++i) {
    EXPECT_EQ(rows[i].zvyscel, Decimal(1020)) << i;
    EXPECT_EQ(rows[i].opravky, Decimal(1020) - rows[i].zustcenau) << i;
  }
  EXPECT_EQ(total(amounts(rows, true)), Decimal(1020));
  EXPECT_EQ(firm.storedCard(1, "zvyscelu"), Decimal(1020));
  EXPECT_EQ(firm.storedCard(1, "mesodpis"), Decimal(22));
  EXPECT_EQ(firm.storedCard(1, "zustcenau"), Decimal(827));
  EXPECT_TRUE(storedLogical("zvyscena"));
}

TEST_F(AssetCards, AccountingIncreaseOfNothingOnTheLastRow) {
  rate(9, "U", 4, 0, "0");
  firm.card({1, "A", 900, Date::ymd(2024, 3, 15), 0, 9, "R"});
  open(PlanKind::Accounting);
  firm.plans().goBottom();
  expectIncreaseQuestion();
  accountingPriceIncrease(s, enters("0"));
  const std::vector<PlanRow> rows = firm.stored(1, "U");
  EXPECT_EQ(rows[46].mesodpis, Decimal(19));
  EXPECT_EQ(rows[47].mesodpis, Decimal(7));
  EXPECT_EQ(rows[47].zustcenau, Decimal(0));
  EXPECT_EQ(total(amounts(rows, true)), Decimal(900));
}

TEST_F(AssetCards, AFailedCommitStopsTheIncrease) {
  rate(2, "Z", 5, 6, "5");
  firm.card({1, "A", 100000, Date::ymd(2024, 3, 15), 2, 0, "Z"});
  open(PlanKind::Tax);
  select(Date::ymd(2025, 12, 31));
  expectIncreaseQuestion();
  // Every write fails from the dialog on: the marked row's commit is
  // refused with its one message and nothing after it is tried (a deletion
  // of the later rows would fail with a second one).
  firm.dialogs.expect("Není možné uložit větu 2, ZAKPRO, 1002, Zápis selhal", Icon::Information, {kOk}, kOk);
  taxPriceIncrease(s, [this](Session& ss) {
    ss.values().set("qmzvysc", Decimal(10000));
    firm.failWrites = db::DbError(db::ErrorKind::Io, "", "Zápis selhal", EIO);
  });
  firm.failWrites.reset();
  EXPECT_EQ(amounts(firm.stored(1, "D")), nums({20000, 32000, 24000, 16000, 8000}));
}

TEST_F(AssetCards, Retirement) {
  rate(1, "R", 20, 40, "33.3");
  rate(9, "U", 4, 0, "0");
  firm.card({1, "A", 60000, Date::ymd(2024, 3, 15), 1, 9, "R"});
  open(PlanKind::Accounting);
  releaseCardTables(s);
  open(PlanKind::Tax);
  db::Table& card = firm.cards();
  // Before the activation: the stop box, the stored date back.
  card.set("datvyraz", Date::ymd(2024, 1, 1));
  firm.dialogs.expect(kRetirementTooEarly, Icon::Critical, {kOk}, kOk, kRetirementTitle);
  EXPECT_FALSE(retirementDateLeft(s));
  EXPECT_TRUE(card.date("datvyraz").isEmpty());
  // Storno keeps the stored date and reason.
  card.set("datvyraz", Date::ymd(2025, 6, 1));
  card.set("zpvyraz", std::string("prodej"));
  retirementCancelled(s);
  EXPECT_EQ(s.values().number("qnaves"), Decimal(1));
  EXPECT_EQ(retireTaxPlan(s), 0);
  EXPECT_TRUE(card.date("datvyraz").isEmpty());
  // On the activation day: stored, nothing deleted.
  card.set("datvyraz", Date::ymd(2024, 3, 15));
  EXPECT_TRUE(retirementConfirmed(s));
  EXPECT_EQ(retireTaxPlan(s), 0);
  EXPECT_EQ(firm.stored(1, "D").size(), 3u);
  // Later: the tax rows from that day on, that day's included; the accounting plan stays.
  card.set("datvyraz", Date::ymd(2025, 12, 31));
  EXPECT_TRUE(retirementConfirmed(s));
  EXPECT_EQ(retireTaxPlan(s), 2);
  EXPECT_EQ(firm.stored(1, "D").size(), 1u);
  EXPECT_EQ(firm.stored(1, "U").size(), 48u);
}

TEST_F(AssetCards, ThePrintCursorHoldsTheStoredRowsWithAnAmount) {
  rate(1, "R", 20, 40, "33.3");
  rate(9, "U", 4, 0, "0");
  firm.card({1, "A", 60000, Date::ymd(2024, 3, 15), 1, 9, "R"});
  open(PlanKind::Tax);
  db::Table& t = firm.plans();
  select(Date::ymd(2026, 12, 31));
  t.set("rocodpis", 0);
  ASSERT_TRUE(t.commit().ok);
  select(Date::ymd(2025, 12, 31));
  t.set("rocodpis", 1);  // not stored: printed as stored
  db::Table& plain = fillCardCursor(s, PlanKind::Tax);
  EXPECT_EQ(plain.countVisible(), 2u);
  EXPECT_EQ(s.values().number("qdan"), Decimal(1));
  EXPECT_EQ(s.values().text("qnazreport"), kTaxCardReport);
  EXPECT_EQ(s.data().selected()->alias(), kCardCursor);
  plain.skip();
  EXPECT_EQ(plain.number("rocodpis"), Decimal(24000));
  EXPECT_EQ(plain.structure().field(plain.structure().fieldCount() - 1).name, "ZVYSCEL");
  EXPECT_EQ(std::string(text::trim(plain.text("nazev"))), "Majetek A");
  t.revert();
  releaseCardTables(s);
  open(PlanKind::Accounting);
  select(Date::ymd(2024, 4, 1));
  t.set("mesodpis", 0);
  ASSERT_TRUE(t.commit().ok);
  db::Table& acc = fillCardCursor(s, PlanKind::Accounting);
  EXPECT_EQ(acc.countVisible(), 47u);
  EXPECT_EQ(s.values().number("qdan"), Decimal(2));
  EXPECT_EQ(s.values().text("qnazreport"), kAccountingCardReport);
  EXPECT_EQ(acc.structure().field(acc.structure().fieldCount() - 1).name, "ZVYSCELU");
}

}  // namespace

namespace {

// Two assets' rows in one cursor print two cards, each on its own page
// with its own total.
TEST_F(AssetCards, TheTaxCardPrintsOneCardAnAsset) {
  rate(1, "R", 20, 40, "33.3");
  firm.card({1, "A", 60000, Date::ymd(2024, 3, 15), 1, 0, "R"});
  firm.card({2, "B", 5000, Date::ymd(2024, 3, 15), 1, 0, "R"});
  std::vector<db::FieldDef> defs;
  std::vector<std::vector<db::Value>> rows;
  for (int evcis : {1, 2}) {
    ASSERT_TRUE(firm.atCard(evcis));
    prepareCardTables(s, PlanKind::Tax);
    ASSERT_TRUE(buildPlan(s, PlanKind::Tax));
    db::Table& c = fillCardCursor(s, PlanKind::Tax);
    defs = c.structure().defs();
    for (bool ok = c.goTop(); ok; ok = c.skip()) {
      rows.emplace_back();
      for (int f = 0; f < c.structure().fieldCount(); ++f) rows.back().push_back(c.get(f));
    }
    releaseCardTables(s);
  }
  db::Table& both = s.data().cursor("obe", defs);
  for (const auto& r : rows) {
    both.appendBlank();
    for (std::size_t f = 0; f < r.size(); ++f) both.set(static_cast<int>(f), r[f]);
  }
  report::ReportRegistry registry;
  addAssetReports(registry);
  const report::Layout layout = report::layoutForm(*registry.findForm(kTaxCardReport), both, s);
  ASSERT_EQ(layout.pages.size(), 2u);
  auto has = [](const report::Page& p, const std::string& text) {
    return std::any_of(p.texts.begin(), p.texts.end(), [&](const report::TextItem& t) { return t.text == text; });
  };
  EXPECT_TRUE(has(layout.pages[0], "Majetek A"));
  EXPECT_TRUE(has(layout.pages[0], "60 000,00"));
  EXPECT_TRUE(has(layout.pages[1], "Majetek B"));
  EXPECT_TRUE(has(layout.pages[1], "5 000,00"));
  EXPECT_FALSE(has(layout.pages[1], "60 000,00"));
}

}  // namespace
