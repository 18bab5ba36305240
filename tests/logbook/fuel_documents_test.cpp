// The rules of the fuel documents: the list's filter, the fuels offered and
// the one a vehicle takes, the total and litres computed from each other,
// the entry's checks and the average consumption of the worked example.

#include "logbook/fuel_documents.h"

#include <gtest/gtest.h>

#include "logbook/keyed_rows.h"
#include "logbook/reconstruction.h"
#include "logbook_firm.h"

using namespace obr;
using namespace obr::logbook;

namespace {

// Amounts are given in hundredths to stay exact: money(3550) is 35.50.
Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

class LogbookFuel : public ::testing::Test {
 protected:
  // A key of 0 stands for "take the next from the counter". An explicit key does not move the
  // counter, so mixing the two in one test can produce duplicates.
  void document(const char* plate, Date day, int km, Decimal litres, Decimal left, int key = 0) {
    firm.add("bnzdokl", {{"spz", plate}, {"datum", day}, {"stavkm", km}, {"litry", litres}, {"zblitry", left},
                         {"uniklic", key ? key : ++keys}});
  }
  Consumption march() {
    return averageConsumption(firm.t("bnzdokl"), "1AB2345", Date::ymd(2024, 3, 1), Date::ymd(2024, 3, 31));
  }

