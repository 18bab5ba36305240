// The register's rules: the selection, a new asset's number, deleting and
// retiring with the plan rows, the recomputation of the year, and the new
// asset card's dependent fields, lists, save and cancel.

#include "assets/register.h"

#include <gtest/gtest.h>

#include "asset_firm.h"
#include "assets/asset_card.h"
#include "assets/depreciation.h"
#include "runtime/dialogs.h"

using namespace obr;
using namespace obr::assets;
using test::AssetFirm;
using test::Card;

namespace {

// The activation date of most cards here. The retirement test also uses it as its boundary, so
// moving it means checking the plan dates there.
const Date kJan = Date::ymd(2024, 1, 10);

// A value that does not fit a whole number becomes -1, which matches no asset number used here.
int whole(Decimal d) { return int(d.toInt64().value_or(-1)); }

// Keeps one firm for each test. The rules under test work on the current record of the register,
// while the stored helpers look at what was really written, so a value that is only buffered does
// not pass.
class Register : public ::testing::Test {
 protected:
  // Queues the answer to a Yes/No/Cancel question. It has to be called before the step that asks,
  // and the text must match exactly.
  void question(const std::string& text, const std::string& answer) {
    firm.dialogs.expect(text, Icon::Question, {kYes, kNo, kCancel}, answer);
  }
  // A plan row as a builder stores it.
  void plan(int evcis, const char* kind, Date on, Decimal residual, Decimal opravky, Decimal zvyscel = 0,
            Decimal yearly = 0, Decimal monthly = 0) {
    db::Table& t = firm.plans();
    t.appendBlank();
    t.set("evcis", evcis);
    t.set("druhud", kind);
    t.set("datodpisu", on);
    // The residual value has its own field for each kind: zustcena in a tax row, zustcenau in an
    // accounting row. The std::string makes this a comparison of text and not of pointers.
    t.set(std::string(kind) == "D" ? "zustcena" : "zustcenau", residual);
    t.set("opravky", opravky);
    t.set("zvyscel", zvyscel);
    t.set("rocodpis", yearly);
    t.set("mesodpis", monthly);
    ASSERT_TRUE(t.commit().ok);
  }
  // Changes one field of a stored card and commits it at once. It also moves the register to that
  // asset, so a test that needs another current record has to go back to it.
  void cardField(int evcis, const char* field, const Value& v) {
    ASSERT_TRUE(firm.atCard(evcis));
    firm.cards().set(field, v);
    ASSERT_TRUE(firm.cards().commit().ok);
  }
  // Walks the register as the user would see it, so the assets hidden by the selection are missing
  // from the result.
  std::vector<int> visible() {
    std::vector<int> out;
    db::Table& t = firm.cards();
    for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip()) out.push_back(whole(t.number("evcis")));
    return out;
  }
  int planCount(int evcis) { return int(firm.stored(evcis, "D").size() + firm.stored(evcis, "U").size()); }

  AssetFirm firm;
  Session& s = firm.s;
};

