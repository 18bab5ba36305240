// The printed two-sided lists of profit and loss and of the balance sheet.

#include "outputs/output_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "outputs/output_conditions.h"
#include "outputs/profit_loss.h"
#include "outputs/summation.h"
#include "outputs/turnovers.h"
#include "profit_loss_firm.h"
#include "runtime/report_layout.h"

namespace obr::outputs {
namespace {

// The first page's lines, each the texts of one height from left to right.
std::vector<std::string> lines(const report::Layout& l) {
  // Texts are grouped by exactly equal `y`, and the map then yields the heights in ascending
  // order. Two texts whose heights differ by the least fraction land on separate lines. The
  // pointers refer into the layout, which outlives them here; the result holds copies.
  std::map<double, std::vector<const report::TextItem*>> byY;
  for (const report::TextItem& t : l.pages.at(0).texts) byY[t.y].push_back(&t);
  std::vector<std::string> out;
  for (auto& [y, items] : byY) {
    std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->x < b->x; });
    std::string line;
    for (const report::TextItem* t : items) {
      // An empty text adds neither words nor a separator, so a blank column vanishes from the
      // joined line. A height with nothing but empty texts still gives an empty line.
      if (t->text.empty()) continue;
      line += (line.empty() ? "" : " | ") + t->text;
    }
    out.push_back(line);
  }
  return out;
}

// Compares the whole line, not a part of it: one more printed amount at the end of a row makes the
// search fail.
bool has(const std::vector<std::string>& ls, const std::string& line) {
  return std::find(ls.begin(), ls.end(), line) != ls.end();
}

// The shorter side's rows print no amount (the screen shows none either),
// while an account of balance 0 keeps its 0,00; the totals stay whole.
TEST(OutputReports, TheShorterSideOfATwoSidedListPrintsNoAmount) {
  // Three cost accounts stand against one revenue account, which leaves the revenue side of the
  // second and third rows unfilled. 502.00 gets no posting, so it is the account with a true zero.
  test::ProfitLossFirm f;
  f.account("501.00", "N", "Spotřeba materiálu");
  f.account("502.00", "N", "Spotřeba energie");
  f.account("504.00", "N", "Prodané zboží");
  f.account("602.00", "V", "Tržby");
  f.posting(Decimal(100), "501.00", "602.00");
  f.posting(Decimal(30), "504.00", "602.00");
  db::Table& chart = f.table("rozvrh");
  JournalSelection sel;
  sel.to = Date::ymd(2024, 12, 31);
  // The journal has to be summed first: computeProfitLoss works from the turnovers this puts into
  // the chart.
  ASSERT_EQ(sumJournal(f.s, chart, f.table("denik"), sel), SumOutcome::Done);
  ProfitLossOptions o;
  o.to = Date::ymd(2024, 12, 31);
  computeProfitLoss(f.s, chart, o, f.dir.path());
  db::Table& qpraso = f.s.data().get("qpraso");

  report::ReportRegistry registry;
  addOutputReports(registry);
  // Both templates are laid out from the same `qpraso`, so they must agree on its column names and
  // give the same lines and totals.
  for (const char* name : {kProfitLossReport, kBalanceReport}) {
    SCOPED_TRACE(name);
    const report::NamedLayout l = report::layoutNamedReport(registry, name, &qpraso, f.s);
    ASSERT_TRUE(l) << l.error;
    const std::vector<std::string> ls = lines(*l.layout);
    EXPECT_TRUE(has(ls, "501.00 | Spotřeba materiálu | 100,00 | 602.00 | Tržby | 130,00"));
    // If the unfilled revenue side printed its zero, this line would end in a second 0,00 and no
    // longer match.
    EXPECT_TRUE(has(ls, "502.00 | Spotřeba energie | 0,00"));
    EXPECT_TRUE(has(ls, "504.00 | Prodané zboží | 30,00"));
    // The totals come from the layout, not from the printed lines: 100 + 0 + 30 of costs against
    // 130 of revenues.
    EXPECT_EQ(l.layout->totals.at("nakl"), Decimal(130));
    EXPECT_EQ(l.layout->totals.at("vyko"), Decimal(130));
  }
}

