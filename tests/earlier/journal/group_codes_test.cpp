// The parent group's reporting codes: what u2dezap5 takes from the chart
// rows of the posting's accounts, what clearing leaves, the clearing
// account of a kind, and the codes written into the journal row.

#include "earlier/journal/group_codes.h"

#include <gtest/gtest.h>

#include "journal/customers.h"
#include "journal/posting_firm.h"

using namespace obr;
using namespace obr::earlier::journal;
using obr::journal::Side;

namespace {

// Runs the reporting codes through a four-row chart of accounts in a test firm. takeCodesFromChart
// moves them from a chart row into the shared values, writeGroupCodes moves them from there into
// the journal row, and clearGroupCodes resets them. The shared values link these calls, so what
// one account leaves there decides what the next may fill. For that reason the fixture and each
// case of the first test clear them before taking anything.
class GroupCodes : public ::testing::Test {
 protected:
  GroupCodes() {
    // The 211.00 row fills both dc8 and dc8dal, so a debit on it shows that dc8dal is left for the
    // credit. 501.00 and 602.00 carry codes so that a case can prove they are not taken.
    firm.add("rozvrh", {{{"ucet", "211.00"}, {"sa7", "S211"}, {"pc6", "BB"}, {"are9", "ARE1"}, {"co16", "CZ"},
                         {"gc27", "G1"}, {"pgc28", "PG1"}, {"dc8", "D1"}, {"dc8dal", "E1"}, {"stredisko", "7"}},
                        {{"ucet", "321.00"}, {"sa7", "S321"}, {"pc6", "KK"}, {"dc8dal", "E3"}, {"co16", "SK"}},
                        {{"ucet", "501.00"}, {"sa7", "S501"}, {"pc6", "CC"}, {"dc8", "D5"}},
                        {{"ucet", "602.00"}, {"sa7", "S602"}, {"pc6", "DD"}, {"dc8dal", "E6"}}});
    clearGroupCodes(firm.s.values());
    firm.s.values().set("Qstre", std::string());
  }
  // Trimming lets a case write "" for a code blanked to its width and "." for the empty account
  // pattern, which is stored as three blanks and a dot.
  std::string value(const char* name) { return std::string(text::trim(firm.s.values().text(name))); }

