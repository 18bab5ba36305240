// The compensation rates: which rows a kind shows, a new row, the entry checks.

#include "logbook/rates.h"

#include <gtest/gtest.h>

#include "logbook_firm.h"

using namespace obr;
using namespace obr::logbook;

namespace {

TEST(LogbookRates, AKindShowsItsRowsWhateverTheCase) {
  test::LogbookFirm firm;
  // Two spellings of one kind differ in case, the accented last letter included, so a comparison
  // that folds only ASCII letters would find one row instead of two.
  for (const char* kind : {"Osobní", "OSOBNÍ", "Jednostopé", "Nákladní"}) firm.add("ceny", {{"nahrada", kind}});
  db::Table& ceny = firm.t("ceny");
  struct Case {
    const char* kind;
    std::size_t rows;
  };
  for (const Case& c : {Case{"Osobní", 2}, Case{"Jednostopé", 1}, Case{"Nákladní", 1}}) {
    ceny.setFilter(kindRows(ceny, c.kind));
    EXPECT_EQ(ceny.countVisible(), c.rows) << c.kind;
  }
  // The first entry is pinned because the order of the kinds matters to whoever offers the list.
  EXPECT_EQ(kRateKinds.front(), "Jednostopé");
}

TEST(LogbookRates, ANewRowHasTheKindShownAndToday) {
  test::LogbookFirm firm;
  db::Table& ceny = firm.t("ceny");
  appendRate(ceny, "Nákladní", firm.s.today());
  // The field is of fixed width, so the padding is cut before the comparison.
  EXPECT_EQ(text::trimRight(ceny.text("nahrada")), "Nákladní");
  EXPECT_EQ(ceny.date("datum"), Date::ymd(2024, 3, 15));
}

TEST(LogbookRates, TheEntryChecks) {
  EXPECT_EQ(rateDateRefusal(Date()), kNoRateDate);
  EXPECT_EQ(rateDateRefusal(Date::ymd(2024, 1, 1)), "");
  struct Case {
    Decimal rate;
    std::string expected;
  };
  // The smallest negative step, -0.01, is refused like -1, while a rate of zero is accepted.
  for (const Case& c : {Case{-1, kNegativeRate}, Case{Decimal::fromUnits(-1, 2), kNegativeRate}, Case{0, ""},
                        Case{Decimal::fromUnits(420, 2), ""}})
    EXPECT_EQ(rateRefusal(c.rate), c.expected) << c.rate.toString();
}

}  // namespace