TEST_F(Register, SelectionMatchesWholeValuesAndBoundsByTheAcquisitionDate) {
  firm.card({1, "12", 1000, kJan});
  firm.card({2, "123", 1000, kJan});
  firm.card({3, "X5", 1000, kJan});
  cardField(1, "oskupina", Value("1"));
  cardField(2, "oskupina", Value("1A"));
  // A zero tax residual value makes asset 3 the written-off one; the other two get 500 below.
  cardField(3, "zustcenad", Value(Decimal(0)));
  for (int e : {1, 2}) cardField(e, "zustcenad", Value(Decimal(500)));
  cardField(1, "datporiz", Value(Date::ymd(2024, 2, 1)));
  cardField(2, "datporiz", Value(Date::ymd(2024, 6, 1)));
  // Asset 3 has no acquisition date.
  cardField(3, "nazev", Value("Osobní automobil"));
  struct Case {
    const char* name;
    AssetSelection sel;
    std::vector<int> expected;
  };
  // An upper bound beyond the dates used here, so a case tests its own condition and not the date.
  // Asset 3 passes it too, although it has no acquisition date.
  const Date wide = Date::ymd(2099, 1, 1);
  // Conditions a case does not name keep their defaults. That is why the case without conditions
  // is not a full list: its upper bound is the empty date, which just the undated asset 3 meets.
  // The date range does the opposite and leaves asset 3 out.
  const Case cases[] = {
      {"inventory 12 is not 123", {.to = wide, .invci = " 12 "}, {1}},
      {"group 1 is not 1A", {.to = wide, .group = "1"}, {1}},
      {"not written off", {.to = wide, .which = 2}, {1, 2}},
      {"written off", {.to = wide, .which = 3}, {3}},
      {"empty Do datumu: only without a date", {}, {3}},
      {"a date range", {.from = Date::ymd(2024, 1, 1), .to = Date::ymd(2024, 3, 1)}, {1}},
      {"name text ignoring case", {.to = wide, .text = "automob"}, {3}},
      {"the empty account mask after Vše", {.to = wide, .account = "   .  "}, {1, 2, 3}},
      {"an account", {.to = wide, .account = "022"}, {1, 2, 3}},
      {"another account", {.to = wide, .account = "021"}, {}},
  };
  for (const Case& c : cases) {
    // The cases run one after another without clearing, so this also checks that a new selection
    // replaces the previous one.
    applySelection(s, c.sel);
    EXPECT_EQ(visible(), c.expected) << c.name;
  }
  clearSelection(s);
  EXPECT_EQ(visible(), (std::vector<int>{1, 2, 3}));
  // Clearing leaves the blank account mask in qucet, not an empty text. The selection therefore
  // has to treat that mask as no condition, as the case for it above checks.
  EXPECT_EQ(s.values().text("qucet"), "   .  ");
}

TEST_F(Register, ANewAssetTakesTheNextNumberAndTodayAndTwoUsersNeverShareOne) {
  firm.card({4, "A", 1000, kJan});
  firm.card({9, "B", 1000, kJan});
  // The next number must come from the whole register. Taken from the visible rows, it would
  // ignore 9 and could repeat a number in use.
  firm.cards().setFilter([](const db::Row&) { return false; });  // a selection hides both
  const RegisterNumber first = appendNewAsset(s);
  ASSERT_TRUE(first.drawn) << first.message;
  // The highest number plus one: the gap between 4 and 9 is not filled.
  EXPECT_EQ(first.evcis, Decimal(10));
  EXPECT_EQ(firm.cards().date("datporiz"), firm.clock.today());
  EXPECT_EQ(firm.cards().date("dataktiv"), firm.clock.today());

  // A second user of the same folder adds meanwhile: the stored reservation counts.
  AssetFirm* same = &firm;
  // A second session with its own handle on the same register file stands for the second user. It
  // shares the clock and the dialogs and takes over the first session's values.
  Session other{{.clock = &firm.clock, .dialogs = &firm.dialogs}};
  other.values() = s.values();
  db::OpenMode mode;
  mode.buffered = true;
  const data::TableSpec* layout = data::Catalogue::instance().find("ezakpro");
  db::Table& theirs = other.data().open(data::tableFile(*layout, same->dir.path()), "ezakpro", mode);
  data::addCatalogueTags(theirs, *layout, 0);
  const RegisterNumber second = appendNewAsset(other);
  ASSERT_TRUE(second.drawn) << second.message;
  // 11 and not 10: the first session's number counts although its card has not been saved.
  EXPECT_EQ(second.evcis, Decimal(11));

  // While one holds the lock the other is refused and appends nothing.
  ASSERT_TRUE(theirs.lockFile());
  // A short timeout, so that the refusal comes quickly instead of holding up the test.
  firm.cards().setLockTimeout(std::chrono::milliseconds(50));
  const std::uint32_t rows = firm.cards().recordCount();
  const RegisterNumber refused = appendNewAsset(s);
  EXPECT_FALSE(refused.drawn);
  EXPECT_FALSE(refused.message.empty());
  EXPECT_EQ(firm.cards().recordCount(), rows);
  theirs.unlockFile();
}

