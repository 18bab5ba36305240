/*
 * Checks the exchange rate rules on a small rate table: which rates are current, what the currency
 * filter and the dialog offer, when an entry is refused, and how a currency is renamed. The
 * fixture writes the rows and commits them; the tests then read them back through kurz1 as a list
 * of RateRow, on which the rules work. Such a list is a snapshot, so a test that changes the table
 * calls stored() again. Only the rename rule writes to the table itself.
 */
#include "codelists/rate_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/catalogue.h"
#include "data/open.h"
#include "data/tables.h"
#include "support/firm_folder.h"

using namespace obr;
using namespace obr::codelists;

namespace {

// Rates are parsed from text, so 25.10 is an exact decimal.
Decimal d(const char* t) { return Decimal::parse(t).value(); }

struct Rate {
  const char* mena;
  const char* stat;
  const char* jednotka;
  const char* kurz;
  Date datum;
};

// The installation's rate table opened under both aliases as the firm
// opening opens it, with rows in the order entered.
class RateList : public ::testing::Test {
 protected:
  RateList() {
    // The rate table has to exist in the folder before firm.rates() can open it.
    data::createMissingTables(data::Folder::Root, firm.dir.path(), &firm.clock);
    db::Table& k = firm.rates();
    for (const Rate& r : {Rate{"EUR", "EMU", "1", "25.10", Date::ymd(2024, 3, 1)},
                          Rate{"USD", "USA", "1", "23.20", Date::ymd(2024, 3, 1)},
                          Rate{"EUR", "EMU", "1", "25.30", Date::ymd(2024, 4, 2)},  // later than today
                          Rate{"HUF", "Maďarsko", "100", "6.35", Date::ymd(2024, 2, 1)},
                          Rate{"USD", "USA", "1", "23.00", Date::ymd(2024, 2, 1)},
                          Rate{"GBP", "Británie", "1", "29.00", Date::ymd(2024, 3, 1)}}) {
      k.appendBlank();
      k.set("mena", r.mena);
      k.set("stat", r.stat);
      k.set("jednotka", d(r.jednotka));
      k.set("kurz", d(r.kurz));
      k.set("datum", r.datum);
    }
    // The rows must be committed, as the tests read them through the kurz1 alias. EXPECT is used
    // because the ASSERT macros return from the function, which a constructor does not allow.
    EXPECT_TRUE(k.commit().ok);
  }
  db::Table& kurz1() { return firm.s.data().get("kurz1"); }
  std::vector<RateRow> stored() { return storedRates(kurz1()); }

