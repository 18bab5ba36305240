#include "runtime/cipher.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/text.h"

using namespace obr;

namespace {

const std::string kKey = "instalace-4711";

std::string everyPrintableCharacter() {
  std::string bytes;
  for (int b = 0x21; b < 0x100; ++b)
    if (b != 0x7F && b != 0x81 && b != 0x83 && b != 0x88 && b != 0x90 && b != 0x98)
      bytes.push_back(static_cast<char>(b));
  return text::toUtf8(bytes);
}

const std::vector<std::string> kTexts = {
    "",
    "A",
    " ",
    "novak",
    "Příliš žluťoučký kůň úpěl ďábelské ódy",
    "ŘEDITEL           ",  // as a C(18) field holds it
    "   odsazeno",
    "3333322221",           // a rights string
    "a  b   c    ",
    everyPrintableCharacter(),
};

TEST(Cipher, RoundTripKeepsLengthAndStaysPrintable) {
  for (const std::string& t : kTexts) {
    SCOPED_TRACE(t);
    const std::string enc = Q_ENCRYPT(t, kKey);
    EXPECT_EQ(Q_DECRYPT(enc, kKey), t);
    EXPECT_EQ(text::length(enc), text::length(t));
    for (unsigned char b : text::fromUtf8(enc)) EXPECT_GE(b, 0x20);
    if (text::trimRight(t).size() > 3) {
      EXPECT_NE(enc, t);
    }
  }
}

TEST(Cipher, PaddingAndTrimmingCommuteWithTheTransform) {
  for (const std::string& t : kTexts) {
    const std::string core(text::trimRight(t));
    SCOPED_TRACE(t);
    const std::string enc = Q_ENCRYPT(t, kKey);
    // trailing blanks stay, the character before them is never a blank
    EXPECT_EQ(std::string(text::trimRight(enc)), Q_ENCRYPT(core, kKey));
    EXPECT_EQ(text::length(text::trimRight(enc)), text::length(core));
    // a result stored in a wider field, or read back trimmed, still decrypts
    EXPECT_EQ(Q_DECRYPT(enc + "    ", kKey), t + "    ");
    EXPECT_EQ(Q_DECRYPT(std::string(text::trimRight(enc)), kKey), core);
  }
}

TEST(Cipher, DeterministicAndKeyed) {
  const std::string t = "Příliš žluťoučký kůň úpěl ďábelské ódy";
  EXPECT_EQ(Q_ENCRYPT(t, kKey), Q_ENCRYPT(t, kKey));
  const std::vector<std::string> keys = {kKey, "instalace-4712", "x", "jiný klíč", kKey + kKey};
  std::vector<std::string> results;
  for (const std::string& k : keys) {
    results.push_back(Q_ENCRYPT(t, k));
    EXPECT_EQ(Q_DECRYPT(results.back(), k), t);
  }
  for (std::size_t i = 0; i < results.size(); ++i)
    for (std::size_t j = i + 1; j < results.size(); ++j)
      EXPECT_NE(results[i], results[j]) << keys[i] << " / " << keys[j];
  EXPECT_NE(Q_DECRYPT(results[0], keys[1]), t);
}

// A change of one character shows in (almost) every character after it, so
// texts with a common beginning do not show which characters they share
// after the change.
TEST(Cipher, ChangeEarlyChangesTheRest) {
  const std::string a = "Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  const std::string b = "Baaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
  const std::string ea = text::fromUtf8(Q_ENCRYPT(a, kKey)), eb = text::fromUtf8(Q_ENCRYPT(b, kKey));
  ASSERT_EQ(ea.size(), eb.size());
  int same = 0;
  for (std::size_t i = 0; i < ea.size(); ++i) same += ea[i] == eb[i];
  EXPECT_LE(same, 3);
  // and a repeated character does not give a repeated pattern
  int repeats = 0;
  for (std::size_t i = 1; i < ea.size(); ++i) repeats += ea[i] == ea[i - 1];
  EXPECT_LE(repeats, 3);
}

TEST(Cipher, NeedsAKey) {
  EXPECT_THROW(Q_ENCRYPT("text", ""), std::invalid_argument);
  EXPECT_THROW(Q_DECRYPT("text", ""), std::invalid_argument);
}

}  // namespace
