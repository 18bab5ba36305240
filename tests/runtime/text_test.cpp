#include "runtime/text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace obr::text {
namespace {

// Reference conversion through glibc's iconv; nullopt when iconv refuses the
// input. Only the tests use it: the program converts through its own tables.
std::optional<std::string> viaIconv(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "iconv lacks " << from << " -> " << to;
    return std::nullopt;
  }
  std::string out(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  const std::size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - dstLeft);
  return out;
}

std::string byte(int b) { return std::string(1, static_cast<char>(b)); }

// Every byte of Windows-1250 that iconv knows converts to what iconv says and
// back to itself; the five bytes iconv leaves undefined still come back
// unchanged, so no table byte is lost by a read and a write.
TEST(TextCodePage, Windows1250AgreesWithIconvAndRoundTrips) {
  int mappedByIconv = 0;
  for (int b = 0x20; b <= 0xFF; ++b) {
    const std::string raw = byte(b);
    const std::string utf8 = toUtf8(raw);
    if (const auto expected = viaIconv("UTF-8", "CP1250", raw)) {
      ++mappedByIconv;
      EXPECT_EQ(utf8, *expected) << "byte 0x" << std::hex << b;
    }
    EXPECT_EQ(fromUtf8(utf8), raw) << "byte 0x" << std::hex << b;
  }
  EXPECT_EQ(mappedByIconv, 0xE0 - 5);
}

// 0xB0-0xFF of code page 895 are those of code page 437.
TEST(TextCodePage, KamenickyUpperPartAgreesWithCp437) {
  for (int b = 0xB0; b <= 0xFF; ++b) {
    const std::string raw = byte(b);
    const auto expected = viaIconv("UTF-8", "IBM437", raw);
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(toUtf8(raw, CodePage::Kamenicky895), *expected) << "byte 0x" << std::hex << b;
    EXPECT_EQ(fromUtf8(*expected, CodePage::Kamenicky895), raw) << "byte 0x" << std::hex << b;
  }
}

TEST(TextCodePage, KamenickyLettersBothWays) {
  // 0x80-0xAF in order.
  const std::vector<std::string> letters = {
      "Č", "ü", "é", "ď", "ä", "Ď", "Ť", "č", "ě", "Ě", "Ĺ", "Í", "ľ", "ĺ", "Ä", "Á",
      "É", "ž", "Ž", "ô", "ö", "Ó", "ů", "Ú", "ý", "Ö", "Ü", "Š", "Ľ", "Ý", "Ř", "ť",
      "á", "í", "ó", "ú", "ň", "Ň", "Ů", "Ô", "š", "ř", "ŕ", "Ŕ", "¼", "§", "«", "»"};
  ASSERT_EQ(letters.size(), 0x30u);
  for (int i = 0; i < 0x30; ++i) {
    EXPECT_EQ(toUtf8(byte(0x80 + i), CodePage::Kamenicky895), letters[i]) << "byte 0x" << std::hex << 0x80 + i;
    EXPECT_EQ(fromUtf8(letters[i], CodePage::Kamenicky895), byte(0x80 + i)) << letters[i];
  }
}

struct PangramCase {
  CodePage cp;
  std::string lowerBytes;
  std::string upperBytes;
};

class TextPangram : public ::testing::TestWithParam<PangramCase> {};

// The Czech pangram holds every letter with a háček or a čárka.
TEST_P(TextPangram, BothWaysAndUpperCased) {
  const std::string lowerUtf8 = "Příliš žluťoučký kůň úpěl ďábelské ódy";
  const std::string upperUtf8 = "PŘÍLIŠ ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY";
  const PangramCase& c = GetParam();
  EXPECT_EQ(fromUtf8(lowerUtf8, c.cp), c.lowerBytes);
  EXPECT_EQ(toUtf8(c.lowerBytes, c.cp), lowerUtf8);
  EXPECT_EQ(fromUtf8(upperUtf8, c.cp), c.upperBytes);
  EXPECT_EQ(toUtf8(c.upperBytes, c.cp), upperUtf8);
  EXPECT_EQ(upper(lowerUtf8), upperUtf8);
  EXPECT_EQ(lower(upperUtf8), "příliš žluťoučký kůň úpěl ďábelské ódy");
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, TextPangram,
    ::testing::Values(
        PangramCase{CodePage::Windows1250,
                    "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2 \xFAp\xECl \xEF\xE1" "belsk\xE9 \xF3" "dy",
                    "P\xD8\xCDLI\x8A \x8ELU\x8DOU\xC8K\xDD K\xD9\xD2 \xDAP\xCCL \xCF\xC1" "BELSK\xC9 \xD3" "DY"},
        PangramCase{CodePage::Kamenicky895,
                    "P\xA9\xA1li\xA8 \x91lu\x9Fou\x87k\x98 k\x96\xA4 \xA3p\x88l \x83\xA0" "belsk\x82 \xA2" "dy",
                    "P\x9E\x8BLI\x9B \x92LU\x86OU\x80K\x9D K\xA6\xA5 \x97P\x89L \x85\x8F" "BELSK\x90 \x95" "DY"}));