  test::FirmFolder firm;
};

// The date decides, not the order of entry: USD shows 23.2 of March although its February row was
// entered later. EUR shows its April rate, as a date after today is not left out. GBP and USD
// share 1 March, so the currency settles their order.
TEST_F(RateList, CurrentRatesTakeEachCurrencysLatestDateOldestFirstThenByCurrency) {
  std::vector<std::string> shown;
  for (const RateRow& r : currentRates(stored())) shown.push_back(r.mena + " " + r.kurz.toString());
  EXPECT_EQ(shown, (std::vector<std::string>{"HUF 6.35", "GBP 29", "USD 23.2", "EUR 25.3"}));
}

TEST_F(RateList, FilterListsAllAndEveryCurrencyAndFallsBackWhenItsCurrencyIsGone) {
  std::vector<std::string> list = currencyFilterList(stored());
  EXPECT_EQ(list, (std::vector<std::string>{"Všechny", "EUR", "GBP", "HUF", "USD"}));
  // A choice survives while its currency is still in the list; otherwise it falls back to the
  // entry for all currencies.
  EXPECT_EQ(keptFilterChoice(list, "GBP"), "GBP");
  EXPECT_TRUE(passesCurrencyFilter(" gbp ", "GBP"));
  EXPECT_FALSE(passesCurrencyFilter("EUR", "GBP"));
  EXPECT_TRUE(passesCurrencyFilter("EUR", kAllCurrencies));

  db::Table& k = firm.table("kurz");
  // deleteRow() leaves the position on the row, so the loop can go on with skip(). Every GBP row
  // has to go, or the currency would stay in the list.
  for (bool ok = k.goTop(); ok && !k.eof(); ok = k.skip())
    if (text::trim(k.text("mena")) == "GBP") k.deleteRow();
  ASSERT_TRUE(k.commit().ok);
  list = currencyFilterList(stored());
  EXPECT_EQ(keptFilterChoice(list, "GBP"), "Všechny");
}

TEST_F(RateList, DialogOffersEachCurrencysLatestCountryAndUnit) {
  std::vector<std::string> shown;
  for (const RateRow& r : currencyChoices(stored())) shown.push_back(r.mena + "/" + r.stat + "/" + r.jednotka.toString());
  EXPECT_EQ(shown, (std::vector<std::string>{"EUR/EMU/1", "GBP/Británie/1", "HUF/Maďarsko/100", "USD/USA/1"}));
}

TEST_F(RateList, SingleEntryIsCheckedForDuplicatesPositiveRateAndCurrency) {
  const std::vector<RateRow> rows = stored();
  // The first row entered is EUR of 1 March. Its record number marks it as the row being edited; 0
  // stands for a new entry.
  const std::int64_t eurMarch = rows.at(0).recno;
  struct Case {
    std::int64_t edited;
    const char* mena;
    Date datum;
    const char* kurz;
    const char* jednotka;
    // An empty text means that the entry is accepted.
    std::string problem;
  } cases[] = {
      {0, "EUR", Date::ymd(2024, 3, 1), "25", "1", kRateDuplicate},
      {0, " EUR ", Date::ymd(2024, 3, 1), "0", "1", kRateDuplicate},  // the duplicate is told first
      {eurMarch, "EUR", Date::ymd(2024, 3, 1), "25.2", "1", ""},     // a row is no duplicate of itself
      {eurMarch, "EUR", Date::ymd(2024, 4, 2), "25.2", "1", kRateDuplicate},
      {0, "EUR", Date::ymd(2024, 3, 15), "0", "1", kRateNotPositive},
      {0, "EUR", Date::ymd(2024, 3, 15), "25", "0", kRateNotPositive},
      {0, "EUR", Date::ymd(2024, 3, 15), "-1", "1", kRateNotPositive},
      {0, "", Date::ymd(2024, 3, 15), "25", "1", kRateNoCurrency},
      {0, "CHF", Date::ymd(2024, 3, 1), "26", "1", ""},
      {0, "USD", Date::ymd(2024, 3, 15), "23", "1", ""},  // a known currency at a new date
  };
  // The duplicate test looks at currency and date together and passes over the edited row: moving
  // EUR of March to 2 April meets the other EUR row. The rate and the unit must both be above
  // zero.
  for (const Case& c : cases)
    EXPECT_EQ(rateEntryProblem(rows, c.edited, c.mena, c.datum, d(c.kurz), d(c.jednotka)), c.problem)
        << c.mena << " " << c.kurz << "/" << c.jednotka;
  EXPECT_EQ(rateCurrency(" usd "), "USD");
}

TEST_F(RateList, RenameChangesCurrencyAndCountryInEveryRowOnlyToAFreeCode) {
  // Reads the table anew at each call, so it shows what a rename has stored and not the earlier
  // choices.
  auto rowsOf = [&](const std::string& mena) {
    std::vector<std::string> out;
    for (const RateRow& r : stored())
      if (r.mena == mena) out.push_back(r.stat + " " + r.kurz.toString());
    return out;
  };
  const std::vector<RateRow> choices = currencyChoices(stored());
  // The new code is trimmed and upper-cased before it is compared, so "eur" meets the existing
  // EUR. Both refusals leave the rows as they were.
  EXPECT_EQ(renameCurrency(kurz1(), choices, "USD", "eur", "Spojené státy"), kRateRenameTaken);
  EXPECT_EQ(renameCurrency(kurz1(), choices, "USD", " ", "Spojené státy"), kRateNoCurrency);
  EXPECT_EQ(rowsOf("USD"), (std::vector<std::string>{"USA 23.2", "USA 23"}));

  // The currency's own code does not count as taken, which allows a change of the country alone.
  EXPECT_EQ(renameCurrency(kurz1(), choices, "USD", "usd", " Spojené státy "), "");
  EXPECT_EQ(rowsOf("USD"), (std::vector<std::string>{"Spojené státy 23.2", "Spojené státy 23"}));

  // The choices are read again because the country has changed. The older USD row takes the new
  // code too, so no rate is left behind under the old one.
  EXPECT_EQ(renameCurrency(kurz1(), currencyChoices(stored()), "USD", "USX", "Amerika"), "");
  EXPECT_TRUE(rowsOf("USD").empty());
  EXPECT_EQ(rowsOf("USX"), (std::vector<std::string>{"Amerika 23.2", "Amerika 23"}));
  EXPECT_EQ(rowsOf("EUR").size(), 2u);
}

}  // namespace
