// The pack writer: the bytes of libxml2's indenting text writer, which the
// packs were first written with and which the peer reads, for every kind of
// text a pack carries (escapes, blanks, Czech letters, characters
// Windows-1250 has no byte for, empty elements, attributes).
#include "exchange/pohoda_pack.h"

#include <gtest/gtest.h>
#include <libxml/xmlwriter.h>

#include <variant>

#include "runtime/xml_chars.h"

using namespace obr;
using namespace obr::exchange;

namespace {

// The steps are a script that both writers replay. A Leaf opens and closes itself, while an Open
// stays open until its Close or the end of the script.
struct Open {
  std::string name;
  PohodaWriter::Attributes attributes;
};
struct Leaf {
  std::string name, value;
};
struct Close {};
using Step = std::variant<Open, Leaf, Close>;

// The pointer is borrowed from s, so a temporary may be passed only inside the call that uses it,
// as byLibxml does with the result of allowedText.
const xmlChar* x(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

std::string byLibxml(const std::string& encoding, const std::vector<Step>& steps) {
  xmlBuffer* buffer = xmlBufferCreate();
  xmlTextWriter* w = xmlNewTextWriterMemory(buffer, 0);
  xmlTextWriterSetIndent(w, 1);
  xmlTextWriterStartDocument(w, "1.0", encoding.c_str(), nullptr);
  // Counts the Open steps still waiting for their Close; a Leaf ends its own element and leaves
  // the count alone.
  int depth = 0;
  for (const Step& step : steps) {
    if (const auto* o = std::get_if<Open>(&step)) {
      ++depth;
      xmlTextWriterStartElement(w, x(o->name));
      // Values pass through allowedText before libxml2 gets them, whereas byPackWriter hands over
      // the raw text. Equal bytes therefore require the pack writer to treat such characters the
      // same way by itself.
      for (const auto& [a, v] : o->attributes) xmlTextWriterWriteAttribute(w, x(a), x(xml::allowedText(v)));
    } else if (const auto* l = std::get_if<Leaf>(&step)) {
      xmlTextWriterStartElement(w, x(l->name));
      // An empty value gets no string call; the full end still writes a separate end tag instead
      // of the short empty form.
      if (!l->value.empty()) xmlTextWriterWriteString(w, x(xml::allowedText(l->value)));
      xmlTextWriterFullEndElement(w);
    } else {
      --depth;
      xmlTextWriterFullEndElement(w);
    }
  }
  // What is left open is closed in full, as the pack writer closes it.
  for (; depth > 0; --depth) xmlTextWriterFullEndElement(w);
  xmlTextWriterEndDocument(w);
  xmlTextWriterFlush(w);
  xmlFreeTextWriter(w);
  // The buffer belongs to this function and not to the writer, so it outlives the writer, is
  // copied by its length and is freed last.
  std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer)), static_cast<std::size_t>(xmlBufferLength(buffer)));
  xmlBufferFree(buffer);
  return out;
}

std::string byPackWriter(const std::string& encoding, const std::vector<Step>& steps) {
  PohodaWriter w(encoding);
  for (const Step& step : steps) {
    if (const auto* o = std::get_if<Open>(&step)) w.open(o->name, o->attributes);
    else if (const auto* l = std::get_if<Leaf>(&step)) w.leaf(l->name, l->value);
    else w.close();
  }
  return w.finish();
}

TEST(PackWriter, WritesTheBytesOfLibxml2sTextWriter) {
  // A hex escape takes every hex digit that follows it, so the blank after \x7f keeps the letter a
  // from becoming part of the escape.
  const std::vector<std::string> texts = {
      "",
      "Dvořák & syn <s.r.o.> \"Alfa\" 'Beta'",
      "řádek\r\ndruhý\tsloupec\n",
      "Příliš žluťoučký kůň úpěl ďábelské ódy ŘŠČŽÝÁÍÉŮÚĚŇŤĎ",
      "€ ‰ „uvozovky“ – — ß ä ö ü Ł ő ű §",
      "中文 😀 Ω ₿",
      std::string("ctrl\x01\x1f bad \xff\xfe byte"),
      "   mezery   ",
      "del\x7f a \x0b svislý tabulátor",
  };
  for (const char* encoding : {"windows-1250", "Windows-1250"}) {
    for (const std::string& t : texts) {
      // The text under test stands in two attributes and two leaves. The nesting goes down to 4,
      // back to 1, and the last Open makes it 2, so the closing loop of byLibxml runs twice.
      const std::vector<Step> steps = {
          Open{"dat:dataPack", {{"id", "fa002"}, {"note", t}, {"xmlns:dat", "http://www.stormware.cz/schema/data.xsd"}}},
          Open{"dat:dataPackItem", {{"id", "001"}, {"version", "1.0"}}},
          Leaf{"inv:text", t},
          Leaf{"inv:empty", ""},
          Open{"inv:invoiceDetail"},
          Close{},
          Open{"inv:accounting"},
          Leaf{"typ:ids", t},
          Close{},
          Open{"inv:invoiceItem", {{"attr", t}}},
          Open{"inv:homeCurrency"},
          Leaf{"typ:price", "100.00"},
          Close{},
          Close{},
          Close{},
          Open{"dat:dataPackItem"},
          // left open: finish closes it and the root
      };
      EXPECT_EQ(byPackWriter(encoding, steps), byLibxml(encoding, steps)) << encoding << ": " << t;
    }
  }
}

}  // namespace
