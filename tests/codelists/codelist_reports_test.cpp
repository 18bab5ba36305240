// The chart listing "eirozvrh" as the print dialog finds it by name.

#include "codelists/codelist_reports.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "chart_firm.h"
#include "runtime/report_layout.h"

using namespace obr;
using namespace obr::codelists;

namespace {

// Searches every page for an item whose whole text is equal; a match inside a longer text does not
// count.
bool printed(const report::Layout& l, const std::string& text) {
  for (const report::Page& p : l.pages)
    for (const report::TextItem& t : p.texts)
      if (t.text == text) return true;
  return false;
}

TEST(ChartListing, PrintsTheChartAsItsFilterAndOrderShowIt) {
  report::ReportRegistry registry;
  addCodelistReports(registry);
  ASSERT_TRUE(registry.contains("EIROZVRH"));

  test::ChartFirm firm;
  // 602.00 is stored before 311.10, so record order differs from account order and the position
  // check below can tell them apart. The balance of 123450 hundredths is 1234.50, printed as "1
  // 234,50".
  firm.add("rozvrh", {{{"ucet", "602.00"}, {"nazev", "Tržby"}, {"druh", "V"}, {"vyslrozv", "D"}, {"stranazu", "D"}},
                      {{"ucet", "311.10"}, {"nazev", "Odběratelé"}, {"druh", "A"}, {"vyslrozv", "R"},
                       {"stranazu", "M"}, {"zustatek", Decimal::fromUnits(123450, 2)}},
                      {{"ucet", "701.00"}, {"nazev", "Počáteční účet"}}});
  db::Table& t = firm.table("rozvrh");
  const int ucet = t.field("ucet");
  // Hides one of the three rows, so the listing must count two and leave out the name of 701.00.
  t.setFilter([ucet](const db::Row& r) { return text::trim(r.text(ucet)) != "701.00"; });
  const report::NamedLayout named = report::layoutNamedReport(registry, kChartReport, &t, firm.s);
  ASSERT_TRUE(named) << named.error;
  const report::Layout& l = *named.layout;
  EXPECT_EQ(l.rows, 2u);
  EXPECT_EQ(l.title, "Účtový rozvrh");
  EXPECT_TRUE(printed(l, "Daňový"));
  EXPECT_TRUE(printed(l, "ANO"));  // 602.00 is tax-relevant
  EXPECT_TRUE(printed(l, "1 234,50"));
  EXPECT_TRUE(printed(l, "Odběratelé"));
  EXPECT_FALSE(printed(l, "Počáteční účet"));

  // In account order 311.10 comes first.
  const auto& texts = l.pages.front().texts;
  auto pos = [&](const std::string& s) {
    return std::find_if(texts.begin(), texts.end(), [&](const report::TextItem& i) { return i.text == s; });
  };
  // Both items must be found on the first page before their positions are read through the
  // iterators.
  ASSERT_NE(pos("311.10"), texts.end());
  ASSERT_NE(pos("602.00"), texts.end());
  // A smaller y is higher on the page.
  EXPECT_LT(pos("311.10")->y, pos("602.00")->y);
}

}  // namespace