  test::LogbookFirm firm;
  int keys = 0;
};

TEST_F(LogbookFuel, TotalsLitresAndFuels) {
  EXPECT_EQ(fuelTotal(2000, 60), Decimal()) << "120000 passes 99999.99";
  // 35.50 litres at 38.90 make 1380.95, with no rounding needed.
  EXPECT_EQ(fuelTotal(money(3550), money(3890)), money(138095));
  EXPECT_EQ(litresOfTotal(1000, 40), Decimal(25));
  // A price of zero must give zero litres instead of a division by zero.
  EXPECT_EQ(litresOfTotal(1000, 0), Decimal());
  // 99999 at 0.01 a litre would be 9999900 litres, so the result falls back to zero as an
  // overflowing total does.
  EXPECT_EQ(litresOfTotal(99999, money(1)), Decimal()) << "past 99999.99 litres";
  // No document exists yet, so the choices are just the standard fuels.
  const std::vector<std::string> standard = fuelChoices(firm.t("bnzdokl"));
  EXPECT_EQ(standard, (std::vector<std::string>{"LPG", "Nafta", "Natural", "Speciál", "Super"}));
  EXPECT_EQ(fuelOfVehicle(standard, "NATURAL 95"), "Natural");
  EXPECT_EQ(fuelOfVehicle(standard, "natural 98"), "Natural");
  EXPECT_EQ(fuelOfVehicle(standard, "Elektřina"), std::nullopt);
  // One fuel outside the standard list and one already in it: the first is added, the second must
  // not appear twice. The lower-case name sorts before "LPG", so the order ignores case.
  firm.add("bnzdokl", {{"palivo", "bionafta"}, {"uniklic", 1}});
  firm.add("bnzdokl", {{"palivo", "LPG"}, {"uniklic", 2}});
  EXPECT_EQ(fuelChoices(firm.t("bnzdokl")),
            (std::vector<std::string>{"bionafta", "LPG", "Nafta", "Natural", "Speciál", "Super"}));
}

TEST_F(LogbookFuel, TheFilterTheKeyAndTheChecks) {
  document("1AB2345", Date::ymd(2024, 3, 1), 0, 10, 0, 4);
  document("2cd0001", Date::ymd(2024, 3, 5), 0, 10, 0, 9);
  db::Table& t = firm.t("bnzdokl");
  // The plate is stored in lower case and asked for in upper case, and the empty start date leaves
  // the period open at its beginning.
  t.setFilter(fuelFilter(t, "2CD0001", Date(), Date::ymd(2024, 12, 31)));
  ASSERT_TRUE(t.goTop());
  EXPECT_EQ(t.number("uniklic"), Decimal(9));
  EXPECT_FALSE(t.skip(1) && !t.eof());
  // An empty plate admits every vehicle. The document of 1 March falls before the start, while the
  // one of 5 March lies on the last day and still counts.
  t.setFilter(fuelFilter(t, "", Date::ymd(2024, 3, 2), Date::ymd(2024, 3, 5)));
  EXPECT_EQ(t.countVisible(), 1u);
  t.clearFilter();
  appendFuelDocument(t, firm.s.today());
  // The highest key present is 9, so the new document gets 10.
  EXPECT_EQ(t.number("uniklic"), Decimal(10));
  EXPECT_EQ(t.date("datum"), firm.s.today());
  // The checks stop at the first fault, so each value set below cures the fault just reported and
  // brings out the next one.
  EXPECT_EQ(checkFuelDocument(t).message, kNoLitres);
  t.set("litry", 20);
  EXPECT_EQ(checkFuelDocument(t).message, kNoPricePerLitre);
  t.set("cenalitr", 60);
  EXPECT_EQ(checkFuelDocument(t).message, kNoTotalPrice);
  t.set("cenacelk", 1200);
  t.set("datum", db::Value(Date()));
  EXPECT_EQ(checkFuelDocument(t).field, "datum");
  // The date is still empty here, which shows that a negative tank level is reported ahead of a
  // missing date.
  t.set("zblitry", -1);
  EXPECT_EQ(checkFuelDocument(t).message, "Stav paliva v nádrži nemůže být menší než 0");
  EXPECT_EQ(fuelFieldRefusal("litry", -1), "Čerpané litry nemohou být záporné");
  EXPECT_EQ(fuelFieldRefusal("stavkm", -1), "Stav tachometru nemůže být záporný");
  EXPECT_EQ(fuelFieldRefusal("cenacelk", 0), "");
  // The row was appended only to be checked; reverting drops it before it is stored.
  t.revert();
}

TEST_F(LogbookFuel, TheAverageConsumptionOfTheWorkedExample) {
  document("1AB2345", Date::ymd(2024, 3, 1), 10000, 40, 5);
  document("1AB2345", Date::ymd(2024, 3, 15), 10500, 35, 10);
  document("1AB2345", Date::ymd(2024, 3, 31), 11000, 38, 8);
  // Another vehicle's 500 litres inside the same period would spoil the figure if the plate were
  // not compared.
  document("9ZZ9999", Date::ymd(2024, 3, 10), 1, 500, 0);
  const Consumption c = march();
  EXPECT_EQ(c.refusal, "");
  // The distance is 11000 - 10000 = 1000 km. The fuel is 5 left plus 40 and 35 filled, less the 8
  // left at the last document, 72 litres in all, hence 7.20. The last filling of 38 is not
  // counted, as it was not yet burnt.
  EXPECT_EQ(c.litresPer100, money(720));
  EXPECT_EQ(consumptionMessage(c.litresPer100), "Průměrná spotřeba je: 7,20 l/100 km");
  EXPECT_EQ(averageConsumption(firm.t("bnzdokl"), "1AB2345", Date(), Date::ymd(2024, 3, 31)).refusal, kNoPeriodToCount);
  EXPECT_EQ(averageConsumption(firm.t("bnzdokl"), "1AB2345", Date::ymd(2024, 3, 31), Date::ymd(2024, 3, 1)).refusal,
            "Konec období je menší než začátek");
  // Only the document of 31 March lies in this period, and one document gives no distance.
  EXPECT_EQ(averageConsumption(firm.t("bnzdokl"), "1AB2345", Date::ymd(2024, 3, 20), Date::ymd(2024, 3, 31)).refusal,
            "Není dostatečný počet dokladů v tomto období");
}

TEST_F(LogbookFuel, OneDayOnlyOrALastDocumentWithoutKmGiveNoFigure) {
  document("1AB2345", Date::ymd(2024, 3, 4), 10000, 40, 5);
  document("1AB2345", Date::ymd(2024, 3, 4), 10300, 30, 5);
  // The readings differ by 300 km, yet both documents are of one day, so there is no first and
  // last day to measure between.
  EXPECT_EQ(march().refusal, "Nemáte v pořádku stavy km na dokladech");
  document("1AB2345", Date::ymd(2024, 3, 20), 0, 30, 5);
  EXPECT_EQ(march().refusal, "       Bohužel na dokladu s nejvyšším datem\nv tomto období nemáte stav km - nelze spočítat");
}

TEST_F(LogbookFuel, AFirstDocumentWithoutKmAndLitresUsedUp) {
  document("1AB2345", Date::ymd(2024, 3, 4), 0, 40, 5);
  document("1AB2345", Date::ymd(2024, 3, 20), 10300, 30, 5);
  EXPECT_EQ(march().refusal, "      Bohužel na dokladu s nejnižším datem\nv tomto období nemáte stav km - nelze spočítat");
  // The first document gets a reading so that the kilometre check passes. With its litres at zero,
  // the fuel used comes to 0 + 0 - 5, below zero, and the litres are refused.
  firm.t("bnzdokl").goTop();
  firm.t("bnzdokl").set("stavkm", 10000);
  firm.t("bnzdokl").set("litry", 0);
  firm.t("bnzdokl").set("zblitry", 0);
  ASSERT_TRUE(firm.t("bnzdokl").commit().ok);
  EXPECT_EQ(march().refusal, kBadLitres);
}

}  // namespace