TEST_F(Register, DeletingAsksAndTakesThePlanRowsOfBothKinds) {
  firm.card({12, "12", 1000, kJan});
  // The trailing blanks must not show in the question, which has a single blank before its
  // question mark.
  cardField(12, "nazev", Value("Osobní automobil  "));
  firm.card({13, "13", 1000, kJan});
  for (int e : {12, 13}) {
    plan(e, "D", Date::ymd(2024, 12, 31), 500, 500);
    plan(e, "U", Date::ymd(2024, 2, 1), 900, 100);
  }
  const std::string ask = "Opravdu mám zrušit z evidence inv.číslo 12 - Osobní automobil ?";
  ASSERT_TRUE(firm.atCard(12));
  question(ask, kNo);
  // No changes nothing: the card and both of its plan rows stay.
  EXPECT_FALSE(deleteAsset(s));
  EXPECT_EQ(planCount(12), 2);
  EXPECT_EQ(firm.storedCard(12, "evcis"), Decimal(12));

  // Deleting works on the current record, so the register is set on asset 12 again before the
  // second try.
  ASSERT_TRUE(firm.atCard(12));
  question(ask, kYes);
  EXPECT_TRUE(deleteAsset(s));
  EXPECT_EQ(planCount(12), 0);
  // A stored number of 0 means that no such card was found.
  EXPECT_EQ(firm.storedCard(12, "evcis"), Decimal(0));
  // Asset 13 has the same kinds and dates of rows, so this shows that the deletion goes by the
  // asset number.
  EXPECT_EQ(planCount(13), 2);
}

TEST_F(Register, RetirementAfterActivationTakesThePlanRowsFromItsDate) {
  struct Case {
    const char* name;
    Date retired;
    int left;
  };
  // An asset starts with six rows. Retired on 15 June 2024 it loses the July row and the tax rows
  // dated 31 December 2024 and 2025, and keeps February, May and 1 June. The date must lie after
  // the activation: on that day, before it or empty, the plan stays whole.
  const Case cases[] = {
      {"mid-year: the year's tax row too", Date::ymd(2024, 6, 15), 3},
      {"on the activation date: none", kJan, 6},
      {"before activation: none", Date::ymd(2023, 6, 1), 6},
      {"no date: none", Date(), 6},
  };
  int evcis = 20;
  for (const Case& c : cases) {
    // A fresh asset for each case, so the rows left by one do not count in the next.
    ++evcis;
    firm.card({evcis, "R", 1000, kJan});
    plan(evcis, "D", Date::ymd(2024, 12, 31), 800, 200);
    plan(evcis, "D", Date::ymd(2025, 12, 31), 400, 600);
    for (int month : {2, 5, 6, 7}) plan(evcis, "U", Date::ymd(2024, month, 1), 900, 100);
    cardField(evcis, "datvyraz", Value(c.retired));
    // The retirement reads the date and the asset from the current card, so the date has to be
    // stored and the card current before the call.
    ASSERT_TRUE(firm.atCard(evcis));
    retirePlans(s);
    EXPECT_EQ(planCount(evcis), c.left) << c.name;
  }
}

TEST_F(Register, TheRecomputationTakesTheYearFromThePlans) {
  // 1: a tax row in 2024; 2: written off in 2023; 3: account 031; 4: no rows.
  firm.card({1, "1", 1000, Date::ymd(2022, 5, 1)});
  firm.card({2, "2", 1000, Date::ymd(2021, 5, 1)});
  firm.card({3, "3", 1000, Date::ymd(2022, 5, 1)});
  firm.card({4, "4", 1000, Date::ymd(2022, 5, 1)});
  cardField(3, "ucet", Value("031.00"));
  // Asset 1 has tax rows for two years, so the test shows that the row of 2024 is taken (400 and
  // 600) and not the one of 2023 (700 and 300).
  plan(1, "D", Date::ymd(2023, 12, 31), 700, 300, 0, 300);
  plan(1, "D", Date::ymd(2024, 12, 31), 400, 600, 0, 300);
  plan(1, "U", Date::ymd(2024, 12, 1), 250, 750, 0, 0, 25);
  plan(2, "D", Date::ymd(2023, 12, 31), 0, 1200, 1200, 500);
  plan(3, "D", Date::ymd(2024, 12, 31), 400, 600, 0, 300);
  plan(3, "U", Date::ymd(2024, 12, 1), 250, 750, 0, 0, 25);
  // The recomputation asks about tax first and then about accounting, and the answers are queued
  // in that order.
  question("Přepočítat daňové odpisy ?", kYes);
  question("Přepočítat účetní odpisy ?", kYes);
  filtr(s);
  struct Expect {
    int evcis;
    const char* field;
    Decimal value;
  };
  // Asset 1 is in its third year, 2022 to 2024, and keeps its price of 1000 as the plan row has
  // none. Asset 2 takes the final figures of 2023, with year count 0. Asset 3 ignores its plan
  // rows and keeps the full value. Asset 4 has no rows and counts as fully depreciated: 0 left,
  // 1000 written off.
  const Expect expected[] = {
      {1, "zustcenad", 400}, {1, "opravky", 600},   {1, "rocodpis", 300}, {1, "pocrok", 3},
      {1, "rokodp", 2024},   {1, "zvyscel", 1000},  {1, "zustcenau", 250}, {1, "opravkyu", 750},
      {1, "mesodpis", 25},   {2, "zustcenad", 0},   {2, "opravky", 1200}, {2, "zvyscel", 1200},
      {2, "pocrok", 0},      {3, "zustcenad", 1000}, {3, "opravky", 0},   {3, "opravkyu", 0},
      {3, "zustcenau", 1000}, {4, "zustcenad", 0},  {4, "opravky", 1000}, {4, "opravkyu", 1000},
      {4, "zustcenau", 0},
  };
  for (const Expect& e : expected) EXPECT_EQ(firm.storedCard(e.evcis, e.field), e.value) << e.evcis << " " << e.field;
  // The recomputation also moves both period dates to the end of the year.
  EXPECT_EQ(s.values().date("qdatum"), Date::ymd(2024, 12, 31));
  EXPECT_EQ(s.values().date("datdo"), Date::ymd(2024, 12, 31));
}

