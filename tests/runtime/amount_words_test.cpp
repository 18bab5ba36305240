/*
 * Checks u2cslov by tables of decimal texts and expected results: Czech words, a slash and two
 * haler digits for amounts within range, two blanks beyond it.
 */
#include "runtime/amount_words.h"

#include <gtest/gtest.h>

#include <vector>

using namespace obr;

namespace {

struct WordsCase {
  const char* amount;
  const char* words;
};

TEST(AmountWords, CrownsInWordsAndTheHalerDigits) {
  // Zero crowns give no word, only the digits. "tisice" stands for 2000 and 4000, while 22000,
  // 102000 and 304015 take "tisic".
  const std::vector<WordsCase> cases = {
      {"0", "/00"},
      {"0.5", "/50"},
      {"1", "jedna/00"},
      {"10", "deset/00"},
      {"11", "jedenáct/00"},
      {"19", "devatenáct/00"},
      {"21", "dvacetjedna/00"},
      {"110", "stodeset/00"},
      {"200", "dvasta/00"},
      {"300", "třista/00"},
      {"500", "pětset/00"},
      {"1000", "jedentisic/00"},
      {"1001", "jedentisicjedna/00"},
      {"1234.56", "jedentisicdvastatřicetčtyři/56"},
      {"2000", "dvatisice/00"},
      {"4000", "čtyřitisice/00"},
      {"5000", "pěttisic/00"},
      {"12000", "dvanácttisic/00"},
      {"21000", "dvacetjedentisic/00"},
      {"22000", "dvacetdvatisic/00"},
      {"102000", "stodvatisic/00"},
      {"304015.07", "třistačtyřitisicpatnáct/07"},
      {"999999.99", "devětsetdevadesátdevěttisicdevětsetdevadesátdevět/99"},
      {"12.345", "dvanáct/35"},  // rounded half away from zero first
      {"-5", "pět/00"},          // the sign is not written
      {"-1234.56", "jedentisicdvastatřicetčtyři/56"},
  };
  for (const WordsCase& c : cases) {
    SCOPED_TRACE(c.amount);
    EXPECT_EQ(u2cslov(Decimal::parse(c.amount).value()), c.words);
  }
}

TEST(AmountWords, AmountsFromAMillionUpAreTwoBlanks) {
  // The limit applies before rounding: 999999.991 would round to 999999.99, which still has words,
  // yet blanks are expected.
  for (const char* amount : {"1000000", "999999.991", "999999.995", "2500000", "-1000000", "-999999.995"}) {
    SCOPED_TRACE(amount);
    EXPECT_EQ(u2cslov(Decimal::parse(amount).value()), "  ");
  }
}

}  // namespace
