/*
 * Checks the sort key csx and the diacritics remover Q_WINXASC against Czech texts. The keys are
 * compared as plain strings, so these tests fix what a key must encode: letter order, case,
 * accents, the letter CH and trailing blanks. Mode 0 gives a letters-only key that can be searched
 * for as the start of a mode 1 key. The last test ties both functions together by comparing the
 * key of a letter with the key of its stripped form.
 */
#include "runtime/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

#include "runtime/text.h"

using namespace obr;

namespace {

// Texts in Czech order, each strictly after the one before.
const std::vector<std::string> kCzechOrder = {
    "",        " a",     "-x",     "1. máj", "2",       "a",      "A",      "á",      "Á",      "a b",
    "ab",      "Áda",    "Adam",   "b",      "cena",    "Cena",   "cesta",  "čas",    "Čas",    "čelo",
    "d",       "ďábel",  "dub",    "e",      "é",       "ě",      "Ě",      "f",      "h",      "hora",
    "hůl",     "chata",  "Chata",  "CHATA",  "chýše",   "i",      "Ira",    "k",      "Kral",   "Král",
    "Krát",    "n",      "ň",      "Nova",   "Nováková", "o",      "ó",      "ö",      "r",      "ruka",
    "řeka",    "Řeka",   "s",      "sýr",    "šála",    "t",      "tuk",    "ťuk",    "u",      "ú",
    "ů",       "ü",      "v",      "y",      "ý",       "z",      "zub",    "žába",
};

TEST(Collation, SortsCzechTexts) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    for (std::size_t i = 1; i < kCzechOrder.size(); ++i)
      EXPECT_LT(csx(kCzechOrder[i - 1], mode), csx(kCzechOrder[i], mode))
          << "'" << kCzechOrder[i - 1] << "' before '" << kCzechOrder[i] << "'";
    std::vector<std::string> shuffled = kCzechOrder;
    // The constant seed gives the same shuffle on each run with the same library, so a failure can
    // be repeated.
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    std::sort(shuffled.begin(), shuffled.end(),
              [mode](const std::string& a, const std::string& b) { return csx(a, mode) < csx(b, mode); });
    // The neighbours were just shown to be strictly ascending, so no two keys tie and the unstable
    // std::sort has only one possible result.
    EXPECT_EQ(shuffled, kCzechOrder);
  }
}

TEST(Collation, ChIsOneLetterAfterHInAnyCase) {
  for (const char* ch : {"ch", "Ch", "cH", "CH"}) {
    SCOPED_TRACE(ch);
    const std::string word = std::string(ch) + "a";
    EXPECT_LT(csx("hz", 1), csx(word, 1));
    EXPECT_LT(csx("HŽ", 1), csx(word, 1));
    EXPECT_LT(csx(word, 1), csx("ia", 1));
    // Taken as two letters, "cha" would sort before "cz" because h comes before z.
    EXPECT_LT(csx("cz", 1), csx(word, 1));  // not C followed by H
  }
  // Mode 0 leaves case out of the key, while mode 1 keeps it as a difference.
  EXPECT_EQ(csx("chata", 0), csx("CHATA", 0));
  EXPECT_NE(csx("chata", 1), csx("CHATA", 1));
}

TEST(Collation, LettersOnlyKeyIsTheLeadingPartOfTheFullKey) {
  struct Case {
    const char* search;
    const char* name;
    bool leads;
  };
  const std::vector<Case> cases = {
      {"NOVA", "NOVÁKOVÁ", true},   {"nova", "Nováková", true},   {"NOVÁ", "NOVAK", true},
      {"KŘ", "KŘÍŽ", true},         {"KR", "KŘÍŽ", false},        {"C", "CHALUPA", false},
      {"CH", "CHALUPA", true},      {"NOVÁK", "NOVÁK      ", true}, {"", "cokoli", true},
      {"NOVÁKOVÁ", "NOVÁK", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.search) + " / " + c.name);
    // A search by the beginning of a name relies on this prefix rule. "NOVA" leads "NOVÁKOVÁ"
    // because the accent on A is no letter difference, but "KR" does not lead "KŘÍŽ" and "C" does
    // not lead "CHALUPA", since Ř and CH are letters of their own.
    EXPECT_EQ(csx(c.name, 1).starts_with(csx(c.search, 0)), c.leads);
  }
}

TEST(Collation, TrailingBlanksDoNotCount) {
  EXPECT_EQ(csx("Novák     ", 1), csx("Novák", 1));
  EXPECT_EQ(csx("   ", 1), csx("", 1));
  EXPECT_NE(csx(" Novák", 1), csx("Novák", 1));
  EXPECT_LT(csx("Novák     ", 1), csx("Nováková", 1));
}

TEST(Collation, WinxascTableOfCases) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Příliš žluťoučký kůň úpěl ďábelské ódy", "Prilis zlutoucky kun upel dabelske ody"},
      {"PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY", "PRILIS ZLUTOUCKY KUN UPEL DABELSKE ODY"},
      {"Ärger, Öl, Übel, Größe", "Arger, Ol, Ubel, Grose"},
      {"Łódź Ţară Şiş Ľubľana Ŕ ő ű ę ą ż ć ń", "Lodz Tara Sis Lublana R o u e a z c n"},
      {"€ 100 – „text“ §", "€ 100 – „text“ §"},
      {"Привет ñ", "Привет ñ"},
      {"", ""},
      // Bytes that are not UTF-8 stay, and never take the character after them.
      {"A\xC3" "B", "A\xC3" "B"},
      {"\xC5\xA1\xE2\x82" "B\xC3", "s\xE2\x82" "B\xC3"},
      {"\xED\xA0\x80\xC4\x8D", "\xED\xA0\x80" "c"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Q_WINXASC(in), out) << in;
}

// Every letter of the code page either is a plain letter or loses its
// diacritics; only Č, Ř, Š and Ž are letters of their own in the sorting.
TEST(Collation, WinxascLeavesOnlyAsciiLetters) {
  const std::vector<std::string> ownLetters = {"Č", "č", "Ř", "ř", "Š", "š", "Ž", "ž"};
  int changed = 0;
  for (int b = 0x80; b < 0x100; ++b) {
    const std::string one = text::toUtf8(std::string(1, static_cast<char>(b)));
    const std::string plain = Q_WINXASC(one);
    if (plain == one) continue;
    ++changed;
    SCOPED_TRACE(one);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(plain[0])));
    if (std::find(ownLetters.begin(), ownLetters.end(), one) != ownLetters.end()) {
      EXPECT_GT(csx(one, 0), csx(plain, 0));
    } else if (one == "ß") {
      // ß is stripped to a single s but sorts as two, so its key is compared with that of "ss".
      EXPECT_EQ(csx(one, 0), csx("ss", 0));
    } else {
      EXPECT_EQ(csx(one, 0), csx(plain, 0));
    }
  }
  // Unchanged characters are skipped above, so without this count a function that changed nothing
  // would pass.
  EXPECT_EQ(changed, 81);  // 40 pairs of letters and ß
}

}  // namespace
