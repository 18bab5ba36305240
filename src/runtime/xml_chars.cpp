/*
 * Checks UTF-8 text against the characters XML 1.0 allows, either blanking the others or finding
 * the first one. Both walks handle ASCII bytes directly and decode longer characters through
 * text::charAt.
 */
#include "runtime/xml_chars.h"

#include "runtime/text.h"

namespace obr::xml {

namespace {

// Bytes below 0x80 are characters of their own; tab, line feed and carriage
// return are the only controls XML allows.
bool allowedAscii(unsigned char c) { return c >= 0x20 || c == 0x09 || c == 0x0A || c == 0x0D; }

}  // namespace

bool allowedChar(char32_t cp) {
  if (cp < 0x80) return allowedAscii(static_cast<unsigned char>(cp));
  return (cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

std::string allowedText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      out += allowedAscii(b) ? static_cast<char>(b) : ' ';
      ++i;
      continue;
    }
    const text::CharAt c = text::charAt(utf8, i);
    if (c.cp && allowedChar(*c.cp))
      out.append(utf8.substr(i, c.size));
    else
      out += ' ';
    // The step is the size charAt reports, for a refused character too, so a disallowed character
    // of several bytes leaves one blank.
    i += c.size;
  }
  return out;
}

std::size_t firstDisallowed(std::string_view utf8) {
  // Counts characters, not bytes: a two-byte letter followed by a control character gives 2, not
  // 3.
  std::size_t place = 1;
  for (std::size_t i = 0; i < utf8.size(); ++place) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    if (b < 0x80) {
      if (!allowedAscii(b)) return place;
      ++i;
      continue;
    }
    const text::CharAt c = text::charAt(utf8, i);
    if (!c.cp || !allowedChar(*c.cp)) return place;
    i += c.size;
  }
  return 0;
}

}  // namespace obr::xml