struct FromUtf8Case {
  std::string utf8;
  CodePage cp;
  std::string bytes;
};

// Characters the code page lacks and malformed UTF-8 each become one '?';
// the rest of the text is kept. length() counts a malformed byte as one
// character, so it always equals the size of the converted field.
TEST(TextCodePage, UnmappableAndMalformedBecomeQuestionMarks) {
  const std::vector<FromUtf8Case> cases = {
      {"€ 100", CodePage::Windows1250, "\x80 100"},
      {"€ 100", CodePage::Kamenicky895, "? 100"},
      {"§ 5", CodePage::Kamenicky895, "\xAD 5"},
      {"Łódź", CodePage::Kamenicky895, "?\xA2" "d?"},
      {"a漢b", CodePage::Windows1250, "a?b"},
      {"x😀y", CodePage::Windows1250, "x?y"},
      {"\xC4", CodePage::Windows1250, "?"},                      // lead byte at the end
      {"a\xC4" "b", CodePage::Windows1250, "a?b"},               // lead byte without continuation
      {"\x80z", CodePage::Windows1250, "?z"},                    // stray continuation byte
      {"\xE2\x82" "x", CodePage::Windows1250, "??x"},            // truncated three-byte sequence
      {"\xC0\xAF", CodePage::Windows1250, "??"},                 // overlong '/'
      {"\xED\xA0\x80", CodePage::Windows1250, "???"},            // surrogate
      {"\xF4\x90\x80\x80", CodePage::Windows1250, "????"},       // beyond U+10FFFF
      {"\xFF\xFE" "č", CodePage::Windows1250, "??\xE8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fromUtf8(c.utf8, c.cp), c.bytes) << c.utf8;
    EXPECT_EQ(length(c.utf8), c.bytes.size()) << c.utf8;
  }
}

TEST(TextCase, EveryLetterPair) {
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"abcxyz", "ABCXYZ"}, {"á", "Á"}, {"č", "Č"}, {"ď", "Ď"}, {"é", "É"}, {"ě", "Ě"}, {"í", "Í"},
      {"ň", "Ň"}, {"ó", "Ó"}, {"ř", "Ř"}, {"š", "Š"}, {"ť", "Ť"}, {"ú", "Ú"}, {"ů", "Ů"},
      {"ý", "Ý"}, {"ž", "Ž"}, {"ä", "Ä"}, {"ö", "Ö"}, {"ü", "Ü"}, {"ľ", "Ľ"}, {"ĺ", "Ĺ"},
      {"ŕ", "Ŕ"}, {"ô", "Ô"}, {"ą", "Ą"}, {"ę", "Ę"}, {"ł", "Ł"}, {"ń", "Ń"}, {"ś", "Ś"},
      {"ź", "Ź"}, {"ż", "Ż"}, {"ć", "Ć"}, {"ő", "Ő"}, {"ű", "Ű"}, {"ă", "Ă"}, {"â", "Â"},
      {"î", "Î"}, {"ç", "Ç"}, {"ë", "Ë"}, {"ş", "Ş"}, {"ţ", "Ţ"}, {"đ", "Đ"},
      // No partner: stays the same both ways.
      {"ß", "ß"}, {"µ", "µ"}, {"×÷", "×÷"}, {"1,50 kč-€", "1,50 KČ-€"}, {"α", "α"},
  };
  for (const auto& [lo, up] : pairs) {
    EXPECT_EQ(upper(lo), up) << lo;
    EXPECT_EQ(lower(up), lo) << up;
    EXPECT_TRUE(equalNoCase(lo, up)) << lo;
  }
  // Malformed bytes pass through unchanged.
  EXPECT_EQ(upper("a\xC4" "b"), "A\xC4" "B");
  EXPECT_EQ(lower("\xFFŽ"), "\xFFž");
}

