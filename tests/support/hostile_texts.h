#pragma once
// Texts that XML 1.0 does not allow in a document, as they arrive by
// pasting or by imported data, and what a writer that blanks them makes of
// them: each character XML does not allow, and each byte that is not
// well-formed UTF-8, becomes one blank. Every case is "A", the characters,
// "B", so that a writer's trimming does not hide what it did. And a
// parser of our own choosing: libxml2 decides whether a file is well-formed.

#include <libxml/parser.h>

#include <string>
#include <vector>

namespace obr::test {

struct HostileText {
  const char* what;
  std::string text;     // "A" + the characters + "B"
  std::string blanked;  // what XML can carry of it
  bool inTable;         // a text field of a table (Windows-1250) holds it as it is
};

inline std::string allC0() {
  std::string s;
  for (int c = 0x01; c < 0x20; ++c)
    if (c != 0x09 && c != 0x0A && c != 0x0D) s += static_cast<char>(c);
  return s;
}

inline const std::vector<HostileText>& hostileTexts() {
  static const std::vector<HostileText> kTexts = {
      {"SOH", "A\x01" "B", "A B", true},
      {"backspace", "A\x08" "B", "A B", true},
      {"vertical tab", "A\x0B" "B", "A B", true},
      {"form feed", "A\x0C" "B", "A B", true},
      {"shift out", "A\x0E" "B", "A B", true},
      {"escape", "A\x1B" "B", "A B", true},
      {"unit separator", "A\x1F" "B", "A B", true},
      {"every C0 control XML refuses", "A" + allC0() + "B", "A" + std::string(28, ' ') + "B", true},
      {"NUL", std::string("A\0B", 3), "A B", false},
      {"U+FFFE", "A\xEF\xBF\xBE" "B", "A B", false},
      {"U+FFFF", "A\xEF\xBF\xBF" "B", "A B", false},
      {"a lone lead byte", "A\xC3" "B", "A B", false},
      {"a stray continuation byte", "A\x80" "B", "A B", false},
      {"a Windows-1250 byte", "A\x9A" "B", "A B", false},
      {"a cut three-byte sequence", "A\xE2\x82" "B", "A  B", false},
      {"an encoded surrogate", "A\xED\xA0\x80" "B", "A   B", false},
      {"an overlong slash", "A\xC0\xAF" "B", "A  B", false},
      {"beyond U+10FFFF", "A\xF4\x90\x80\x80" "B", "A    B", false},
      {"a control inside Czech text", "Žluť\x1Bouč\xEF\xBF\xBEký kůň", "Žluť ouč ký kůň", false},
  };
  return kTexts;
}

inline void quietXmlErrors(void*, const char*, ...) {}

// Whether libxml2 reads the bytes as a well-formed XML document (in the
// encoding its declaration names).
inline bool wellFormedXml(const std::string& bytes) {
  xmlSetGenericErrorFunc(nullptr, quietXmlErrors);
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "file.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return false;
  xmlFreeDoc(doc);
  return true;
}

}  // namespace obr::test
