/*
 * Lays out the check reports through a registry filled by addCheckReports and compares their
 * column totals with amounts known from the data. The data comes from running the checks
 * themselves or, for the day reports, from a day table with two amounts set by hand.
 */
#include "checks/check_reports.h"

#include <gtest/gtest.h>

#include "checks/day_table.h"
#include "checks/payables_claims.h"
#include "data/tables.h"
#include "checks/reconciliation.h"
#include "runtime/report_layout.h"
#include "support/firm_folder.h"

namespace obr::checks {
namespace {

TEST(CheckReports, BothPrintTheirRowsOnTheirPages) {
  test::FirmFolder firm;
  Session& s = firm.s;
  firm.add("dofa", {{{"vazkli", "K1"}, {"datum", Date::ymd(2024, 3, 10)}, {"datvy", Date::ymd(2024, 3, 10)},
                     {"castka23", Decimal(1000)}, {"zpupla", "U"}, {"porci", 3}, {"blok", "1"}}});
  firm.add("denik", {{{"vazkli", "K1"}, {"datum", Date::ymd(2024, 3, 12)}, {"castka", Decimal(900)},
                      {"md", "501"}, {"dal", "321.00"}}});
  firm.table("u2txtch");
  s.values().set("datod", Date::ymd(2024, 1, 1));
  s.values().set("datdo", Date::ymd(2024, 12, 31));
  s.values().set("Qucet", "321.00");
  // Credits of 900 on 321.00 against an invoice of 1000 make a finding, and its two amounts become
  // the report's totals. The layout below reads whichever table is selected, so nothing may select
  // another one in between.
  u2pordph(s, 3);
  report::ReportRegistry registry;
  addCheckReports(registry);
  const report::NamedLayout findings = report::layoutNamedReport(registry, kFindingsReport, s.data().selected(), s);
  ASSERT_TRUE(findings) << findings.error;
  EXPECT_EQ(findings.layout->totals.at("dncastka"), Decimal(900));
  EXPECT_EQ(findings.layout->totals.at("docastka"), Decimal(1000));

  // kBookCopy is looked up by alias after this call, so the payables layout has to come before
  // closePayablesCopies.
  claimPayables(s, firm.dir.path());
  const report::NamedLayout payables =
      report::layoutNamedReport(registry, kPayablesReport, &s.data().get(kBookCopy), s);
  ASSERT_TRUE(payables) << payables.error;
  EXPECT_EQ(payables.layout->totals.at("cast5jcd"), Decimal(900));
  closePayablesCopies(s);
}

TEST(CheckReports, DayReportsSumTheDays) {
  test::FirmFolder firm;
  const data::TableSpec& layout = *data::Catalogue::instance().find("KOSALDO");
  db::Table& days = firm.s.data().open(data::tableFile(layout, firm.dir.path()), "kosaldo", {.exclusive = true});
  refillDayTable(days, Date::ymd(2024, 2, 1), Date::ymd(2024, 2, 29));
  days.go(3);
  // One positive and one negative day show that the total is a signed sum: 121 − 21 = 100 in both
  // reports.
  days.set("md", db::Value(Decimal(121)));
  days.go(4);
  days.set("md", db::Value(Decimal(-21)));
  report::ReportRegistry registry;
  addCheckReports(registry);
  for (const std::string& name : {kReceivableDaysReport, kPayableDaysReport}) {
    const report::NamedLayout l = report::layoutNamedReport(registry, name, &days, firm.s);
    ASSERT_TRUE(l) << l.error;
    EXPECT_EQ(l.layout->totals.at("md"), Decimal(100));
  }
}

}  // namespace
}  // namespace obr::checks
