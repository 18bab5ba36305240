// The chart's rules: what a kind stores, which kinds a save accepts, what a
// typed account becomes, the statement mark of the list, and the right each
// change needs.

#include "codelists/chart_rules.h"

#include <gtest/gtest.h>

#include "chart_firm.h"

using namespace obr;
using namespace obr::codelists;

namespace {

TEST(ChartKinds, EachEntryCodeStoresItsKindStatementAndSide) {
  struct Case {
    const char* chosen;
    const char* druh;
    const char* vyslrozv;
    const char* stranazu;
  };
  // The digits are entry codes and not stored kinds: "2" stores kind N and "1" stores kind V, both
  // with statement V where the letters N and V give D. The stored kind alone therefore does not
  // tell which statement was chosen.
  const Case cases[] = {
      {"N", "N", "D", "M"}, {"V", "V", "D", "D"}, {"A", "A", "R", "M"},
      {"P", "P", "R", "D"}, {"2", "N", "V", "M"}, {"1", "V", "V", "D"},
  };
  for (const Case& c : cases) {
    const KindEntry e = kindEntry(c.chosen);
    EXPECT_EQ(e.druh, c.druh) << c.chosen;
    // Comparing with a filled optional also fails when the entry leaves the field unset, which is
    // how kindEntry tells applyKind to keep the row's value.
    EXPECT_EQ(e.vyslrozv, std::optional<std::string>(c.vyslrozv)) << c.chosen;
    EXPECT_EQ(e.stranazu, std::optional<std::string>(c.stranazu)) << c.chosen;
  }
}

TEST(ChartKinds, OtherValuesAreStoredAsTheyAreAndLeaveStatementAndSide) {
  test::ChartFirm firm;
  firm.add("rozvrh", {{{"ucet", "311.10"}, {"druh", "A"}, {"vyslrozv", "R"}, {"stranazu", "M"}}});
  db::Table& t = firm.table("rozvrh");
  // The lower-case "n" shows that the codes are case-sensitive: it is stored as typed and does not
  // bring the D and M of "N".
  for (const char* other : {"X", "", "n"}) {
    applyKind(t, other);
    EXPECT_EQ(text::trim(t.text("druh")), text::trim(other)) << other;
    EXPECT_EQ(t.text("vyslrozv"), "R") << other;
    EXPECT_EQ(t.text("stranazu"), "M") << other;
  }
  // The same row then takes a known code. Its statement goes from R to V, while the side was M
  // already and stays so.
  applyKind(t, "2");
  EXPECT_EQ(t.text("druh"), "N");
  EXPECT_EQ(t.text("vyslrozv"), "V");
  EXPECT_EQ(t.text("stranazu"), "M");
}

TEST(ChartKinds, WhichKindsASaveAccepts) {
  struct Case {
    const char* druh;
    const char* ucet;
    bool page;     // the chart page: a blank kind allowed in class 7
    bool browser;  // the chart browser: never a blank kind
  };
  // A blank kind passes on the page only for accounts in class 7, and the leading blank of "
  // 701.00" does not hide the class. An empty account has no class and is refused. An unknown kind
  // such as X is refused even on 701.000.
  const Case cases[] = {
      {"N", "501.000", true, true},  {"V", "602.000", true, true}, {"A", "311.10", true, true},
      {"P", "321.00", true, true},   {"1", "602.100", true, true}, {"2", "501.100", true, true},
      {" ", "701.000", true, false}, {"", "710.", true, false},    {" ", " 701.00", true, false},
      {" ", "501.000", false, false}, {"", "", false, false},      {"X", "701.000", false, false},
      {"n", "501.000", false, false},
  };
  for (const Case& c : cases) {
    // The last argument selects the rule: true for the page, false for the browser.
    EXPECT_EQ(kindAccepted(c.druh, c.ucet, true), c.page) << '"' << c.druh << "\" " << c.ucet;
    EXPECT_EQ(kindAccepted(c.druh, c.ucet, false), c.browser) << '"' << c.druh << "\" " << c.ucet;
  }
  EXPECT_EQ(kWrongKind, "Špatně vyplněn druh účtu, musí být N/V/A/P/1/2");
}

TEST(ChartKinds, OnlyTheTaxRelevantStatementIsMarked) {
  EXPECT_EQ(taxMark("D"), "ANO");
  EXPECT_EQ(taxMark("V"), "");
  EXPECT_EQ(taxMark("R"), "");
  EXPECT_EQ(taxMark(" "), "");
}

TEST(ChartAccounts, WhatATypedAccountStores) {
  // A lone point counts as no account, but the point of "311." is kept because that is an account
  // of its own. The eleven characters of "604.1234567" are cut to ten.
  const std::pair<const char*, const char*> cases[] = {
      {"311.10", "311.10"},      {"311.10    ", "311.10"}, {"311.", "311."},       {".", ""},
      {"   .      ", ""},        {"", ""},                 {"604.1234567", "604.123456"},
      {"701.000", "701.000"},
  };
  for (const auto& [typed, stored] : cases) EXPECT_EQ(chartAccountFromEntry(typed), stored) << '"' << typed << '"';
  // Both masks must be as wide as a chart account and have the point at index 3, after the three
  // leading digits of an account like 311.10.
  EXPECT_EQ(entryMask(AccountMask::Page).size(), kChartAccountWidth);
  EXPECT_EQ(entryMask(AccountMask::Browser).size(), kChartAccountWidth);
  EXPECT_EQ(entryMask(AccountMask::Page)[3], '.');
  EXPECT_EQ(entryMask(AccountMask::Browser)[3], '.');
}

TEST(ChartAccounts, TheDeleteQuestionNamesTheAccount) {
  // The padding of the account field is trimmed, so only the question's own blank stands before
  // the question mark.
  EXPECT_EQ(deleteQuestion("311.10    "), "Opravdu zrušit účet:311.10 ?");
}

TEST(ChartRights, AddingNeedsTheEntryRightEverythingElseTheFullRight) {
  struct Case {
    ChartChange change;
    bool with[4];  // right 0..3
  };
  const Case cases[] = {
      {ChartChange::Add, {false, false, true, true}},
      {ChartChange::Correct, {false, false, false, true}},
      {ChartChange::Balances, {false, false, false, true}},
      {ChartChange::Delete, {false, false, false, true}},
  };
  // The right is the index into the expected row, so adding is allowed from 2 up and the other
  // changes at 3 alone. The change is cast because a scoped enum cannot be streamed.
  for (const Case& c : cases)
    for (int right = 0; right <= 3; ++right)
      EXPECT_EQ(allowed(c.change, right), c.with[right]) << static_cast<int>(c.change) << " right " << right;
}

}  // namespace
