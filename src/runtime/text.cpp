#include "runtime/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace obr::text {
namespace {

// ---------------------------------------------------------------------------
// Code page tables.
//
// The table engine converts every text field it reads, so conversion must not
// go through iconv per field. Both code pages are fixed, single-byte and small:
// the upper halves are written out here once (the tests check the Windows-1250
// half and the CP437-shared part of code page 895 against glibc's iconv), and
// every derived table is built at compile time, so there is no initialisation
// order or thread-safety question at run time. Bytes 0x00-0x7F are ASCII in
// both code pages.

using HighHalf = std::array<char32_t, 128>;

// Windows-1250, bytes 0x80-0xFF. The five bytes the code page leaves undefined
// (0x81, 0x83, 0x88, 0x90, 0x98) are taken as the C1 control of the same
// number, so a stray byte in a table survives a read and a write unchanged.
constexpr HighHalf kWindows1250 = {
    // 0x80
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    // 0x90
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    // 0xA0
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    // 0xB0
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    // 0xC0
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    // 0xD0
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    // 0xE0
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    // 0xF0
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Code page 895 "Kamenický" of the MS-DOS edition's tables. 0x80-0xAF hold
// the Czech and Slovak letters; from 0xB0 on it is code page 437 (frames of
// the MS-DOS screens, Greek letters and mathematical signs).
constexpr HighHalf kKamenicky = {
    // 0x80  Č ü é ď ä Ď Ť č ě Ě Ĺ Í ľ ĺ Ä Á
    0x010C, 0x00FC, 0x00E9, 0x010F, 0x00E4, 0x010E, 0x0164, 0x010D,
    0x011B, 0x011A, 0x0139, 0x00CD, 0x013E, 0x013A, 0x00C4, 0x00C1,
    // 0x90  É ž Ž ô ö Ó ů Ú ý Ö Ü Š Ľ Ý Ř ť
    0x00C9, 0x017E, 0x017D, 0x00F4, 0x00F6, 0x00D3, 0x016F, 0x00DA,
    0x00FD, 0x00D6, 0x00DC, 0x0160, 0x013D, 0x00DD, 0x0158, 0x0165,
    // 0xA0  á í ó ú ň Ň Ů Ô š ř ŕ Ŕ ¼ § « »
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0148, 0x0147, 0x016E, 0x00D4,
    0x0161, 0x0159, 0x0155, 0x0154, 0x00BC, 0x00A7, 0x00AB, 0x00BB,
    // 0xB0  ░ ▒ ▓ │ ┤ ╡ ╢ ╖ ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // 0xC0  └ ┴ ┬ ├ ─ ┼ ╞ ╟ ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // 0xD0  ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫ ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0  α ß Γ π Σ σ µ τ Φ Θ Ω δ ∞ φ ε ∩
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // 0xF0  ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈ ° ∙ · √ ⁿ ² ■ NBSP
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The UTF-8 form of one code page character, ready to be copied out.
struct Utf8Char {
  char bytes[3] = {};
  std::uint8_t size = 0;
};

constexpr Utf8Char encodeBmp(char32_t cp) {
  Utf8Char u;
  if (cp < 0x80) {
    u.bytes[0] = static_cast<char>(cp);
    u.size = 1;
  } else if (cp < 0x800) {
    u.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
    u.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
    u.size = 2;
  } else {
    u.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
    u.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    u.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
    u.size = 3;
  }
  return u;
}

using ForwardTable = std::array<Utf8Char, 128>;

constexpr ForwardTable makeForward(const HighHalf& high) {
  ForwardTable t{};
  for (std::size_t i = 0; i < 128; ++i) t[i] = encodeBmp(high[i]);
  return t;
}

// Code point -> byte, sorted by code point for a binary search.
struct ReverseEntry {
  char32_t cp;
  unsigned char byte;
};
using ReverseTable = std::array<ReverseEntry, 128>;

constexpr ReverseTable makeReverse(const HighHalf& high) {
  ReverseTable t{};
  for (std::size_t i = 0; i < 128; ++i) t[i] = {high[i], static_cast<unsigned char>(0x80 + i)};
  std::sort(t.begin(), t.end(), [](const ReverseEntry& a, const ReverseEntry& b) { return a.cp < b.cp; });
  return t;
}

constexpr bool hasUniqueCodePoints(const ReverseTable& t) {
  for (std::size_t i = 1; i < t.size(); ++i)
    if (t[i - 1].cp == t[i].cp) return false;
  return true;
}

constexpr ForwardTable kWindows1250Forward = makeForward(kWindows1250);
constexpr ForwardTable kKamenickyForward = makeForward(kKamenicky);
constexpr ReverseTable kWindows1250Reverse = makeReverse(kWindows1250);
constexpr ReverseTable kKamenickyReverse = makeReverse(kKamenicky);
// A code page must be a one-to-one map, or a read and a write would change data.
static_assert(hasUniqueCodePoints(kWindows1250Reverse));
static_assert(hasUniqueCodePoints(kKamenickyReverse));

const ForwardTable& forwardTable(CodePage cp) {
  return cp == CodePage::Kamenicky895 ? kKamenickyForward : kWindows1250Forward;
}
const ReverseTable& reverseTable(CodePage cp) {
  return cp == CodePage::Kamenicky895 ? kKamenickyReverse : kWindows1250Reverse;
}

// ---------------------------------------------------------------------------
// UTF-8 reading.
//
// A byte that does not begin a well-formed sequence (stray continuation byte,
// truncated or overlong sequence, surrogate, beyond U+10FFFF) is one character
// of its own. That way every function here agrees on what a character is:
// length() equals the size fromUtf8() produces, left()/padRight() never split
// a valid character, and malformed text passes through upper()/lower()
// unchanged instead of being lost.

// Marks a malformed byte; the byte value is added so two such bytes compare
// as the bytes themselves. Lies above every real code point.
constexpr char32_t kMalformed = 0x110000;

struct Decoded {
  char32_t cp;       // code point, or kMalformed + byte
  std::size_t size;  // bytes consumed, at least 1
};

inline bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

Decoded decodeAt(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c0 = at(i);
  if (c0 < 0x80) return {c0, 1};
  const std::size_t avail = s.size() - i;
  const Decoded malformed{kMalformed + c0, 1};
  if (c0 >= 0xC2 && c0 <= 0xDF) {
    if (avail < 2 || !isContinuation(at(i + 1))) return malformed;
    return {(char32_t(c0 & 0x1F) << 6) | (at(i + 1) & 0x3F), 2};
  }
  if (c0 >= 0xE0 && c0 <= 0xEF) {
    if (avail < 3) return malformed;
    const unsigned char c1 = at(i + 1), c2 = at(i + 2);
    // E0 would be overlong below A0; ED from A0 on encodes surrogates.
    const unsigned char lo = c0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = c0 == 0xED ? 0x9F : 0xBF;
    if (c1 < lo || c1 > hi || !isContinuation(c2)) return malformed;
    return {(char32_t(c0 & 0x0F) << 12) | (char32_t(c1 & 0x3F) << 6) | (c2 & 0x3F), 3};
  }
  if (c0 >= 0xF0 && c0 <= 0xF4) {
    if (avail < 4) return malformed;
    const unsigned char c1 = at(i + 1), c2 = at(i + 2), c3 = at(i + 3);
    // F0 would be overlong below 90; F4 from 90 on lies beyond U+10FFFF.
    const unsigned char lo = c0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = c0 == 0xF4 ? 0x8F : 0xBF;
    if (c1 < lo || c1 > hi || !isContinuation(c2) || !isContinuation(c3)) return malformed;
    return {(char32_t(c0 & 0x07) << 18) | (char32_t(c1 & 0x3F) << 12) | (char32_t(c2 & 0x3F) << 6) |
                (c3 & 0x3F),
            4};
  }
  return malformed;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Most field contents are plain ASCII (account numbers, codes, amounts);
// checking eight bytes at a time lets those skip all per-character work.
bool isAscii(std::string_view s) {
  const char* p = s.data();
  std::size_t n = s.size();
  std::uint64_t acc = 0;
  for (; n >= 8; p += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    acc |= w;
  }
  for (; n > 0; ++p, --n) acc |= static_cast<unsigned char>(*p);
  return (acc & 0x8080808080808080ULL) == 0;
}

// Byte offset just past the first n characters (the whole text when shorter),
// and how many characters that is.
std::pair<std::size_t, std::size_t> advance(std::string_view s, std::size_t n) {
  std::size_t i = 0, count = 0;
  while (count < n && i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    i += c < 0x80 ? 1 : decodeAt(s, i).size;
    ++count;
  }
  return {i, count};
}

// ---------------------------------------------------------------------------
// Case.
//
// Covers Latin-1 Supplement and Latin Extended-A, which hold every letter of
// Windows-1250 and of code page 895. Letters without a one-to-one partner
// there stay as they are: ß, µ, ĸ, ŉ, ſ, and the Turkish dotted/dotless I
// (their mapping would turn an ASCII I or i into something else). Greek
// letters of code page 895 are used as signs in the MS-DOS tables and are left
// alone too.

char32_t toUpperCp(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 0x20 : c;
  if (c >= 0xE0 && c <= 0xFE) return c == 0xF7 ? c : c - 0x20;
  if (c == 0xFF) return 0x178;
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
    return c & ~char32_t{1};
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
  return c;
}

char32_t toLowerCp(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  if (c >= 0xC0 && c <= 0xDE) return c == 0xD7 ? c : c + 0x20;
  if (c == 0x178) return 0xFF;
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
    return c | 1;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
  return c;
}

template <char32_t (*Map)(char32_t)>
std::string mapCase(std::string_view s) {
  std::string out;
  if (isAscii(s)) {
    out.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) out[i] = static_cast<char>(Map(static_cast<unsigned char>(s[i])));
    return out;
  }
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      out += static_cast<char>(Map(c));
      ++i;
      continue;
    }
    const Decoded d = decodeAt(s, i);
    if (d.cp >= kMalformed)
      out += s[i];
    else
      appendUtf8(out, Map(d.cp));
    i += d.size;
  }
  return out;
}

constexpr bool isBlank(char c) { return c == ' '; }

}  // namespace

