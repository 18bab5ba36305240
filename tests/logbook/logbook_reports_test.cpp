// The yearly summary of the log book and the years its print offers.

#include "logbook/logbook_reports.h"

#include <gtest/gtest.h>

#include "logbook/trips.h"
#include "logbook_firm.h"

using namespace obr;
using namespace obr::logbook;

namespace {

Decimal money(long long hundredths) { return Decimal::fromUnits(hundredths, 2); }

class LogbookReports : public ::testing::Test {
 protected:
  // Costs are whole Decimals, so callers pass money() for hundredths. Each trip gets a key of its
  // own from the counter.
  void trip(const char* plate, Date day, int type, int km, Decimal cost, Decimal other = Decimal()) {
    firm.add("jizdy", {{"spz", plate}, {"datum", day}, {"sluzebne", type}, {"ujeto", km}, {"celkem", cost},
                       {"ostatni", other}, {"uniklic", ++keys}});
  }
  test::LogbookFirm firm;
  int keys = 0;
};

TEST_F(LogbookReports, AYearOfOneMonthHasTwelveRowsAndThePrivateShare) {
  trip("1AB2345", Date::ymd(2024, 3, 2), kBusinessTrip, 300, money(90000), money(500));
  // The plate differs from the other trips' only in case and must be counted with them.
  trip("1ab2345", Date::ymd(2024, 3, 9), kPrivateTrip, 100, money(30000));
  trip("1AB2345", Date::ymd(2023, 3, 9), kPrivateTrip, 55, money(100));
  trip("9ZZ9999", Date::ymd(2022, 7, 1), kBusinessTrip, 70, money(100));
  trip("1AB2345", Date::ymd(2024, 5, 1), kBusinessTrip, 40, money(1000));
  // Five trips fall into three years: each year is listed once, in ascending order, although the
  // trips were added out of order.
  EXPECT_EQ(tripYears(firm.t("jizdy")), (std::vector<std::string>{"2022", "2023", "2024"}))
      << "the years of every vehicle";
  // The rows are turned into text before the summary is asked for again below, so the comparison
  // does not depend on what a second call does to the table.
  db::Table& t = yearSummary(firm.s, "1AB2345", 2024);
  std::vector<std::string> rows;
  for (bool ok = t.goTop(); ok && !t.eof(); ok = t.skip(1))
    rows.push_back(std::string(text::trimRight(t.text("mesic"))) + " " + t.number("sluz").toString() + " " +
                   t.number("soukr").toString() + " " + t.number("prt").toString(2) + " " +
                   t.number("clkslz").toString(2) + " " + t.number("clksouk").toString(2) + " " +
                   t.number("celk").toString(2) + " " + t.number("ost").toString(2));
  // A month without a trip still has its row, and its private share is 0.00 although there are no
  // kilometres to divide by.
  const std::string zeros = " 0 0 0.00 0.00 0.00 0.00 0.00";
  // In March the private share is 100 of 300 + 100 km, that is 25.00 per cent, and the costs are
  // 900.00 + 300.00 = 1200.00. The private trip of March 2023 must not add its 55 km.
  EXPECT_EQ(rows, (std::vector<std::string>{"Leden" + zeros, "Únor" + zeros, "Březen 300 100 25.00 900.00 300.00 1200.00 5.00",
                                            "Duben" + zeros, "Květen 40 0 0.00 10.00 0.00 10.00 0.00", "Červen" + zeros,
                                            "Červenec" + zeros, "Srpen" + zeros, "Září" + zeros, "Říjen" + zeros,
                                            "Listopad" + zeros, "Prosinec" + zeros}));
  EXPECT_EQ(yearSummary(firm.s, "9ZZ9999", 2024).countVisible(), 12u) << "a year the vehicle did not drive";
}

}  // namespace

// The summary reads the stored trips whatever the trips list shows: a trip
// its filter hides counts, a deleted one does not, a plate of a letter
// outside plain ASCII is matched without regard to case too, and the list
// stays on its row.
TEST_F(LogbookReports, TheSummaryReadsTheStoredTripsWhateverTheListShows) {
  trip("1AB2345", Date::ymd(2024, 2, 2), kBusinessTrip, 10, money(1000));
  trip("1AB2345", Date::ymd(2024, 2, 3), kBusinessTrip, 20, money(2000));
  trip("1AB2345", Date::ymd(2024, 2, 4), kBusinessTrip, 40, money(4000));
  trip("Č1 2345", Date::ymd(2024, 2, 5), kPrivateTrip, 7, money(700));
  // Record 2 is the trip of 20 km. Its deletion leaves 10 and 40 km of business driving.
  firm.remove("jizdy", 2);
  db::Table& trips = firm.t("jizdy");
  const int km = trips.field("ujeto");
  // The field's index is looked up once and copied into the filter, which then hides the trip of
  // 40 km.
  trips.setFilter([km](const db::Row& r) { return r.number(km) != Decimal(40); });
  ASSERT_TRUE(trips.go(1));
  const auto february = [&](const char* plate) {
    db::Table& t = yearSummary(firm.s, plate, 2024);
    // The summary's rows stand in month order, so record 2 is February.
    EXPECT_TRUE(t.go(2));
    return t.number("sluz").toString() + " " + t.number("soukr").toString() + " " + t.number("celk").toString(2);
  };
  // 10 + 40 = 50 km and 10.00 + 40.00 = 50.00: the hidden trip is in, the deleted one is out.
  EXPECT_EQ(february("1ab2345"), "50 0 50.00");
  EXPECT_EQ(february("č1 2345"), "0 7 7.00");
  // The summary must read without moving the list's record pointer.
  EXPECT_EQ(trips.recno(), 1);
}