// Case mapping never leaves the code page: a field read from a table,
// upper-cased and written back loses no letter.
TEST(TextCase, StaysInsideTheCodePages) {
  for (const CodePage cp : {CodePage::Windows1250, CodePage::Kamenicky895}) {
    for (int b = 0x20; b <= 0xFF; ++b) {
      if (b == '?') continue;  // would pass even if lost
      const std::string utf8 = toUtf8(byte(b), cp);
      for (const std::string& mapped : {upper(utf8), lower(utf8)}) {
        EXPECT_NE(fromUtf8(mapped, cp), "?") << utf8 << " code page " << static_cast<int>(cp);
      }
    }
  }
}

TEST(TextWidth, CountsCharactersNotBytes) {
  struct Case {
    std::string text;
    std::size_t n;
    std::size_t length;
    std::string left;
    std::string padded;
  };
  const std::vector<Case> cases = {
      {"Účet", 6, 4, "Účet", "Účet  "},
      {"Účet", 2, 4, "Úč", "Úč"},
      {"Účet", 4, 4, "Účet", "Účet"},
      {"ž€漢😀x", 4, 5, "ž€漢😀", "ž€漢😀"},
      {"", 3, 0, "", "   "},
      {"abc", 0, 3, "", ""},
      {"a\xC4" "bc", 3, 4, "a\xC4" "b", "a\xC4" "b"},  // a malformed byte is one character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(length(c.text), c.length) << c.text;
    EXPECT_EQ(left(c.text, c.n), c.left) << c.text << " / " << c.n;
    EXPECT_EQ(padRight(c.text, c.n), c.padded) << c.text << " / " << c.n;
  }
}

TEST(TextMid, CharactersFromAPlace) {
  struct Case {
    std::string text;
    std::size_t from, n;
    std::string mid;
  } cases[] = {{"CZ8001011234", 2, 11, "8001011234"}, {"Účetní", 1, 3, "čet"}, {"ž€漢😀x", 3, 5, "😀x"},
               {"abc", 5, 2, ""}, {"abc", 0, 0, ""}};
  for (const Case& c : cases) EXPECT_EQ(mid(c.text, c.from, c.n), c.mid) << c.text << " / " << c.from;
}

TEST(TextTrim, BlanksOnly) {
  struct Case {
    std::string text, right, leftTrimmed, both;
  };
  const std::vector<Case> cases = {
      {"  ab c  ", "  ab c", "ab c  ", "ab c"},
      {"    ", "", "", ""},
      {"", "", "", ""},
      {"\tx\n", "\tx\n", "\tx\n", "\tx\n"},
      {" Žák ", " Žák", "Žák ", "Žák"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trimRight(c.text), c.right) << '"' << c.text << '"';
    EXPECT_EQ(trimLeft(c.text), c.leftTrimmed) << '"' << c.text << '"';
    EXPECT_EQ(trim(c.text), c.both) << '"' << c.text << '"';
  }
}

TEST(TextCompare, LeadingMatch) {
  struct Case {
    std::string a, b;
    bool match;
  };
  const std::vector<Case> cases = {
      {"12", "1", true},   {"1", "12", false}, {"12 ", "12 ", true}, {"12", "12 ", false},
      {"12", "", true},    {"", "", true},     {"311", "31", true},  {"Účet", "Úč", true},
      {"účet", "Úč", false},  // byte-wise: case counts
      {"321", "31", false},
  };
  for (const auto& c : cases) EXPECT_EQ(matchesLeading(c.a, c.b), c.match) << '"' << c.a << "\" / \"" << c.b << '"';
}

TEST(TextCompare, EqualTrimmedAndNoCase) {
  struct Case {
    std::string a, b;
    bool trimmed, noCase;
  };
  const std::vector<Case> cases = {
      {"abc  ", "abc", true, true},
      {"", "   ", true, true},
      {" abc", "abc", false, false},  // leading blanks count
      {"ab", "abc", false, false},
      {"ŽLUŤOUČKÝ ", "žluťoučký", false, true},
      {"Kůň", "KUN", false, false},
      {"Kůň", "kůn", false, false},
      {"a\xC4", "A\xC4  ", false, true},
      {"a\xC4", "a\xC5", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(equalTrimmed(c.a, c.b), c.trimmed) << '"' << c.a << "\" / \"" << c.b << '"';
    EXPECT_EQ(equalNoCase(c.a, c.b), c.noCase) << '"' << c.a << "\" / \"" << c.b << '"';
    EXPECT_EQ(equalNoCase(c.b, c.a), c.noCase) << '"' << c.b << "\" / \"" << c.a << '"';
  }
}

}  // namespace
}  // namespace obr::text
