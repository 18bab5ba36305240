// The plain rules under the screens: the form caption, where the calendar
// goes, date steps and the text forms of values.
#include <gtest/gtest.h>

#include "runtime/screens/binding.h"
#include "runtime/screens/calendar_placement.h"
#include "runtime/screens/date_steps.h"
#include "runtime/screens/form_caption.h"

using namespace obr;
using namespace obr::ui;

namespace {

const std::string k30(30, ' ');

struct CaptionCase {
  db::Value windtyt;
  db::Value firma;
  std::string caption;
};

TEST(FormCaption, TitleBlanksAndFirm) {
  const std::string longTitle = "  Deník - účetní zápisy " + std::string(90, 'x');  // 114 characters
  ASSERT_GT(text::length(longTitle), 100u);
  const std::string exactly100(100, 'y');
  const std::vector<CaptionCase> cases{
      {"Deník", "  Novák s.r.o.  ", "Deník" + k30 + "Novák s.r.o."},
      {"Deník", db::Value(), "Deník"},               // no firm chosen
      {"Deník", db::Value(12), "Deník"},             // not a text
      {"Deník", "   ", "Deník"},                     // blank firm
      {longTitle, "Firma", "Deník - účetní zápisy xxxxxx" + k30 + "Firma"},  // its first 30 characters, trimmed
      {longTitle, db::Value(), longTitle},           // no firm: the title as it is
      {exactly100, "Firma", exactly100 + k30 + "Firma"},
      {"Saldo ", "Firma", "Saldo " + k30 + "Firma"},
  };
  for (const auto& c : cases) EXPECT_EQ(formCaption(c.windtyt, c.firma), c.caption) << c.windtyt.text();
}

struct PlacementCase {
  int x, y;
  WindowPos pos;
};

TEST(CalendarPlacement, CentredAndKeptOnTheScreen) {
  const ScreenArea screen{0, 0, 1024, 768};
  const int w = 200, h = 180;
  const std::vector<PlacementCase> cases{
      {500, 400, {400, 310}},            // centred on the point
      {50, 30, {0, 0}},                  // left and top at least 0
      {1000, 400, {824, 310}},           // right edge on the screen's edge
      {500, 760, {400, 768 - 21 - 180}}, // bottom 21 px above the screen's bottom
      {1020, 765, {824, 567}},
      {500, 678, {400, 588}},            // bottom exactly on the screen's bottom: not moved
      {500, 679, {400, 567}},            // one pixel past it
  };
  for (const auto& c : cases) EXPECT_EQ(placeCalendar(c.x, c.y, w, h, screen), c.pos) << c.x << "," << c.y;
  // A second screen to the right: its own edges count.
  EXPECT_EQ(placeCalendar(1100, 100, w, h, ScreenArea{1024, 0, 800, 600}), (WindowPos{1024, 10}));
}

TEST(DateSteps, StepsHeldWithinTheAcceptedDates) {
  const Date today = Date::ymd(2024, 3, 15);
  struct Case {
    Date from;
    int days;
    Date to;
  };
  const std::vector<Case> cases{
      {Date(), 1, today},
      {Date(), -1, today},
      {Date::ymd(2024, 2, 28), 1, Date::ymd(2024, 2, 29)},
      {Date::ymd(2024, 3, 1), -1, Date::ymd(2024, 2, 29)},
      {Date::ymd(9999, 12, 31), 1, Date::ymd(9999, 12, 31)},
      {Date::ymd(9999, 12, 30), 5, Date::ymd(9999, 12, 31)},
      {Date::ymd(100, 1, 1), -1, Date::ymd(100, 1, 1)},
      {Date::ymd(100, 1, 2), -1, Date::ymd(100, 1, 1)},
  };
  for (const auto& c : cases) EXPECT_EQ(stepDate(c.from, c.days, today), c.to) << c.from.format() << " " << c.days;
  EXPECT_FALSE(acceptedDate(Date::ymd(99, 12, 31)));
  EXPECT_TRUE(acceptedDate(Date()));
}

TEST(ValueText, ShownAndTypedForms) {
  EXPECT_EQ(displayText(db::Value("Novák   ")), "Novák");
  EXPECT_EQ(displayText(db::Value(Decimal::fromUnits(-123450, 2)), 2), "-1234,50");
  EXPECT_EQ(displayText(db::Value(Decimal(7))), "7");
  EXPECT_EQ(displayText(db::Value(Date::ymd(2024, 1, 5))), "05.01.2024");
  EXPECT_EQ(displayText(db::Value(Date())), "");
  EXPECT_EQ(displayText(db::Value(true)), ".T.");

  EXPECT_EQ(valueFromText(db::Value(Decimal(0)), "1 234,5"), db::Value(Decimal::fromUnits(12345, 1)));
  EXPECT_EQ(valueFromText(db::Value(Decimal(0)), "12x"), std::nullopt);
  EXPECT_EQ(valueFromText(db::Value(Date()), "05.01.2024"), db::Value(Date::ymd(2024, 1, 5)));
  EXPECT_EQ(valueFromText(db::Value(Date()), "  .  .    "), db::Value(Date()));
  EXPECT_EQ(valueFromText(db::Value(Date()), "31.02.2024"), std::nullopt);
  EXPECT_EQ(valueFromText(db::Value(false), "a"), db::Value(true));
  EXPECT_EQ(valueFromText(db::Value("x"), " text "), db::Value(" text "));
}

}  // namespace