// The turnovers print the lines the screen shows: with a search text only
// those with a turnover.
TEST(OutputReports, TheTurnoversPrintTheLinesShown) {
  test::ProfitLossFirm f;
  f.account("211.00", "A", "Pokladna", Decimal(100));
  // Has an opening balance but no posting, so it is the line that must disappear.
  f.account("311.00", "A", "Odběratelé", Decimal(40));
  f.account("518.00", "N", "Služby");
  f.posting(Decimal(300), "518.00", "211.00", Date::ymd(2024, 3, 1), {}, "Nájem");
  TurnoverConditions c;
  c.to = Date::ymd(2024, 12, 31);
  c.resultOnly = false;
  c.analyticCode = "XX";
  // Written in lower case while the posting says "Nájem": the search has to ignore case, accented
  // letters included.
  c.text = "nájem";
  const std::optional<TurnoverSums> sums = sumTurnovers(f.s, f.table("rozvrh"), f.table("denik"), c);
  ASSERT_TRUE(sums);
  db::Table& qpraso = writeTurnoverTable(f.s, f.dir.path(), listTurnovers(*sums, c, 10), 10);
  // The restriction acts on the table itself and must come before the layout, which prints the
  // rows it finds visible there.
  showOnlyLinesWithTurnover(qpraso);
  f.s.values().set("qnadp", std::string("K datumu: 31.12.2024"));
  report::ReportRegistry registry;
  addOutputReports(registry);
  const report::NamedLayout l = report::layoutNamedReport(registry, kTurnoversReport, &qpraso, f.s);
  ASSERT_TRUE(l) << l.error;
  const std::vector<std::string> ls = lines(*l.layout);
  // Opening, debit, credit and closing: 100 + 0 - 300 = -200. The class 5 line below works the
  // same way, 0 + 300 - 0 = 300.
  EXPECT_TRUE(has(ls, "211.00 | Pokladna | 100,00 | 0,00 | 300,00 | -200,00"));
  EXPECT_TRUE(has(ls, "5 | __________ ZA TŘÍDU 5 CELKEM: | 0,00 | 300,00 | 0,00 | 300,00"));
  // Looks for the account number anywhere in each line, since an exact comparison would miss it
  // printed with unexpected amounts.
  for (const std::string& line : ls) EXPECT_EQ(line.find("311.00"), std::string::npos) << line;
}

// The balance sheet's detail prints through the balance sheet's template:
// a posting without a text still prints its amount.
TEST(OutputReports, ADetailEntryWithoutTextKeepsItsAmount) {
  test::ProfitLossFirm f;
  Session& s = f.s;
  db::Table& t = s.data().cursor("detail", {{"uctn", db::FieldType::Character, 10},
                                            {"datn", db::FieldType::Date},
                                            {"nazn", db::FieldType::Character, 30},
                                            {"nakl", db::FieldType::Numeric, 15, 2},
                                            {"uctv", db::FieldType::Character, 10},
                                            {"datv", db::FieldType::Date},
                                            {"nazv", db::FieldType::Character, 30},
                                            {"vyko", db::FieldType::Numeric, 15, 2}});
  // Only the cost side's date and amount are filled; account, name and the whole revenue side stay
  // blank. The expected line therefore holds two texts, with no 0,00 for `vyko`.
  t.appendBlank();
  t.set("datn", Date::ymd(2024, 2, 1));
  t.set("nakl", Decimal(5));
  report::ReportRegistry registry;
  addOutputReports(registry);
  const report::NamedLayout l = report::layoutNamedReport(registry, kBalanceReport, &t, s);
  ASSERT_TRUE(l) << l.error;
  EXPECT_TRUE(has(lines(*l.layout), "01.02.2024 | 5,00"));
  EXPECT_EQ(l.layout->totals.at("nakl"), Decimal(5));
}

// The books' screens head their own period, whatever heading another
// output left in `qnadp`.
TEST(OutputReports, TheBooksPeriodHeading) {
  struct Case {
    const char* language;
    Date from;
    const char* heading;
  };
  // Two languages, each without and with a start: an empty `datod` leaves just the end date in the
  // heading.
  for (const Case& c : {Case{"C", Date(), "K datumu: 31.03.2026"},
                        Case{"C", Date::ymd(2026, 3, 1), "Od datumu: 01.03.2026 k datumu: 31.03.2026"},
                        Case{"E", Date(), "To date : 31.03.2026"},
                        Case{"E", Date::ymd(2026, 3, 1), "From date: 01.03.2026 till date: 31.03.2026"}}) {
    SharedValues v;
    v.set("qmutace", std::string(c.language));
    // The leftover heading names another day than `datdo`, so returning it would be noticed. The
    // function must also leave it in place, as the last check confirms.
    v.set("qnadp", std::string("K datumu: 27.12.2026"));
    v.set("datod", c.from);
    v.set("datdo", Date::ymd(2026, 3, 31));
    EXPECT_EQ(bookPeriodHeading(v), c.heading);
    EXPECT_EQ(v.text("qnadp"), "K datumu: 27.12.2026");
  }
}

}  // namespace
}  // namespace obr::outputs
