#pragma once
// Reading a POHODA pack back as another program would: libxml2 parses the
// bytes, xmllint checks them, Debian's Python decodes them strictly as
// Windows-1250; the elements come back as "prefix:name" paths with their
// texts, in document order.

#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/shell_command.h"

namespace obr::exchange::tests {

struct PackElement {
  std::string name;  // "typ:company"
  std::string text;  // a leaf's text, UTF-8; empty for an element holding others
  std::map<std::string, std::string> attributes;
  int depth = 0;
};

inline std::string fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void walk(xmlNode* n, int depth, std::vector<PackElement>& out) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    PackElement e;
    e.name = (n->ns && n->ns->prefix ? std::string(reinterpret_cast<const char*>(n->ns->prefix)) + ":" : "") +
             reinterpret_cast<const char*>(n->name);
    e.depth = depth;
    for (xmlAttr* a = n->properties; a; a = a->next) {
      xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
      e.attributes[reinterpret_cast<const char*>(a->name)] = v ? reinterpret_cast<const char*>(v) : "";
      xmlFree(v);
    }
    bool leaf = true;
    for (xmlNode* c = n->children; c; c = c->next) leaf = leaf && c->type != XML_ELEMENT_NODE;
    if (leaf) {
      xmlChar* v = xmlNodeGetContent(n);
      e.text = v ? reinterpret_cast<const char*>(v) : "";
      xmlFree(v);
    }
    out.push_back(e);
    walk(n->children, depth + 1, out);
  }
}

// Every element of the pack; fails the test when it does not parse.
inline std::vector<PackElement> readPack(const std::filesystem::path& file) {
  const std::string bytes = fileBytes(file);
  std::vector<PackElement> out;
  xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, XML_PARSE_NONET);
  EXPECT_NE(doc, nullptr) << file;
  if (!doc) return out;
  walk(xmlDocGetRootElement(doc), 0, out);
  xmlFreeDoc(doc);
  return out;
}

// The texts of every element of that name, in document order.
inline std::vector<std::string> texts(const std::vector<PackElement>& pack, const std::string& name) {
  std::vector<std::string> out;
  for (const PackElement& e : pack)
    if (e.name == name) out.push_back(e.text);
  return out;
}

// The names of the children of the first element of that name, in order.
inline std::vector<std::string> children(const std::vector<PackElement>& pack, const std::string& name) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < pack.size(); ++i) {
    if (pack[i].name != name) continue;
    for (std::size_t j = i + 1; j < pack.size() && pack[j].depth > pack[i].depth; ++j)
      if (pack[j].depth == pack[i].depth + 1) out.push_back(pack[j].name);
    break;
  }
  return out;
}

// xmllint finds the file well-formed and Python decodes it strictly as Windows-1250.
inline void expectSoundPack(const std::filesystem::path& file) {
  const test::ShellOutcome lint = test::runShell("xmllint --noout " + test::shellQuoted(file.string()), file.parent_path());
  EXPECT_EQ(lint.status, 0) << lint.err;
  const test::ShellOutcome decode =
      test::runShell("/usr/bin/python3 -c \"import sys; open(sys.argv[1],'rb').read().decode('cp1250','strict')\" " +
                         test::shellQuoted(file.string()),
                     file.parent_path());
  EXPECT_EQ(decode.status, 0) << decode.err;
}

}  // namespace obr::exchange::tests