// ---------------------------------------------------------------------------

std::string fromUtf8(std::string_view utf8, CodePage cp) {
  if (isAscii(utf8)) return std::string(utf8);
  const ReverseTable& rev = reverseTable(cp);
  std::string out;
  out.reserve(utf8.size());  // never longer than the UTF-8 text
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const Decoded d = decodeAt(utf8, i);
    i += d.size;
    const auto it = std::lower_bound(rev.begin(), rev.end(), d.cp,
                                     [](const ReverseEntry& e, char32_t v) { return e.cp < v; });
    out += (it != rev.end() && it->cp == d.cp) ? static_cast<char>(it->byte) : '?';
  }
  return out;
}

std::string toUtf8(std::string_view bytes, CodePage cp) {
  if (isAscii(bytes)) return std::string(bytes);
  const ForwardTable& fwd = forwardTable(cp);
  std::string out(bytes.size() * 3, '\0');  // a code page character takes at most 3 bytes
  char* o = out.data();
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      *o++ = ch;
    } else {
      const Utf8Char& u = fwd[c - 0x80];
      for (std::uint8_t k = 0; k < u.size; ++k) *o++ = u.bytes[k];
    }
  }
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

CharAt charAt(std::string_view utf8, std::size_t at) {
  const Decoded d = decodeAt(utf8, at);
  if (d.cp >= kMalformed) return {std::nullopt, 1};
  return {d.cp, d.size};
}

