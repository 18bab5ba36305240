/*
 * Checks how a period turns into a run of days, how a table is refilled with one row per day, and
 * how the cash table is reset. The first test works on the list of dates alone; the second runs
 * the same date rules through a real table, so a wrong row count there leads back to the first.
 * Each table test builds its own firm folder.
 */
#include "checks/day_table.h"

#include <gtest/gtest.h>

#include "data/tables.h"
#include "support/firm_folder.h"

namespace obr::checks {
namespace {

TEST(DayTable, WholeMonthsOfThePeriod) {
  struct Case {
    Date from, to;
    std::size_t days;
    Date first, last;
    bool leapDay;
  };
  const Date none;
  const Case cases[] = {
      {Date::ymd(2024, 1, 1), Date::ymd(2024, 12, 31), 366, Date::ymd(2024, 1, 1), Date::ymd(2024, 12, 31), true},
      {Date::ymd(2023, 1, 1), Date::ymd(2023, 12, 31), 365, Date::ymd(2023, 1, 1), Date::ymd(2023, 12, 31), false},
      {Date::ymd(2023, 7, 1), Date::ymd(2024, 6, 30), 366, Date::ymd(2023, 7, 1), Date::ymd(2024, 6, 30), true},
      // A period ending within a month gets the whole month.
      {Date::ymd(2024, 1, 1), Date::ymd(2024, 12, 15), 366, Date::ymd(2024, 1, 1), Date::ymd(2024, 12, 31), true},
      {Date::ymd(2024, 1, 15), Date::ymd(2024, 12, 31), 0, none, none, false},
      {none, Date::ymd(2024, 12, 31), 0, none, none, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from.format() + " - " + c.to.format());
    const std::vector<Date> days = periodDays(c.from, c.to);
    ASSERT_EQ(days.size(), c.days);
    // The two periods that give no days, one starting on the 15th and one without a start, stop
    // here, since front() and back() need an element.
    if (days.empty()) continue;
    EXPECT_EQ(days.front(), c.first);
    EXPECT_EQ(days.back(), c.last);
    // The 29th is sought in the year of the last day. For 2023 there is no such date, so the
    // optional is empty and leap is false.
    const std::optional<Date> leapDay = Date::fromYmd(c.last.year(), 2, 29);
    const bool leap = leapDay && std::find(days.begin(), days.end(), *leapDay) != days.end();
    EXPECT_EQ(leap, c.leapDay);
    for (std::size_t i = 1; i < days.size(); ++i) ASSERT_EQ(days[i].daysSince(days[i - 1]), 1);
  }
  // One February length for the whole fill, from the deciding year: 2023
  // gives 28 days, so 29.02.2024 is left out.
  const std::vector<Date> short_ = periodDays(Date::ymd(2023, 2, 1), Date::ymd(2024, 3, 31));
  EXPECT_EQ(std::count(short_.begin(), short_.end(), Date::ymd(2024, 2, 29)), 0);
  EXPECT_EQ(short_.back(), Date::ymd(2024, 3, 31));
  // 2024 gives 29, yet a February of 28 days never gets a 29th.
  const std::vector<Date> long_ = periodDays(Date::ymd(2024, 2, 1), Date::ymd(2025, 3, 31));
  EXPECT_EQ(long_.size(), 29u + 306u + 31u + 28u + 31u);
  EXPECT_EQ(long_.back(), Date::ymd(2025, 3, 31));
}

TEST(DayTable, RefillReplacesTheRowsAndEndsOnTheLastDay) {
  test::FirmFolder firm;
  const data::TableSpec& layout = *data::Catalogue::instance().find("KOSALDO");
  db::Table& t = firm.s.data().open(data::tableFile(layout, firm.dir.path()), "kosaldo", {.exclusive = true});
  t.appendBlank();
  t.set("datum", db::Value(Date::ymd(2020, 1, 1)));
  t.set("md", db::Value(Decimal(5)));
  // January to March 2024 is 31 + 29 + 31 = 91 rows, so the row of 2020 must be gone.
  EXPECT_EQ(refillDayTable(t, Date::ymd(2024, 1, 1), Date::ymd(2024, 3, 31)), 91u);
  EXPECT_EQ(t.recordCount(), 91u);
  EXPECT_EQ(t.date("datum"), Date::ymd(2024, 3, 31));
  t.goTop();
  EXPECT_EQ(t.date("datum"), Date::ymd(2024, 1, 1));
  EXPECT_EQ(t.number("md"), Decimal(0));
  // A start on 2 January gives no days, yet the old rows still go: the table ends empty.
  EXPECT_EQ(refillDayTable(t, Date::ymd(2024, 1, 2), Date::ymd(2024, 3, 31)), 0u);
  EXPECT_EQ(t.recordCount(), 0u);
}

TEST(DayTable, CashTableGetsOneBlankRow) {
  test::FirmFolder firm;
  const data::TableSpec& layout = *data::Catalogue::instance().find("U2CASH");
  std::filesystem::remove(data::tableFile(layout, firm.dir.path()));
  resetCashTable(firm.s, firm.dir.path());  // made when missing
  firm.add("u2cash", {{{"castkap", Decimal(10)}}, {{"druhp", "FD"}}});
  firm.s.data().close("u2cash");
  resetCashTable(firm.s, firm.dir.path());
  EXPECT_FALSE(firm.s.data().isOpen("u2cash"));
  db::Table& t = firm.table("u2cash");
  EXPECT_EQ(t.recordCount(), 1u);
  EXPECT_EQ(t.number("castkap"), Decimal(0));
  // Three blanks and not an empty string: text is read at the field's full width.
  EXPECT_EQ(t.text("druhp"), "   ");
}

}  // namespace
}  // namespace obr::checks