TEST_F(Register, NoToTheTaxQuestionLeavesTheTaxFields) {
  firm.card({1, "1", 1000, Date::ymd(2022, 5, 1)});
  // 777 differs from the 400 in the plan row, so an unwanted recomputation would show.
  cardField(1, "zustcenad", Value(Decimal(777)));
  plan(1, "D", Date::ymd(2024, 12, 31), 400, 600);
  question("Přepočítat daňové odpisy ?", kNo);
  question("Přepočítat účetní odpisy ?", kYes);
  filtr(s);
  EXPECT_EQ(firm.storedCard(1, "zustcenad"), Decimal(777));
  EXPECT_EQ(firm.storedCard(1, "opravkyu"), Decimal(1000));  // the accounting step ran
}

// ---- the new asset card -----------------------------------------------------

TEST_F(Register, TheCardsDependentFieldsFollowTheUsersEntries) {
  ASSERT_TRUE(appendNewAsset(s).drawn);
  db::Table& t = firm.cards();
  t.set("porcena", Decimal(50000));
  // For a new asset the tax price is copied to the accounting price, both residual values and both
  // totals.
  taxPriceLeft(s, CardMode::Add);
  for (const char* f : {"porcenau", "zustcenad", "zustcenau", "zvyscel", "zvyscelu"})
    EXPECT_EQ(t.number(f), Decimal(50000)) << f;

  // zvyscena tells that the total differs from the price. It is set by 95000 against 80000 and has
  // to be cleared again once the two are equal.
  t.set("zvyscel", Decimal(95000));
  t.set("porcena", Decimal(80000));
  taxTotalLeft(s);
  EXPECT_TRUE(t.logical("zvyscena"));
  t.set("zvyscel", Decimal(80000));
  taxTotalLeft(s);
  EXPECT_FALSE(t.logical("zvyscena"));

  // Edit mode: the prices stay, an empty total takes the original price.
  t.set("porcenap", Decimal(70000));
  t.set("zvyscel", Decimal(0));
  t.set("zvyscelu", Decimal(60000));
  // Just the empty total takes porcenap, 70000. The 60000 stays, and the accounting price stays
  // 50000 although the tax price is now 80000: nothing is copied as it is for a new asset.
  taxPriceLeft(s, CardMode::Edit);
  EXPECT_EQ(t.number("zvyscel"), Decimal(70000));
  EXPECT_EQ(t.number("zvyscelu"), Decimal(60000));
  EXPECT_EQ(t.number("porcenau"), Decimal(50000));

  // The activation date follows the acquisition date and replaces today's date, which the new row
  // was given.
  t.set("datporiz", Date::ymd(2023, 8, 1));
  acquisitionDateLeft(s);
  EXPECT_EQ(t.date("dataktiv"), Date::ymd(2023, 8, 1));
}

