/*
 * Runs a table of dotted names through reminderTextField to pin down which are editable reminder
 * texts, then checks the refusal message for another name.
 */
#include "invoices/issuing/reminder_texts.h"

#include <gtest/gtest.h>

using namespace obr::invoices;

TEST(ReminderTexts, OnlyTheNineTextsOfThePrintDefaultsAreEdited) {
  struct Case {
    const char* name;
    std::optional<std::string> field;
  };
  // Blanks and letter case are ignored, while near misses such as upom4a and upom1d yield no
  // field.
  const Case cases[] = {
      {"faparam.upom1a", "upom1a"}, {" FAPARAM.UPOM3C ", "upom3c"}, {"faparam.upom2b", "upom2b"},
      {"faparam.upom4a", std::nullopt}, {"faparam.upom1d", std::nullopt}, {"faparam.upom1", std::nullopt},
      {"faparam.upom1ab", std::nullopt}, {"odfa.predmet", std::nullopt}, {"upom1a", std::nullopt},
      {"odfa.upom1a", std::nullopt}, {"faparam.pmzahl1", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(reminderTextField(c.name), c.field) << c.name;
  // The message quotes the name without its surrounding blanks.
  EXPECT_EQ(reminderTextRefused(" odfa.predmet "),
            "\"odfa.predmet\" není text upomínky (faparam.upom1a až faparam.upom3c), nelze jej upravit.");
}
