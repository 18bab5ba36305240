// Account lists and line formulas as the statement lines write them.

#include <gtest/gtest.h>

#include "statements/account_lists.h"
#include "statements/line_formula.h"

using namespace obr::statements;

namespace {

TEST(AccountLists, EntriesEndAtEachSemicolonAndStandForTheAccountsTheyBegin) {
  struct Case {
    const char* list;
    const char* account;
    bool covered;
  };
  const Case cases[] = {
      {"011;015;016;019;", "015.00", true},
      {"011;015;016;019;", "012.00", false},
      {"501;502", "501.10", true},
      {"501;502", "502.00", false},      // text after the last ";" is no entry
      {"501; 502;", "502.00", false},    // nor does an entry with a blank before it match
      {"  501;  ", "501.00", true},      // the list itself is trimmed
      {"089;092.90;", "092.90.1", true},  // an analytic entry and what begins with it
      {"089;092.90;", "092.10", false},
      {"50;", "504.00", true},
      {";", "604.00", true},  // an empty entry stands for every account
      {"", "501.00", false},
  };
  for (const Case& c : cases) EXPECT_EQ(listCovers(c.list, c.account), c.covered) << c.list << " / " << c.account;
  EXPECT_EQ(listEntries(" 501;;502;x"), (std::vector<std::string>{"501", "", "502"}));
}

TEST(LineFormulas, ReferencesJoinedBySignsAndNothingElse) {
  using T = FormulaTerm;
  EXPECT_EQ(parseFormula("e[1]-e[80]-e[84]-e[92]-e[95]+e[100]-e[101]-e[141] "),
            (std::vector<T>{{1, 1}, {-1, 80}, {-1, 84}, {-1, 92}, {-1, 95}, {1, 100}, {-1, 101}, {-1, 141}}));
  EXPECT_EQ(parseFormula(" -e[2] + e[3]"), (std::vector<T>{{-1, 2}, {1, 3}}));
  for (const char* bad : {"", "   ", "e[1]e[2]", "e[1]+", "e[0]", "e[]", "e[1", "1+e[2]", "e[1]*e[2]", "e(1)", "e[-1]"})
    EXPECT_FALSE(parseFormula(bad)) << bad;
}

}  // namespace