  test::PostingFirm firm;
};

TEST_F(GroupCodes, TheDebitFillsFirstTheCreditCompletesAndCostsAndRevenuesGiveOnlyTheGroupAccount) {
  struct Step {
    const char* account;
    Side side;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    const char* typedPc6;  // typed before the accounts
    std::map<std::string, std::string> expected;
  };
  // In the case with two steps, 211.00 sets qpc6 to BB and qco16 to CZ, so the KK and SK of 321.00
  // find no empty place. qdc8dal is still empty after the debit and takes E3 from the credit's
  // row.
  const Case cases[] = {
      {"a balance debit fills every empty code and the centre",
       {{"211.00", Side::Debit}},
       "",
       {{"qsmd", "S211"}, {"qpc6", "BB"}, {"qare9", "ARE1"}, {"qco16", "CZ"}, {"qgc27", "G1"}, {"qpgc28", "PG1"},
        {"qdc8", "D1"}, {"qdc8dal", ""}, {"Qstre", "7"}, {"qsdal", "."}}},
      {"a code typed is never overwritten",
       {{"211.00", Side::Debit}},
       "AA",
       {{"qpc6", "AA"}, {"qare9", "ARE1"}}},
      {"the credit completes what the debit left empty, its own development code apart",
       {{"211.00", Side::Debit}, {"321.00", Side::Credit}},
       "",
       {{"qsmd", "S211"}, {"qsdal", "S321"}, {"qpc6", "BB"}, {"qco16", "CZ"}, {"qdc8", "D1"}, {"qdc8dal", "E3"}}},
      {"a cost debit leaves the group's debit account as it was and takes nothing",
       {{"501.00", Side::Debit}},
       "",
       {{"qsmd", "."}, {"qpc6", ""}, {"qdc8", ""}}},
      {"a revenue credit still gives the group's credit account, no codes",
       {{"602.00", Side::Credit}},
       "",
       {{"qsdal", "S602"}, {"qpc6", ""}, {"qdc8dal", ""}}},
      {"an account the chart begins with: its first row",
       {{"32", Side::Credit}},
       "",
       {{"qsdal", "S321"}, {"qpc6", "KK"}, {"qco16", "SK"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing has to come before the typed code is set, or it would blank that code again.
    clearGroupCodes(firm.s.values());
    firm.s.values().set("Qstre", std::string());
    firm.s.values().set("qpc6", std::string(c.typedPc6));
    for (const Step& st : c.steps)
      EXPECT_TRUE(takeCodesFromChart(firm.s.values(), firm.table("rozvrh"), st.account, st.side));
    for (const auto& [name, expected] : c.expected) EXPECT_EQ(value(name.c_str()), expected) << name;
  }
}

TEST_F(GroupCodes, AnAccountTheChartLacksChangesNothing) {
  // 999.00 matches no chart row, so the call returns false and both the typed AA and the empty
  // debit pattern must stand.
  firm.s.values().set("qpc6", std::string("AA"));
  EXPECT_FALSE(takeCodesFromChart(firm.s.values(), firm.table("rozvrh"), "999.00", Side::Debit));
  EXPECT_EQ(value("qpc6"), "AA");
  EXPECT_EQ(value("qsmd"), ".");
}

TEST_F(GroupCodes, ClearingBlanksEveryCodeAtItsWidthAndTheGroupAccountsToTheEmptyPattern) {
  SharedValues& v = firm.s.values();
  // Every code first gets a visible X, so a blank found afterwards can only come from the
  // clearing.
  for (const GroupCode& c : kGroupCodes) v.set(c.value, std::string("X"));
  v.set("qdc8a", std::string("X"));
  v.set("qdc8dala", std::string("X"));
  v.set("Qzakazka", std::string("Z12"));
  clearGroupCodes(v);
  // Compared untrimmed, because the clearing must also restore each code's full width.
  for (const GroupCode& c : kGroupCodes) EXPECT_EQ(v.text(c.value), std::string(c.width, ' ')) << c.value;
  EXPECT_EQ(v.text("qdc8a"), "  ");
  EXPECT_EQ(v.text("qdc8dala"), "  ");
  EXPECT_EQ(v.text("qsmd"), "   .");
  EXPECT_EQ(v.text("qsdal"), "   .");
  EXPECT_EQ(v.text("Qzakazka"), std::string(15, ' '));
}

TEST_F(GroupCodes, TheCodesGoIntoTheirOwnColumnsOfTheRow) {
  SharedValues& v = firm.s.values();
  // Given in the order of kGroupCodes and all different, so a code landing in another's column
  // fails the comparison.
  const char* values[] = {"P6", "D8", "E8", "ARE9", "CO", "G27", "P28"};
  for (std::size_t i = 0; i < kGroupCodes.size(); ++i) v.set(kGroupCodes[i].value, std::string(values[i]));
  db::Table& d = firm.table("denik");
  d.appendBlank();
  writeGroupCodes(v, d);
  for (std::size_t i = 0; i < kGroupCodes.size(); ++i)
    EXPECT_EQ(text::trim(d.text(kGroupCodes[i].journalField)), values[i]) << kGroupCodes[i].journalField;
}

TEST_F(GroupCodes, TheClearingAccountOfAKind) {
  // FD has a clearing account of its own, ID has a row with none, and XX has no row. The last two
  // fall back to 395.00.
  firm.add("doklady", {{{"druh", "FD"}, {"pucprac", "395.20"}}, {{"druh", "ID"}}});
  EXPECT_EQ(clearingAccount(firm.s, "FD"), "395.20");
  EXPECT_EQ(clearingAccount(firm.s, "ID"), "395.00");
  EXPECT_EQ(clearingAccount(firm.s, "XX"), "395.00");
  // The customer changes only the fallback, to 395.10; the account entered for FD still comes
  // first.
  firm.s.values().set("qmain", obr::journal::kCustomerDravoten);
  EXPECT_EQ(clearingAccount(firm.s, "ID"), "395.10");
  EXPECT_EQ(clearingAccount(firm.s, "FD"), "395.20");
}

}  // namespace
