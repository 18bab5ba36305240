// The earlier EU correction's own rules: the blocks it takes, the kind a
// document without one opens with, and its totals.
#include "earlier/received/eu_correction.h"

#include <gtest/gtest.h>

#include "invoices/received/received_firm.h"

namespace obr::earlier::received {
namespace {

TEST(EarlierEuCorrection, TakesBlockUEverywhereAndYOnlyAtIvb) {
  struct Case {
    int customer;
    const char* block;
    bool taken;
  } cases[] = {{0, "U", true}, {0, "Y", false}, {0, "1", false}, {0, "2", false}, {0, "UX", false},
               {14, "Y", true}, {14, "U", true}, {14, "1", false}, {199, "Y", false}, {0, " U ", true}};
  for (const Case& c : cases)
    EXPECT_EQ(earlierEuBlock(c.customer, c.block), c.taken) << c.customer << " '" << c.block << "'";
}

TEST(EarlierEuCorrection, MaskPlaces) {
  EXPECT_EQ(maskPlaces("99"), 0);
  EXPECT_EQ(maskPlaces("99.9"), 1);
  EXPECT_EQ(maskPlaces("999.99 "), 2);
  EXPECT_EQ(maskPlaces(""), 0);
}

class EarlierEuCorrectionRow : public ::testing::Test {
 protected:
  EarlierEuCorrectionRow() {
    firm.addInvoices({{.number = 3, .block = "U", .base = Decimal(1000)}});
    dofa().goTop();
  }
  db::Table& dofa() { return firm.table("dofa"); }
  void set(std::initializer_list<std::pair<const char*, Decimal>> values) {
    for (const auto& [field, value] : values) dofa().set(field, value);
  }

  test::ReceivedFirm firm;
};

TEST_F(EarlierEuCorrectionRow, AnEmptyKindOpensAs999InTheBufferAndAKindStays) {
  openEuCorrection(dofa());
  EXPECT_EQ(text::trim(dofa().text("dphrozli")), "999");
  dofa().revert();
  EXPECT_EQ(text::trim(dofa().text("dphrozli")), "");
  dofa().set("dphrozli", std::string("320"));
  ASSERT_TRUE(dofa().commit().ok);
  openEuCorrection(dofa());
  EXPECT_EQ(text::trim(dofa().text("dphrozli")), "320");
  EXPECT_FALSE(dofa().hasChanges());
}

// The band totals add the domestic VAT, the EU VAT sum the self-assessed VAT
// of every band; the duty counts among the bases and with the exempt base.
TEST_F(EarlierEuCorrectionRow, TheTotals) {
  set({{"castka23", Decimal(1000)}, {"castka5", Decimal(200)}, {"castkan", Decimal(50)}, {"castka", Decimal(30)},
       {"dclo", Decimal(7)}, {"cast23jcd", Decimal(210)}, {"cast5jcd", Decimal(24)}, {"castnjcd", Decimal(5)},
       {"dandph23", Decimal(2)}, {"dandph5", Decimal(1)}, {"dandphn", Decimal(3)}});
  EuCorrectionTotals t = euCorrectionTotals(dofa(), false);
  EXPECT_EQ(t.band[0], Decimal(1002));
  EXPECT_EQ(t.band[1], Decimal(201));
  EXPECT_EQ(t.band[2], Decimal(53));
  EXPECT_EQ(t.exemptWithDuty, Decimal(37));
  EXPECT_EQ(t.bases, Decimal(1287));
  EXPECT_EQ(t.euVat, Decimal(239));
  EXPECT_EQ(t.total, Decimal(1293));
  // A customs-declaration record: its basic and reduced bases are the import bases.
  t = euCorrectionTotals(dofa(), true);
  EXPECT_EQ(t.band[0], Decimal(212));
  EXPECT_EQ(t.band[1], Decimal(25));
  EXPECT_EQ(t.band[2], Decimal(53));
  EXPECT_EQ(t.bases, Decimal(210 + 24 + 50 + 30 + 7));
  EXPECT_EQ(t.euVat, Decimal(239));
  EXPECT_EQ(t.total, Decimal(210 + 24 + 50 + 30 + 7 + 6));
}

}  // namespace
}  // namespace obr::earlier::received
