// The rules of the trip entry: fuel consumed and total cost in exact
// decimals, what a new trip takes over when its date is left, the odometer
// and km rules, the field limits, the weekday and the purpose choices.

#include "logbook/trip_entry.h"

#include <gtest/gtest.h>

#include "logbook/procedures.h"
#include "logbook_firm.h"

using namespace obr;
using namespace obr::logbook;

namespace {

// Builds the value from whole hundredths, so no binary fraction gets into the expected results. It
// serves litres, rates and percentages as well as amounts: money(650) is 6.50.
Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

TEST(LogbookTripCosts, FuelAndTotalFollowTheWorkedExamples) {
  // Company vehicle: 120 km at 6.50 l/100 km, 38.90 a litre.
  const Decimal company = fuelConsumed(120, money(650), Decimal());
  // 120 * 6.50 / 100 = 7.80 litres.
  EXPECT_EQ(company, money(780));
  // 7.80 * 38.90 = 303.42. With a rate of zero the 120 km add nothing to the cost of the fuel.
  EXPECT_EQ(tripCost(money(3890), company, 120, Decimal(), Decimal()), money(30342));
  // Private vehicle: 50 km at 7.00, 36.00 a litre, rate 5.20 raised by 10 %.
  const Decimal own = fuelConsumed(50, money(700), Decimal());
  EXPECT_EQ(own, money(350));
  // Fuel 3.50 * 36.00 = 126.00; the rate 5.20 raised by 10 % is 5.72, times 50 km = 286.00;
  // together 412.00.
  EXPECT_EQ(tripCost(money(3600), own, 50, money(520), 10), money(41200));
  // An increase of the consumption raises the litres; the total is rounded once.
  EXPECT_EQ(fuelConsumed(100, money(600), 25), money(750));
  // 33.33 * 0.1 = 3.333, rounded to 3.33.
  EXPECT_EQ(tripCost(money(3333), Decimal::fromUnits(1, 1), 0, Decimal(), Decimal()), money(333));
}

TEST(LogbookTripRules, FieldLimitsReadingsAndWeekdays) {
  struct Case {
    const char* field;
    Decimal value;
    std::string refusal;
  };
  // An empty refusal means the value is accepted. The upper limits are inclusive: 25 and 10 pass,
  // while 25.01 and 10.01 are refused, so a hundredth is enough.
  const Case cases[] = {
      {"spot_plus", 25, ""},
      {"spot_plus", money(2501), "Navýšení spotřeby nemůže být záporné nebo větší než 25%"},
      {"spot_plus", money(-1), "Navýšení spotřeby nemůže být záporné nebo větší než 25%"},
      {"zvyseni", 10, ""},
      {"zvyseni", money(1001), "Navýšení základní náhrady nemůže být záporné nebo větší než 10%"},
      {"tach_pred", -1, "Stav tachometru nemůže být záporný"},
      {"tach_po", -1, "Stav tachometru nemůže být záporný"},
      {"ujeto", -1, "Ujeté kilometry nemohou být záporné"},
      {"cena", money(-1), "Cena za litr nemůže být menší než 0"},
      {"sazba", money(-1), "Základní náhrada nemůže být menší než 0"},
      {"ostatni", money(-1), "Ostatní náklady nemohou být menší než 0"},
      {"ostatni", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(tripFieldRefusal(c.field, c.value), c.refusal) << c.field << " " << c.value.toString();

  EXPECT_EQ(kmOfReadings(1000, 1120), Decimal(120));
  EXPECT_EQ(kmOfReadings(1000, 900), Decimal()) << "a reading after below the one before gives no km";
  // A reading after of 0 gives no km either, and not -1000.
  EXPECT_EQ(kmOfReadings(1000, 0), Decimal());
  // The other direction: with no km driven, the reading after equals the one before.
  EXPECT_EQ(readingAfter(1000, 0), Decimal(1000));

  // 11 and 17 March 2024 are the Monday and the Sunday of one week, so both ends of the table of
  // names are checked. An empty date has no name.
  EXPECT_EQ(weekdayName(Date::ymd(2024, 3, 11)), "Pondělí");
  EXPECT_EQ(weekdayName(Date::ymd(2024, 3, 17)), "Neděle");
  EXPECT_EQ(weekdayName(Date()), "");
}

TEST(LogbookTripRules, TypedChoicesTakeTheListedSpellingOrJoinTheList) {
  // The match ignores case, and the spelling in the list wins over the typed one; the list stays
  // as it was.
  const Choice same = withTyped({"Jana", "Petr"}, "petr");
  EXPECT_EQ(same.chosen, "Petr");
  EXPECT_EQ(same.list, (std::vector<std::string>{"Jana", "Petr"}));
  // Trailing blanks are cut before the text joins the list. Sorting ignores case: by bytes the
  // small "adam" would come after the capitals.
  const Choice added = withTyped({"Jana", "Petr"}, "adam  ");
  EXPECT_EQ(added.chosen, "adam");
  EXPECT_EQ(added.list, (std::vector<std::string>{"adam", "Jana", "Petr"}));
}

class LogbookTripLookups : public ::testing::Test {
 protected:
  // Each trip gets the next key, starting at 1. `more` brings in fields the other arguments do not
  // cover, such as misto1.
  std::int64_t trip(const char* plate, Date day, int before, int after, const data::SeedRow& more = {}) {
    data::SeedRow row = {{"spz", plate}, {"datum", day}, {"tach_pred", before}, {"tach_po", after}, {"uniklic", ++keys}};
    row.insert(more.begin(), more.end());
    return firm.add("jizdy", row);
  }
  // A new trip of the plate dated `day`, its date group left.
  db::Table& newTrip(const char* plate, Date day, int ownership) {
    db::Table& t = firm.t("jizdy");
    t.appendBlank();
    t.set("spz", db::Value(std::string(plate)));
    t.set("datum", db::Value(day));
    takeOverForNewTrip(firm.s, ownership);
    return t;
  }

  test::LogbookFirm firm;
  int keys = 0;
};

TEST_F(LogbookTripLookups, ACompanyTripStartsAtTheHighestReadingOfTheLatestDayNotAfterIt) {
  firm.add("auta", {{"spz", "1AB2345"}, {"firemni", kCompany}, {"typ_stop", kPassengerCar}});
  EXPECT_EQ(newTrip("1AB2345", Date::ymd(2024, 3, 1), kCompany).number("tach_pred"), Decimal())
      << "the first trip starts at 0";
  // The first trip was only a trial; without the revert its row would still be pending when the
  // trips below are added.
  firm.t("jizdy").revert();
  // Two trips on the same day, to show that the highest reading of that day is taken: 1250 and not
  // 1100. The trip of 10 March is later than the new one, and the other vehicle's 99999 must not
  // be picked up.
  trip("1AB2345", Date::ymd(2024, 3, 1), 1000, 1100);
  trip("1AB2345", Date::ymd(2024, 3, 1), 1100, 1250);
  trip("1AB2345", Date::ymd(2024, 3, 10), 1250, 1300);
  trip("9ZZ9999", Date::ymd(2024, 3, 5), 0, 99999);
  db::Table& t = newTrip("1AB2345", Date::ymd(2024, 3, 5), kCompany);
  EXPECT_EQ(t.number("tach_pred"), Decimal(1250));
  EXPECT_EQ(t.number("sazba"), Decimal());
  ASSERT_TRUE(t.commit().ok);
  // Listed in the order the rows were added, the new trip last. It goes in between two dates, but
  // the trip of 10 March is not recalculated.
  EXPECT_EQ(firm.stored("jizdy", "tach_pred"),
            (std::vector<std::string>{"1000", "1100", "1250", "0", "1250"}))
      << "the later trip keeps its reading";
}

TEST_F(LogbookTripLookups, APrivateTripTakesTheRateAndPriceOfItsDateOrNothingBeforeTheFirst) {
  firm.add("auta", {{"spz", "2CD0001"}, {"firemni", kPrivate}, {"typ_stop", kPassengerCar}});
  firm.add("ceny", {{"nahrada", "Osobní"}, {"datum", Date::ymd(2024, 2, 1)}, {"nova_cena", money(520)}});
  // A rate of the other vehicle type, already valid on 15 January. The early trip below still gets
  // 0, so the type has to match as well as the date.
  firm.add("ceny", {{"nahrada", "Nákladní"}, {"datum", Date::ymd(2024, 1, 1)}, {"nova_cena", money(900)}});
  firm.add("bnzdokl", {{"spz", "2CD0001"}, {"datum", Date::ymd(2024, 2, 10)}, {"cenalitr", money(3600)}});
  firm.add("bnzdokl", {{"spz", "2CD0001"}, {"datum", Date::ymd(2024, 3, 20)}, {"cenalitr", money(3700)}});
  // Before the first matching rate and the first fuel document: both values stay zero, and no
  // later one is borrowed.
  db::Table& early = newTrip("2CD0001", Date::ymd(2024, 1, 15), kPrivate);
  EXPECT_EQ(early.number("sazba"), Decimal());
  EXPECT_EQ(early.number("cena"), Decimal());
  early.revert();
  db::Table& t = newTrip("2CD0001", Date::ymd(2024, 3, 1), kPrivate);
  // On 1 March the rate of 1 February and the price of 10 February apply; the document of 20 March
  // is still to come.
  EXPECT_EQ(t.number("sazba"), money(520));
  EXPECT_EQ(t.number("cena"), money(3600));
  EXPECT_EQ(t.number("tach_pred"), Decimal());
  // Values already there are not looked up again.
  t.set("datum", db::Value(Date::ymd(2024, 3, 25)));
  takeOverForNewTrip(firm.s, kPrivate);
  EXPECT_EQ(t.number("cena"), money(3600));
}

TEST_F(LogbookTripLookups, TheFuelNoticeNamesThePlaceOfTheDaysDocument) {
  firm.add("bnzdokl", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 3, 1)}, {"mistonak", "Benzina Brno"}});
  // A document without a place still counts as one; the notice then says "Neurčeno".
  firm.add("bnzdokl", {{"spz", "1AB2345"}, {"datum", Date::ymd(2024, 3, 2)}});
  db::Table& fuel = firm.t("bnzdokl");
  EXPECT_EQ(fuelNotice(fuel, "1AB2345", Date::ymd(2024, 3, 1)), "Na tento den máte doklad na palivo v místě: Benzina Brno");
  EXPECT_EQ(fuelNotice(fuel, "1AB2345", Date::ymd(2024, 3, 2)), "Na tento den máte doklad na palivo v místě: Neurčeno");
  EXPECT_EQ(fuelNotice(fuel, "1AB2345", Date::ymd(2024, 3, 3)), kNoFuelToday);
  EXPECT_EQ(fuelNotice(fuel, "9ZZ9999", Date::ymd(2024, 3, 1)), kNoFuelToday);
}