std::size_t length(std::string_view utf8) {
  if (isAscii(utf8)) return utf8.size();
  return advance(utf8, utf8.size()).second;
}

std::string left(std::string_view utf8, std::size_t n) {
  return std::string(utf8.substr(0, advance(utf8, n).first));
}

std::string mid(std::string_view utf8, std::size_t from, std::size_t n) {
  const std::string_view rest = utf8.substr(advance(utf8, from).first);
  return std::string(rest.substr(0, advance(rest, n).first));
}

std::string padRight(std::string_view utf8, std::size_t n) {
  const auto [end, count] = advance(utf8, n);
  std::string out;
  out.reserve(end + (n - count));
  out.append(utf8.substr(0, end));
  out.append(n - count, ' ');
  return out;
}

std::string_view trimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && isBlank(s[n - 1])) --n;
  return s.substr(0, n);
}

std::string_view trimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isBlank(s[i])) ++i;
  return s.substr(i);
}

std::string_view trim(std::string_view s) { return trimLeft(trimRight(s)); }
std::string_view trimRight(const std::string& s) { return trimRight(std::string_view(s)); }
std::string_view trimLeft(const std::string& s) { return trimLeft(std::string_view(s)); }
std::string_view trim(const std::string& s) { return trim(std::string_view(s)); }
std::string_view trimRight(const char* s) { return trimRight(std::string_view(s)); }
std::string_view trimLeft(const char* s) { return trimLeft(std::string_view(s)); }
std::string_view trim(const char* s) { return trim(std::string_view(s)); }

std::string upper(std::string_view utf8) { return mapCase<toUpperCp>(utf8); }
std::string lower(std::string_view utf8) { return mapCase<toLowerCp>(utf8); }

bool matchesLeading(std::string_view a, std::string_view b) { return a.starts_with(b); }

bool equalTrimmed(std::string_view a, std::string_view b) { return trimRight(a) == trimRight(b); }

bool equalNoCase(std::string_view a, std::string_view b) {
  a = trimRight(a);
  b = trimRight(b);
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const unsigned char ca = static_cast<unsigned char>(a[i]);
    const unsigned char cb = static_cast<unsigned char>(b[j]);
    if (ca < 0x80 && cb < 0x80) {
      if (toLowerCp(ca) != toLowerCp(cb)) return false;
      ++i;
      ++j;
      continue;
    }
    const Decoded da = decodeAt(a, i);
    const Decoded db = decodeAt(b, j);
    if (toLowerCp(da.cp) != toLowerCp(db.cp)) return false;
    i += da.size;
    j += db.size;
  }
  return i == a.size() && j == b.size();
}

}  // namespace obr::text