TEST_F(Register, TheAccountingPlanListGivesTheMonthlyAmount) {
  firm.rate(30, "U", 4, 0, "Účetní 4 roky");
  firm.rate(31, "U", 0, 0, "Bez let");
  struct Case {
    const char* label;
    Decimal price, monthly, yearly, number;
  };
  // 50000 over 4 years is 50000 / 48 = 1041.67 a month, stored as 1042, and the year is 12 x 1042
  // = 12504, not 12500. A rate without years gives 0 instead of a division by zero, and an unknown
  // label gives number 0.
  const Case cases[] = {
      {"Účetní 4 roky", 50000, 1042, 12504, 30},
      {"Účetní 4 roky", 0, 0, 0, 30},
      {"Bez let", 50000, 0, 0, 31},
      {"Neexistuje", 50000, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(appendNewAsset(s).drawn);
    firm.cards().set("porcenau", c.price);
    CardState state{CardMode::Add};
    // Leaving the list stores the card: the checks below read the file though no save was called.
    accountingPlanLeft(s, state, c.label);
    const Decimal evcis = firm.cards().number("evcis");
    EXPECT_EQ(firm.storedCard(whole(evcis), "mesodpis"), c.monthly) << c.label;
    EXPECT_EQ(firm.storedCard(whole(evcis), "rocodpisu"), c.yearly) << c.label;
    EXPECT_EQ(firm.storedCard(whole(evcis), "cisloodpu"), c.number) << c.label;
  }
}

TEST_F(Register, StornoForgetsANewAssetUnlessAListStoredIt) {
  firm.rate(7, "R", 20, 40, "Skupina 2");
  ASSERT_TRUE(appendNewAsset(s).drawn);
  const int first = whole(firm.cards().number("evcis"));
  // Nothing has stored this asset yet, so Storno drops the whole row and not just the entries.
  cancelCard(s, CardState{CardMode::Add});
  EXPECT_EQ(firm.storedCard(first, "evcis"), Decimal(0));

  ASSERT_TRUE(appendNewAsset(s).drawn);
  const int second = whole(firm.cards().number("evcis"));
  EXPECT_EQ(second, first);  // a forgotten number is free again
  // A filter that lets everything through still counts as a filter, so the check below shows that
  // leaving the list removes it.
  firm.cards().setFilter([](const db::Row&) { return true; });
  CardState state{CardMode::Add};
  firm.table("zpodpis").goTop();
  taxGroupMoved(s);
  // From here on the asset is stored, so Storno may undo just what is entered later. The same
  // state object goes to the list and to the cancel.
  taxGroupLeft(s, state, "Skupina 2");
  EXPECT_FALSE(firm.cards().filter());
  firm.cards().set("nazev", Value("neuloženo"));
  // The row and its tax group stay, while the name typed after the list was left is lost.
  cancelCard(s, state);
  EXPECT_EQ(firm.storedCard(second, "cisloodp"), Decimal(7));
  EXPECT_EQ(s.values().text("qodpsaz"), "Skupina 2");
  ASSERT_TRUE(firm.atCard(second));
  EXPECT_EQ(firm.cards().text("nazev").find("neuloženo"), std::string::npos);
}

TEST_F(Register, SavingFillsEmptyTotalsAndTheRegisterBuildsTheTaxPlan) {
  firm.rate(7, "R", 20, 40, "Skupina 2");
  ASSERT_TRUE(appendNewAsset(s).drawn);
  db::Table& t = firm.cards();
  const int evcis = whole(t.number("evcis"));
  t.set("porcena", Decimal(80000));
  t.set("porcenau", Decimal(80000));
  // The rate is set directly, without the list, so its number and kind have to match the rate
  // entered above.
  t.set("cisloodp", 7);
  t.set("druhodp", "R");
  ASSERT_TRUE(saveCard(s));
  // The total was left empty, and saving fills it with the price.
  EXPECT_EQ(firm.storedCard(evcis, "zvyscel"), Decimal(80000));
  EXPECT_TRUE(s.values().get("QSAVE").logical());
  // The plan is built in a separate step after the save. Rate 7 has 20 for the first year and 40
  // for the later ones: 20 + 40 + 40 = 100, hence three yearly rows.
  u2odpisd(s);
  EXPECT_EQ(firm.stored(evcis, "D").size(), 3u);
}

}  // namespace
