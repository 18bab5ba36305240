// The characters XML 1.0 allows, checked against libxml2 as the reader
// that decides, and the blanking every XML writer of the program applies.

#include "runtime/xml_chars.h"

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/hostile_texts.h"

namespace obr::xml {
namespace {

// The bytes of a code point in UTF-8's scheme, surrogates and values past
// U+10FFFF included (which makes them malformed UTF-8).
std::string encoded(char32_t cp) {
  std::string out;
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
  return out;
}

std::string document(const std::string& content) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>" + content + "</a>";
}

// The element's text as libxml2 reads it; nothing when the document is not well-formed.
std::optional<std::string> readBack(const std::string& content) {
  xmlSetGenericErrorFunc(nullptr, test::quietXmlErrors);
  const std::string bytes = document(content);
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "a.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) return std::nullopt;
  xmlChar* c = xmlNodeGetContent(xmlDocGetRootElement(doc));
  std::string out = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  xmlFreeDoc(doc);
  return out;
}

TEST(XmlChars, WhatIsAllowedIsWhatLibxml2Reads) {
  // Every boundary of XML's character ranges with what lies around it.
  const std::pair<char32_t, char32_t> ranges[] = {
      {0x0000, 0x02FF}, {0xD700, 0xE0FF}, {0xFDC0, 0x100FF}, {0x10FF00, 0x1100FF}};
  int allowed = 0, refused = 0;
  for (auto [from, to] : ranges) {
    for (char32_t cp = from; cp <= to; ++cp) {
      if (cp == '<' || cp == '&') continue;  // markup, not text
      const std::string one = encoded(cp);
      const bool readable = cp != 0 && test::wellFormedXml(document(one));
      ASSERT_EQ(allowedChar(cp), readable) << std::hex << "U+" << static_cast<unsigned>(cp);
      // Every byte of a malformed sequence is a character of its own.
      const bool wellEncoded = cp < 0xD800 || (cp > 0xDFFF && cp <= 0x10FFFF);
      const std::string blanks(wellEncoded ? 1 : one.size(), ' ');
      EXPECT_EQ(allowedText(one), readable ? one : blanks) << std::hex << static_cast<unsigned>(cp);
      EXPECT_EQ(firstDisallowed(one), readable ? 0u : 1u) << std::hex << static_cast<unsigned>(cp);
      ++(readable ? allowed : refused);
    }
  }
  // Not a check that passes on nothing: both kinds were met in numbers.
  EXPECT_GT(allowed, 2000);
  EXPECT_GT(refused, 2000);
}

TEST(XmlChars, HostileTextsBecomeBlanksThatParse) {
  for (const test::HostileText& h : test::hostileTexts()) {
    SCOPED_TRACE(h.what);
    EXPECT_FALSE(test::wellFormedXml(document(h.text)));
    EXPECT_EQ(allowedText(h.text), h.blanked);
    EXPECT_EQ(readBack(allowedText(h.text)), h.blanked);
    EXPECT_EQ(allowedText(h.blanked), h.blanked);
    EXPECT_EQ(firstDisallowed(h.blanked), 0u);
  }
  EXPECT_EQ(firstDisallowed("A\x01" "B"), 2u);
  EXPECT_EQ(firstDisallowed("Žluť\x1B"), 5u);
  EXPECT_EQ(firstDisallowed("€😀\xEF\xBF\xBF"), 3u);
  EXPECT_EQ(firstDisallowed("ab\xC3"), 3u);
}

TEST(XmlChars, AllowedTextsAreKeptAsTheyAre) {
  const std::string texts[] = {
      "",
      "Pokusná & syn <s.r.o.>",
      "Žluťoučký kůň úpěl ďábelské ódy",
      "tab\tline feed\ncarriage return\r",
      "€ 😀 \xEF\xBF\xBD \xEE\x80\x80 \xED\x9F\xBF \xF4\x8F\xBF\xBF",  // U+FFFD, U+E000, U+D7FF, U+10FFFF
      "DEL \x7F and C1 \xC2\x85 \xC2\x9F",                              // discouraged, not forbidden
  };
  for (const std::string& t : texts) {
    EXPECT_EQ(allowedText(t), t) << t;
    EXPECT_EQ(firstDisallowed(t), 0u) << t;
    // Markup aside, and a carriage return, which a reader turns into a line feed.
    if (t.find_first_of("<&\r") == std::string::npos) {
      EXPECT_EQ(readBack(t), t) << t;
    }
  }
}

}  // namespace
}  // namespace obr::xml
