/*
 * Checks how a period choice gets its dates and when it is refused. openingChoice builds a choice
 * from today's date; a caller then edits its fields and calls leave() with the control that was
 * left, which rebuilds the dates, the number and its upper limit in place. periodProblem judges
 * the result and returns an empty text when the period can be used.
 */
#include "vat/period.h"

#include <gtest/gtest.h>

#include <vector>

namespace obr::vat {
namespace {

TEST(VatPeriod, OpensOnTheMonthBeforeToday) {
  // January has to step back over the year: the month before 10 January 2025 is number 12 of 2024,
  // while the reference stays on the day given.
  const PeriodChoice jan = openingChoice(Date::ymd(2025, 1, 10));
  EXPECT_EQ(jan.kind, PeriodKind::Month);
  EXPECT_EQ(jan.number, 12);
  EXPECT_EQ(jan.from, Date::ymd(2024, 12, 1));
  EXPECT_EQ(jan.to, Date::ymd(2024, 12, 31));
  EXPECT_EQ(jan.reference, Date::ymd(2025, 1, 10));
  EXPECT_EQ(jan.maxNumber, 12);

  const PeriodChoice apr = openingChoice(Date::ymd(2024, 4, 10));
  EXPECT_EQ(apr.number, 3);
  EXPECT_EQ(apr.from, Date::ymd(2024, 3, 1));
  EXPECT_EQ(apr.to, Date::ymd(2024, 3, 31));
}

// What the dialog shows after the user set a kind, a number and maybe a
// typed date, and left a control.
TEST(VatPeriod, LeavingAControlRebuildsTheDates) {
  struct Case {
    const char* what;
    PeriodKind kind;
    int number;
    int year;
    Date typedFrom, typedTo;  // empty: as the dates were
    PeriodControl left;
    // From here on the fields are the expected state after leaving; the underscore tells this
    // number from the one put in above.
    int number_;
    Date from, to;
    int maxNumber;
  };
  const Date none;
  // A typed start is kept and the end moves to the close of its period: 15 March gives 31 March,
  // and 2 April 2023 in quarter 2 gives 30 June 2023. A typed end lends only its year, so month 2
  // with 5 May 2023 ends on 28 February 2023. Switching to quarters lowers the limit to 4 and cuts
  // number 7 to 4, which is October to December.
  const std::vector<Case> cases = {
      {"month 2 of a leap year", PeriodKind::Month, 2, 2024, none, none, PeriodControl::Number, 2,
       Date::ymd(2024, 2, 1), Date::ymd(2024, 2, 29), 12},
      {"month 2 of another year", PeriodKind::Month, 2, 2023, none, none, PeriodControl::Number, 2,
       Date::ymd(2023, 2, 1), Date::ymd(2023, 2, 28), 12},
      {"typed end in another year rebuilds February", PeriodKind::Month, 2, 2024, none, Date::ymd(2023, 5, 5),
       PeriodControl::End, 2, Date::ymd(2024, 1, 1), Date::ymd(2023, 2, 28), 12},
      {"month 7, then the quarter kind", PeriodKind::Quarter, 7, 2024, none, none, PeriodControl::QuarterButton, 4,
       Date::ymd(2024, 10, 1), Date::ymd(2024, 12, 31), 4},
      {"quarter 1", PeriodKind::Quarter, 1, 2024, none, none, PeriodControl::Number, 1, Date::ymd(2024, 1, 1),
       Date::ymd(2024, 3, 31), 12},
      {"typed start in the month kind", PeriodKind::Month, 3, 2024, Date::ymd(2024, 3, 15), none,
       PeriodControl::Start, 3, Date::ymd(2024, 3, 15), Date::ymd(2024, 3, 31), 12},
      {"typed start in another year", PeriodKind::Quarter, 2, 2024, Date::ymd(2023, 4, 2), none,
       PeriodControl::Start, 2, Date::ymd(2023, 4, 2), Date::ymd(2023, 6, 30), 12},
      {"typed start in the free kind", PeriodKind::Free, 3, 2024, Date::ymd(2024, 4, 1), none, PeriodControl::Start,
       3, Date::ymd(2024, 4, 1), Date::ymd(2024, 12, 31), 12},
      {"typed end in the free kind stays", PeriodKind::Free, 3, 2024, Date::ymd(2024, 4, 1), Date::ymd(2024, 6, 30),
       PeriodControl::End, 3, Date::ymd(2024, 4, 1), Date::ymd(2024, 6, 30), 12},
      {"the free kind's own button", PeriodKind::Free, 5, 2024, none, none, PeriodControl::FreeButton, 5,
       Date::ymd(2024, 1, 1), Date::ymd(2024, 12, 31), 12},
      {"the month button in the free kind shows the month", PeriodKind::Free, 5, 2024, none, none,
       PeriodControl::MonthButton, 5, Date::ymd(2024, 5, 1), Date::ymd(2024, 5, 31), 12},
  };
  for (const Case& c : cases) {
    PeriodChoice p;
    p.kind = c.kind;
    p.number = c.number;
    p.year = c.year;
    // Set to 12 even for the quarter kind, so a 4 in the result shows that the quarter button
    // lowered it.
    p.maxNumber = 12;
    p.from = Date::ymd(c.year, 1, 1);
    p.to = Date::ymd(c.year, 1, 31);
    if (!c.typedFrom.isEmpty()) p.from = c.typedFrom;
    if (!c.typedTo.isEmpty()) p.to = c.typedTo;
    leave(p, c.left);
    EXPECT_EQ(p.number, c.number_) << c.what;
    EXPECT_EQ(p.from, c.from) << c.what << ": " << p.from.format();
    EXPECT_EQ(p.to, c.to) << c.what << ": " << p.to.format();
    EXPECT_EQ(p.maxNumber, c.maxNumber) << c.what;
  }
}

TEST(VatPeriod, TypedStartBecomesTheReferenceAndTheYear) {
  PeriodChoice p = openingChoice(Date::ymd(2025, 1, 10));
  p.from = Date::ymd(2023, 12, 5);
  leave(p, PeriodControl::Start);
  EXPECT_EQ(p.reference, Date::ymd(2023, 12, 5));
  EXPECT_EQ(p.year, 2023);
  // The year stays for what is built next.
  p.number = 2;
  // The year 2023 taken from the typed start is still in force; 2024 would have ended February on
  // the 29th.
  leave(p, PeriodControl::Number);
  EXPECT_EQ(p.to, Date::ymd(2023, 2, 28));
}

TEST(VatPeriod, AQuarterIsTheOneHoldingTheMonth) {
  const int quarters[12] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
  for (int month = 1; month <= 12; ++month) {
    EXPECT_EQ(quarterOf(Date::ymd(2024, month, 1)), quarters[month - 1]) << month;
    // The last day of the month is tried as well as the first, so both edges of each quarter are
    // covered.
    EXPECT_EQ(quarterOf(Date::ymd(2024, month, Date::daysInMonth(2024, month))), quarters[month - 1]) << month;
  }
}

TEST(VatPeriod, APeriodWithoutBothDatesOrBackwardsIsRefused) {
  PeriodChoice p = openingChoice(Date::ymd(2024, 4, 10));
  EXPECT_EQ(periodProblem(p), "");
  p.to = Date();
  EXPECT_EQ(periodProblem(p), kMissingDate);
  // The start is still 1 March 2024, so this end lies one day before it.
  p.to = Date::ymd(2024, 2, 29);
  EXPECT_EQ(periodProblem(p), kStartAfterEnd);
  // Equal dates make a period of one day, which is accepted.
  p.to = p.from;
  EXPECT_EQ(periodProblem(p), "");
}

}  // namespace
}  // namespace obr::vat
