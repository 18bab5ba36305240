// The cash reports: every template the cash screens print is registered
// under its name and fits its page.
#include "cash/cash_reports.h"
#include "cash/cash_texts.h"

#include <gtest/gtest.h>

using namespace obr;
using namespace obr::cash;

TEST(CashReports, EveryTemplateIsRegisteredAndFitsItsPage) {
  report::ReportRegistry registry;
  ASSERT_NO_THROW(addCashReports(registry));  // a definition that does not fit throws
  for (const std::string& name : {kVoucherReport, kCashierVoucherReport, kVouchersReport, kListReport, kItemsReport,
                                  kItemsCurrencyReport, kAccountsReport, kAccountsCurrencyReport, kCumulatedReport,
                                  kCumulatedCurrencyReport, kTextsReport, kDocumentVouchersReport,
                                  kDocumentVoucherReport})
    EXPECT_TRUE(registry.contains(name)) << name;
  EXPECT_EQ(registry.size(), 13u);
  EXPECT_EQ(voucherTitle("V"), "Výdajový pokladní doklad");
  EXPECT_EQ(voucherTitle("P "), "Příjmový pokladní doklad");
}
