// Whether the journal uses a chart account, before the account is deleted.

#include "codelists/chart_use.h"

#include <gtest/gtest.h>

#include "chart_firm.h"

using namespace obr;
using namespace obr::codelists;

namespace {

TEST(JournalUse, APostingUsesTheAccountItBeginsWithOrThatHasNoOtherSupport) {
  struct Case {
    const char* posted;
    const char* account;
    std::vector<std::string> rest;  // the other accounts of the chart
    bool uses;
  };
  // Two rules are traced here. A posting that begins with the account uses it, as 311.105 uses
  // 311.10. A posting shorter than the account uses it only when no other account begins with that
  // posting: "31" needs 311.10 when only 321.00 remains, but "3" is still supported by 321.00.
  const Case cases[] = {
      {"311.10", "311.10", {"311.20"}, true},       // the account itself
      {"311.10  ", "311.10    ", {}, true},          // blanks do not count
      {"311.105", "311.10", {}, true},              // an analytic account below it
      {"311.10", "311.", {"311.10"}, true},          // the synthetic account of a posted analytic
      {"311.20", "311.10", {"311.20"}, false},       // another account
      {"311.1", "311.10", {"311.20"}, true},         // typed short, the account was its only support
      {"311.1", "311.10", {"311.15"}, false},        // another account still supports it
      {"311.", "311.10", {"311.20"}, false},         // typed up to its point, 311.20 supports it
      {"311.", "311.10", {"321.00"}, true},          // nothing else begins with 311.
      {"", "311.10", {}, false},                     // a blank posted account
      {"   ", "311.10", {}, false},
      {"311.10", "", {}, false},                     // a blank chart account
      {"31", "311.10", {"321.00"}, true},
      {"3", "311.10", {"321.00"}, false},
  };
  for (const Case& c : cases) {
    const std::vector<bool> support = supportedPrefixes(c.account, c.rest);
    EXPECT_EQ(postingUses(c.posted, c.account, support), c.uses) << '"' << c.posted << "\" on \"" << c.account << '"';
  }
}

TEST(JournalUse, SupportCountsTheCommonLeadingPart) {
  // Entry n tells whether another account shares the first n characters, so six characters give
  // seven entries. 311.20 shares "311." with 311.10, which makes entries 0 to 4 true; 321.00
  // shares only "3" and adds nothing. Without other accounts even entry 0 is false.
  EXPECT_EQ(supportedPrefixes("311.10", {"311.20", "321.00"}),
            (std::vector<bool>{true, true, true, true, true, false, false}));
  EXPECT_EQ(supportedPrefixes("311.10", {}), (std::vector<bool>(7, false)));
}

class JournalUseOfTheChart : public ::testing::Test {
 protected:
  JournalUseOfTheChart() {
    // 311.20 is the one chart account no posting touches, and 321.00 is posted without being in
    // the chart.
    firm.chart({"311.", "311.10", "311.20", "501.00", "602.00"});
    firm.journal({{"311.10", "602.00"}, {"501.00", "321.00"}});
  }
  // journalUse takes the account from the chart's current row, so the chart is moved there first.
  // The check is an EXPECT because ASSERT cannot be used in a function that returns a value.
  JournalUse useOf(const std::string& account) {
    EXPECT_TRUE(firm.at(account)) << account;
    return journalUse(firm.table("denik"), firm.table("rozvrh"));
  }
  test::ChartFirm firm;
};

TEST_F(JournalUseOfTheChart, FindsTheDebitOrCreditThatUsesTheAccount) {
  // The second text is the posting that should be reported, blank when the account is free. 311.
  // is reported through 311.10, since that posting begins with it.
  const std::pair<const char*, const char*> cases[] = {
      {"311.10", "311.10"}, {"311.", "311.10"}, {"602.00", "602.00"}, {"501.00", "501.00"}, {"311.20", ""},
  };
  for (const auto& [account, posted] : cases) {
    const JournalUse use = useOf(account);
    EXPECT_EQ(use.used, *posted != '\0') << account;
    EXPECT_EQ(use.posted, posted) << account;
  }
}

TEST_F(JournalUseOfTheChart, EveryJournalRowCountsAndBothTablesStayAsTheyWere) {
  db::Table& denik = firm.table("denik");
  db::Table& rozvrh = firm.table("rozvrh");
  // The journal screen's filter hides the row that uses 311.10.
  const int md = denik.field("md");
  denik.setFilter([md](const db::Row& r) { return text::trim(r.text(md)) == "501.00"; });
  denik.setOrder("datum");
  ASSERT_TRUE(denik.goTop());
  const std::int64_t journalRow = denik.recno();
  // The caller's chart filter hides the chart's other 311 accounts.
  const int ucet = rozvrh.field("ucet");
  rozvrh.setFilter([ucet](const db::Row& r) { return text::trim(r.text(ucet)) != "311.20"; });
  ASSERT_TRUE(firm.at("311.10"));
  const std::int64_t chartRow = rozvrh.recno();

  // The search has to look past the journal's filter to find 311.10, then put back the row, order
  // and filter that the caller set.
  EXPECT_TRUE(journalUse(denik, rozvrh).used);
  EXPECT_EQ(denik.recno(), journalRow);
  EXPECT_TRUE(text::equalNoCase(denik.order(), "datum"));
  EXPECT_EQ(denik.countVisible(), 1u);
  EXPECT_EQ(rozvrh.recno(), chartRow);
  // Five chart accounts less the hidden 311.20; a lost filter would give five.
  EXPECT_EQ(rozvrh.countVisible(), 4u);
}

TEST_F(JournalUseOfTheChart, AShortPostingLosesItsFootingOnlyWithItsLastAccount) {
  // The posting "221." is shorter than both new accounts, so it belongs to neither directly and
  // depends on what else in the chart begins with it.
  firm.chart({"221.10", "221.20"});
  firm.journal({{"221.", "602.00"}});
  // 221.20 still begins with "221." when 221.10 goes.
  EXPECT_FALSE(useOf("221.10").used);
  // Once its deletion is committed, 221.20 must no longer count as support, which leaves 221.10 as
  // the last account for "221.".
  ASSERT_TRUE(firm.at("221.20"));
  firm.table("rozvrh").deleteRow();
  ASSERT_TRUE(firm.table("rozvrh").commit().ok);
  const JournalUse use = useOf("221.10");
  EXPECT_TRUE(use.used);
  EXPECT_EQ(use.posted, "221.");
}

TEST_F(JournalUseOfTheChart, PendingRowsCountDeletedRowsDoNot) {
  db::Table& denik = firm.table("denik");
  // The row is left uncommitted on purpose: a posting still in the buffer must already protect its
  // account, and reverting it frees the account again.
  denik.appendBlank();
  denik.set("md", "311.20");
  EXPECT_TRUE(useOf("311.20").used);
  denik.revert();
  EXPECT_FALSE(useOf("311.20").used);

  // The row is found by its credit account 321.00. It holds the only posting of 501.00 on its
  // debit side, so deleting it frees 501.00.
  ASSERT_TRUE(denik.locate([&denik](const db::Row& r) { return text::trim(r.text(denik.field("dal"))) == "321.00"; }));
  denik.deleteRow();
  ASSERT_TRUE(denik.commit().ok);
  EXPECT_FALSE(useOf("501.00").used);
}

TEST_F(JournalUseOfTheChart, AtTheEndOfTheChartNothingIsUsed) {
  db::Table& rozvrh = firm.table("rozvrh");
  // Skipping one row beyond the last leaves the chart without a current account to ask about.
  rozvrh.goBottom();
  rozvrh.skip(1);
  ASSERT_TRUE(rozvrh.eof());
  EXPECT_FALSE(journalUse(firm.table("denik"), rozvrh).used);
}

TEST_F(JournalUseOfTheChart, WithoutAnOpenJournalTheFirmsJournalFileIsRead) {
  // With the journal closed, the session overload has to read the file itself. It must leave the
  // journal closed and the selected table unchanged.
  firm.s.data().close("denik");
  firm.s.data().select("stredi");
  ASSERT_TRUE(firm.at("602.00"));
  EXPECT_TRUE(journalUse(firm.s, firm.table("rozvrh")).used);
  EXPECT_FALSE(firm.s.data().isOpen("denik"));
  EXPECT_EQ(firm.s.data().selected(), &firm.table("stredi"));
  // An account without postings gives false, which shows that the file's rows decide and that a
  // closed journal is not simply taken as use.
  ASSERT_TRUE(firm.at("311.20"));
  EXPECT_FALSE(journalUse(firm.s, firm.table("rozvrh")).used);
}

TEST(JournalUseMessage, NamesTheAccount) {
  EXPECT_EQ(accountInUseMessage("311.10  "), "Účet 311.10 je použit v účetním deníku, nelze ho zrušit");
}

}  // namespace
