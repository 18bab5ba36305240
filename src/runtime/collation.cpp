/*
 * Turns text into byte strings that sort by Czech rules when compared byte by byte, and separately
 * strips diacritics from letters. csx converts its input to Windows-1250 and looks each byte up in
 * a weight table, built on first use from the letter list and the alphabet string and constant
 * afterwards. Base letters decide first, then accents, then case. Q_WINXASC shares only the letter
 * list and works on the UTF-8 text directly.
 */
#include "runtime/collation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "runtime/text.h"

namespace obr {

namespace {

// Accents in the order Czech sorts them after the plain letter.
enum Accent : std::uint8_t {
  // The value is added to 0x02 to give the accent weight, so moving an entry changes the sort
  // order; kPlain must stay 0 to weigh the same as a byte without an accent.
  kPlain,
  kAcute,
  kCaron,
  kRing,
  kDiaeresis,
  kCircumflex,
  kBreve,
  kDoubleAcute,
  kOgonek,
  kCedilla,
  kDotAbove,
  kStroke,
  kSharp,  // ß, sorted as "ss"
};

struct Letter {
  char32_t cp;
  char plain;  // the plain letter, upper case
  Accent accent;
  bool upper;
};

// The letters with diacritics of Windows-1250.
constexpr Letter kLetters[] = {
    {0x00C1, 'A', kAcute, true},      {0x00E1, 'A', kAcute, false},      {0x00C2, 'A', kCircumflex, true},
    {0x00E2, 'A', kCircumflex, false}, {0x0102, 'A', kBreve, true},      {0x0103, 'A', kBreve, false},
    {0x00C4, 'A', kDiaeresis, true},  {0x00E4, 'A', kDiaeresis, false},  {0x0104, 'A', kOgonek, true},
    {0x0105, 'A', kOgonek, false},    {0x0106, 'C', kAcute, true},       {0x0107, 'C', kAcute, false},
    {0x00C7, 'C', kCedilla, true},    {0x00E7, 'C', kCedilla, false},    {0x010C, 'C', kCaron, true},
    {0x010D, 'C', kCaron, false},     {0x010E, 'D', kCaron, true},       {0x010F, 'D', kCaron, false},
    {0x0110, 'D', kStroke, true},     {0x0111, 'D', kStroke, false},     {0x00C9, 'E', kAcute, true},
    {0x00E9, 'E', kAcute, false},     {0x011A, 'E', kCaron, true},       {0x011B, 'E', kCaron, false},
    {0x00CB, 'E', kDiaeresis, true},  {0x00EB, 'E', kDiaeresis, false},  {0x0118, 'E', kOgonek, true},
    {0x0119, 'E', kOgonek, false},    {0x00CD, 'I', kAcute, true},       {0x00ED, 'I', kAcute, false},
    {0x00CE, 'I', kCircumflex, true}, {0x00EE, 'I', kCircumflex, false}, {0x0139, 'L', kAcute, true},
    {0x013A, 'L', kAcute, false},     {0x013D, 'L', kCaron, true},       {0x013E, 'L', kCaron, false},
    {0x0141, 'L', kStroke, true},     {0x0142, 'L', kStroke, false},     {0x0143, 'N', kAcute, true},
    {0x0144, 'N', kAcute, false},     {0x0147, 'N', kCaron, true},       {0x0148, 'N', kCaron, false},
    {0x00D3, 'O', kAcute, true},      {0x00F3, 'O', kAcute, false},      {0x00D4, 'O', kCircumflex, true},
    {0x00F4, 'O', kCircumflex, false}, {0x00D6, 'O', kDiaeresis, true},  {0x00F6, 'O', kDiaeresis, false},
    {0x0150, 'O', kDoubleAcute, true}, {0x0151, 'O', kDoubleAcute, false}, {0x0154, 'R', kAcute, true},
    {0x0155, 'R', kAcute, false},     {0x0158, 'R', kCaron, true},       {0x0159, 'R', kCaron, false},
    {0x015A, 'S', kAcute, true},      {0x015B, 'S', kAcute, false},      {0x0160, 'S', kCaron, true},
    {0x0161, 'S', kCaron, false},     {0x015E, 'S', kCedilla, true},     {0x015F, 'S', kCedilla, false},
    {0x00DF, 'S', kSharp, false},     {0x0164, 'T', kCaron, true},       {0x0165, 'T', kCaron, false},
    {0x0162, 'T', kCedilla, true},    {0x0163, 'T', kCedilla, false},    {0x00DA, 'U', kAcute, true},
    {0x00FA, 'U', kAcute, false},     {0x016E, 'U', kRing, true},        {0x016F, 'U', kRing, false},
    {0x00DC, 'U', kDiaeresis, true},  {0x00FC, 'U', kDiaeresis, false},  {0x0170, 'U', kDoubleAcute, true},
    {0x0171, 'U', kDoubleAcute, false}, {0x00DD, 'Y', kAcute, true},     {0x00FD, 'Y', kAcute, false},
    {0x0179, 'Z', kAcute, true},      {0x017A, 'Z', kAcute, false},      {0x017B, 'Z', kDotAbove, true},
    {0x017C, 'Z', kDotAbove, false},  {0x017D, 'Z', kCaron, true},       {0x017E, 'Z', kCaron, false},
};

// Plain ASCII letters are not in the list and give nullptr just as symbols do, so callers handle
// ASCII before asking.
const Letter* findLetter(char32_t cp) {
  for (const Letter& l : kLetters)
    if (l.cp == cp) return &l;
  return nullptr;
}

// The one code point of a short UTF-8 text.
char32_t decodeOne(std::string_view u, std::size_t& i) {
  // i must stand on the lead byte and moves on by the length that byte announces. For Č, bytes C4
  // 8C: (0x04 << 6) | 0x0C = 0x10C.
  const auto b = static_cast<unsigned char>(u[i]);
  auto cont = [&](std::size_t k) -> char32_t {
    return i + k < u.size() ? static_cast<char32_t>(static_cast<unsigned char>(u[i + k]) & 0x3F) : 0;
  };
  if (b < 0x80) {
    i += 1;
    return b;
  }
  if ((b & 0xE0) == 0xC0) {
    char32_t cp = (static_cast<char32_t>(b & 0x1F) << 6) | cont(1);
    i += 2;
    return cp;
  }
  if ((b & 0xF0) == 0xE0) {
    char32_t cp = (static_cast<char32_t>(b & 0x0F) << 12) | (cont(1) << 6) | cont(2);
    i += 3;
    return cp;
  }
  char32_t cp = (static_cast<char32_t>(b & 0x07) << 18) | (cont(1) << 12) | (cont(2) << 6) | cont(3);
  i += 4;
  return cp;
}

// Primary letters of Czech, in order; indexes into the letter weights.
constexpr std::string_view kAlphabet = "ABC*DEFGH#IJKLMNOPQR+S$TUVWXYZ%";  // * Č, # CH, + Ř, $ Š, % Ž

// Only Č, Ř, Š and Ž get a place of their own; a caron on D, E, L, N or T leaves the index of the
// plain letter. C gives 2, Č 3, D and Ď both 4. plain must be upper case, as the string holds the
// letters.
int alphabetIndex(char plain, Accent accent) {
  char c = plain;
  if (accent == kCaron) {
    switch (plain) {
      case 'C': c = '*'; break;
      case 'R': c = '+'; break;
      case 'S': c = '$'; break;
      case 'Z': c = '%'; break;
      default: break;
    }
  }
  return static_cast<int>(kAlphabet.find(c));
}

// Lower than any weight, so when one text begins another, the shorter meets the separator first
// and sorts ahead.
constexpr std::uint8_t kLevelSeparator = 0x01;
constexpr std::uint8_t kBlankWeight = 0x02;

// What one Windows-1250 byte contributes to a key.
struct ByteClass {
  std::uint8_t primary = 0;
  std::uint8_t secondary = 0;
  std::uint8_t tertiary = 0;
  bool isC = false;  // C or c: may begin CH
  bool isH = false;
  bool upper = false;
  bool sharp = false;  // ß: two S elements
};

struct Tables {
  std::array<ByteClass, 256> bytes{};
  std::uint8_t chPrimary = 0;
};

Tables buildTables() {
  Tables t;
  // Character of each byte, and whether it is a letter.
  struct Info {
    bool letter = false;
    char plain = 0;
    Accent accent = kPlain;
    bool upper = false;
  };
  std::array<Info, 256> info{};
  for (int b = 0; b < 256; ++b) {
    Info& in = info[static_cast<std::size_t>(b)];
    if (b >= 'A' && b <= 'Z') {
      in = {true, static_cast<char>(b), kPlain, true};
    } else if (b >= 'a' && b <= 'z') {
      in = {true, static_cast<char>(b - 'a' + 'A'), kPlain, false};
    } else if (b >= 0x80) {
      const std::string u = text::toUtf8(std::string(1, static_cast<char>(b)));
      std::size_t i = 0;
      if (const Letter* l = findLetter(decodeOne(u, i))) in = {true, l->plain, l->accent, l->upper};
    }
  }
  auto isBlank = [](int b) { return b <= 0x20 || b == 0x7F || b == 0xA0; };
  auto isDigit = [](int b) { return b >= '0' && b <= '9'; };

  // Weights are handed out upwards: blanks, symbols in byte order, digits, then the 31 places of
  // the alphabet. The 35 blank bytes share one weight, and the highest letter still fits a byte.
  std::uint8_t next = kBlankWeight + 1;
  for (int b = 0; b < 256; ++b) {
    ByteClass& c = t.bytes[static_cast<std::size_t>(b)];
    // Non-letters keep these two weights. Blanks and control characters therefore agree on all
    // three levels: a tab inside a text gives the same key as a space.
    c.secondary = 0x02;
    c.tertiary = 0x02;
    if (isBlank(b)) {
      c.primary = kBlankWeight;
    } else if (!isDigit(b) && !info[static_cast<std::size_t>(b)].letter) {
      c.primary = next++;
    }
  }
  for (int b = '0'; b <= '9'; ++b) t.bytes[static_cast<std::size_t>(b)].primary = next++;
  const std::uint8_t firstLetter = next;
  t.chPrimary = static_cast<std::uint8_t>(firstLetter + kAlphabet.find('#'));
  for (int b = 0; b < 256; ++b) {
    const Info& in = info[static_cast<std::size_t>(b)];
    if (!in.letter) continue;
    ByteClass& c = t.bytes[static_cast<std::size_t>(b)];
    const int idx = alphabetIndex(in.plain, in.accent);
    // True when the alphabet place already expresses the caron, which must not count again as an
    // accent: Š has index 22 and accent weight 0x02, Ď has index 4 and 0x04.
    const bool ownLetter = in.accent == kCaron && kAlphabet[static_cast<std::size_t>(idx)] != in.plain;
    c.primary = static_cast<std::uint8_t>(firstLetter + idx);
    c.secondary = static_cast<std::uint8_t>(0x02 + (ownLetter ? kPlain : in.accent));
    c.tertiary = in.upper ? 0x03 : 0x02;
    c.upper = in.upper;
    c.isC = in.plain == 'C' && in.accent == kPlain;
    c.isH = in.plain == 'H';
    c.sharp = in.accent == kSharp;
  }
  return t;
}

const Tables& tables() {
  static const Tables t = buildTables();
  return t;
}

}  // namespace

// Mode 0 returns the letter weights alone, so "rada" and "Ráda" get equal keys while C and Č still
// differ; any other mode adds the accent and case levels. An empty text gives an empty key in mode
// 0 and two separators otherwise.
std::string csx(std::string_view utf8, int mode) {
  const Tables& t = tables();
  const std::string bytes = text::fromUtf8(text::trimRight(utf8));
  std::string primary, secondary, tertiary;
  primary.reserve(bytes.size() + 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const ByteClass& c = t.bytes[static_cast<unsigned char>(bytes[i])];
    // CH is tried before single letters and forms one element, which places "chata" after "had"
    // and before "i". Č cannot begin it, since isC requires a letter without an accent.
    if (c.isC && i + 1 < bytes.size() && t.bytes[static_cast<unsigned char>(bytes[i + 1])].isH) {
      const bool secondUpper = t.bytes[static_cast<unsigned char>(bytes[i + 1])].upper;
      primary.push_back(static_cast<char>(t.chPrimary));
      secondary.push_back(0x02);
      // Both cases go into one weight: ch 2, cH 3, Ch 4, CH 5.
      tertiary.push_back(static_cast<char>(0x02 + (c.upper ? 2 : 0) + (secondUpper ? 1 : 0)));
      ++i;
      continue;
    }
    // ß equals "ss" in mode 0; in a full key its accent weight 0x0E puts it after "ss".
    const int elements = c.sharp ? 2 : 1;
    for (int e = 0; e < elements; ++e) {
      primary.push_back(static_cast<char>(c.primary));
      secondary.push_back(static_cast<char>(c.secondary));
      tertiary.push_back(static_cast<char>(c.tertiary));
    }
  }
  if (mode == 0) return primary;
  // Each level is complete before the next begins, so an accent anywhere outranks case anywhere:
  // "Rada" sorts before "ráda", 0x02 against 0x03 at the second letter, although its R is upper
  // case.
  std::string key;
  key.reserve(primary.size() * 3 + 2);
  key += primary;
  key.push_back(static_cast<char>(kLevelSeparator));
  key += secondary;
  key.push_back(static_cast<char>(kLevelSeparator));
  key += tertiary;
  return key;
}

std::string Q_WINXASC(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    // A byte that begins no well-formed sequence stays as it is, and so does
    // what follows it.
    const text::CharAt c = text::charAt(utf8, i);
    // ß becomes a single s here, not the two elements csx gives it. A character outside the list,
    // such as €, is copied with all its bytes.
    if (const Letter* l = c.cp ? findLetter(*c.cp) : nullptr) {
      out.push_back(l->upper ? l->plain : static_cast<char>(l->plain - 'A' + 'a'));
    } else {
      out.append(utf8.substr(i, c.size));
    }
    i += c.size;
  }
  return out;
}

}  // namespace obr
