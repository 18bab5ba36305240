// The rules of the earlier entry form that do not need its screen.
#include <gtest/gtest.h>

#include "invoices/issued/document_entry.h"

using namespace obr;
using namespace obr::invoices;

// Each choice is first cut to its code by earlierReverseChargeCode and that code is what
// earlierCodeRefused judges, so the table covers both together. Kind 999 passes even with code 11,
// which kind 428 refuses.
TEST(EarlierEntryRules, TheReverseChargeCodesThatMaySaveAndTheVariableSymbol) {
  struct Code {
    const char* kind;
    const char* choice;
    bool refused;
  };
  const Code codes[] = {{"428", "1 -zlato", false},   {"428", "3 -nemovitosti", false}, {"428", "4 -stav/mont", false},
                        {"428", "5 -příl.5", false},  {"428", "13-kovy", false},        {"428", "6-zboží jako záruka", true},
                        {"428", "11-emise", true},    {"428", "14-mobily", true},       {"428", "", true},
                        {"999", "", false},           {"999", "11-emise", false}};
  for (const Code& c : codes)
    EXPECT_EQ(earlierCodeRefused(c.kind, earlierReverseChargeCode(c.choice)), c.refused) << c.kind << " " << c.choice;
  // A leading blank goes before the first two characters are taken, so the code stays two wide: "4
  // ", not " 4".
  EXPECT_EQ(earlierReverseChargeCode(" 4 -stav/mont"), "4 ");
  for (const std::string& listed : earlierReverseChargeCodes()) EXPECT_EQ(earlierReverseChargeCode(listed).size(), 2u);

  const Date today = Date::ymd(2024, 3, 15);
  // Trimmed number 42, two-digit year 24, then the code without its blank: 42241. With 3 as the
  // last argument the code is left out.
  EXPECT_EQ(earlierVariableSymbol("    42", today, "1 ", 1), "42241");
  EXPECT_EQ(earlierVariableSymbol("    42", today, "1 ", 3), "4224");
  EXPECT_EQ(earlierVariableSymbol("123456", Date::ymd(2009, 1, 2), "AB", 1), "12345609AB");
}