TEST_F(LogbookTripLookups, PurposesAreTheTripsOwnWithTheStandardOnesSortedWithoutCase) {
  std::vector<std::string> standard = purposeChoices(firm.t("jizdy"));
  // The choices come padded with blanks, so they are trimmed before they are compared.
  for (std::string& p : standard) p = std::string(text::trimRight(p));
  EXPECT_EQ(standard, (std::vector<std::string>{"Dodávka zboží", "Nabídka služeb", "Nákup materiálu",
                                                "Obchodní jednání", "Servis"}));
  for (const std::string& p : standardPurposes()) {
    std::size_t chars = 0;
    // Counts characters and not bytes: UTF-8 continuation bytes have the form 10xxxxxx and are
    // skipped. "Dodávka zboží" has 13 characters but 16 bytes, so padding by bytes would add no
    // blanks at all.
    for (unsigned char c : p) chars += (c & 0xC0) != 0x80;
    EXPECT_EQ(chars, 16u) << "padded to 16 characters: " << p;
  }
  // "SERVIS" differs from a standard purpose only in case: it takes that one's place and keeps the
  // spelling of the trip. "audit" is new and sorts first, its small letter notwithstanding.
  trip("1AB2345", Date::ymd(2024, 3, 1), 0, 0, {{"misto1", "SERVIS"}});
  trip("1AB2345", Date::ymd(2024, 3, 1), 0, 0, {{"misto1", "audit"}});
  std::vector<std::string> own = purposeChoices(firm.t("jizdy"));
  for (std::string& p : own) p = std::string(text::trimRight(p));
  EXPECT_EQ(own, (std::vector<std::string>{"audit", "Dodávka zboží", "Nabídka služeb", "Nákup materiálu",
                                           "Obchodní jednání", "SERVIS"}));
}

}  // namespace
