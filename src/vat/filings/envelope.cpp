/*
 * Turns a composed Filing into the bytes of an XML file and puts them on disk. writeFiling() runs
 * the whole path: problem() checks the records, render() builds the bytes, schemaProblem()
 * validates them when a schema file is found, and writeAside() stores them. The first step that
 * fails ends the path with a message in Outcome. render() checks nothing itself, so problem() has
 * to come before it.
 */
#include "vat/filings/envelope.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "runtime/aside_file.h"
#include "runtime/text.h"
#include "runtime/xml_chars.h"

namespace obr::vat::filings {

namespace fs = std::filesystem;

std::string wholeAmount(Decimal v) { return v.round(0).toString(0); }
std::string twoPlaces(Decimal v) { return v.round(2).toString(2); }
std::string dateText(Date d) { return d.isEmpty() ? std::string() : d.format(); }

// Trimming comes before the rules, so a value of blanks alone counts as empty for `required` and
// `omitEmpty`.
Attribute text(std::string name, std::string_view value, Rule rule, std::string field) {
  return {std::move(name), std::string(obr::text::trim(value)), rule, std::move(field)};
}
Attribute whole(std::string name, Decimal value) { return {std::move(name), wholeAmount(value), {}, {}}; }
Attribute amount(std::string name, Decimal value) { return {std::move(name), twoPlaces(value), {}, {}}; }

namespace {

bool allDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool isDate(std::string_view s) {
  // The length is tested first because s[2] and s[5] need it. A day or month without its leading
  // zero makes the text too short and is refused.
  if (s.size() != 10 || s[2] != '.' || s[5] != '.') return false;
  return Date::parse(s).has_value();
}

// A control character: C0 (a tab and a line break included, which an
// attribute would turn into blanks), DEL, or C1. C1 controls are characters
// XML allows, but five of them stand for the bytes Windows-1250 leaves
// undefined, which no reader of the file's encoding takes.
bool hasControl(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x20 || b == 0x7f) return true;
    if (b < 0x80) {
      ++i;
      continue;
    }
    // A C1 control takes two bytes in UTF-8, neither below 0x20, so it shows only once decoded.
    // Bytes that give no code point pass here and are left to xml::firstDisallowed(). The loop
    // needs a `size` of at least 1 to advance.
    const obr::text::CharAt c = obr::text::charAt(s, i);
    if (c.cp && *c.cp >= 0x80 && *c.cp <= 0x9F) return true;
    i += c.size;
  }
  return false;
}

// Whether an attribute is written at all.
bool written(const Attribute& a) { return !(a.rule.omitEmpty && a.value.empty()); }

// These three are enough inside double quotes; an apostrophe or a closing angle bracket may stand
// as it is. Working by bytes is fine, as UTF-8 uses none of the three within a longer character.
std::string escape(std::string_view v) {
  std::string out;
  for (char c : v) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string where(const Record& r, const Attribute& a) {
  std::string s = "Věta " + r.name;
  if (!r.document.empty()) s += ", doklad " + r.document;
  s += ", údaj " + a.name;
  if (!a.field.empty()) s += " (\"" + a.field + "\")";
  return s;
}

std::string attributes(const std::vector<Attribute>& attrs, bool blankAfterFirstEquals) {
  std::string out;
  bool first = true;
  for (const Attribute& a : attrs) {
    if (!written(a)) continue;
    out += " " + a.name + (first && blankAfterFirstEquals ? "= \"" : "=\"") + escape(a.value) + "\"";
    // Cleared only after an attribute is written, so one left out does not use up the special form
    // of the first.
    first = false;
  }
  return out;
}

}  // namespace

std::optional<std::string> problem(const Filing& f) {
  for (const Record& r : f.records) {
    for (const Attribute& a : r.attributes) {
      const std::string at = where(r, a);
      if (hasControl(a.value)) return at + " obsahuje řídicí znak.";
      // The place counts from 1; 0 means that nothing was found.
      if (const std::size_t place = xml::firstDisallowed(a.value))
        return at + " obsahuje na " + std::to_string(place) + ". místě znak, který soubor XML nepřipouští.";
      // An empty value meets only the `required` rule; the digit, date and length rules are
      // skipped for it.
      if (a.value.empty()) {
        if (a.rule.required) return at + " není vyplněn.";
        continue;
      }
      if (a.rule.digits && !allDigits(a.value)) return at + " smí obsahovat jen číslice: \"" + a.value + "\".";
      if (a.rule.date && !isDate(a.value)) return at + " není datum ve tvaru dd.mm.rrrr: \"" + a.value + "\".";
      if (a.rule.maxLength && obr::text::length(a.value) > a.rule.maxLength)
        return at + " je delší než " + std::to_string(a.rule.maxLength) + " znaků: \"" + a.value + "\".";
    }
  }
  return std::nullopt;
}

// The text is built in UTF-8 and converted once at the end, so that the bytes match the encoding
// named in the declaration.
std::string render(const Filing& f) {
  std::string s;
  const char* nl = "\r\n";
  s += std::string("<?xml version=\"1.0\" encoding=\"WINDOWS-1250\"") + (f.blankBeforeQuestionMark ? " ?>" : "?>") + nl;
  s += "<Pisemnost" + attributes(f.root, f.blankAfterEquals) + ">" + nl;
  s += "<" + f.element + ">" + nl;
  for (const Record& r : f.records) {
    s += "<" + r.name + nl;
    std::string attrs;
    // The line break goes between attributes, hence the test for an empty `attrs`: the record's
    // name already ends its own line.
    for (const Attribute& a : r.attributes)
      if (written(a)) attrs += std::string(attrs.empty() ? "" : nl) + " " + a.name + "=\"" + escape(a.value) + "\"";
    s += attrs + "/>" + nl;
  }
  s += "</" + f.element + ">" + nl;
  s += std::string("</Pisemnost>") + nl;
  return obr::text::fromUtf8(s, obr::text::CodePage::Windows1250);
}

namespace {

struct Errors {
  std::string first;
};

void collect(void* ctx, const xmlError* e) {
  auto* errors = static_cast<Errors*>(ctx);
  // Later errors are mostly consequences of the first, so only that one is kept for the message.
  if (!errors->first.empty() || !e || !e->message) return;
  std::string m = e->message;
  while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
  errors->first = obr::text::toUtf8(m, obr::text::CodePage::Windows1250);
}

}  // namespace

std::optional<std::string> schemaProblem(const std::string& bytes, const fs::path& schema) {
  // Both libxml2 contexts get the address of this object, so it must outlive them.
  Errors errors;
  xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(schema.string().c_str());
  if (!parser) return "Schéma " + schema.string() + " nelze načíst.";
  xmlSchemaSetParserStructuredErrors(parser, reinterpret_cast<xmlStructuredErrorFunc>(collect), &errors);
  xmlSchemaPtr parsed = xmlSchemaParse(parser);
  xmlSchemaFreeParserCtxt(parser);
  if (!parsed) return "Schéma " + schema.string() + " nelze načíst: " + errors.first;
  std::optional<std::string> result;
  // The name only labels the document in libxml2's messages; no such file is read. XML_PARSE_NONET
  // keeps the parser off the network.
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "podani.xml", nullptr, XML_PARSE_NONET);
  if (!doc) {
    const xmlError* e = xmlGetLastError();
    result = std::string("Soubor není platné XML") + (e && e->message ? std::string(": ") + e->message : "");
  } else {
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(parsed);
    xmlSchemaSetValidStructuredErrors(valid, reinterpret_cast<xmlStructuredErrorFunc>(collect), &errors);
    // Any result but 0 refuses the file: a positive one means the document is invalid, a negative
    // one that validation itself failed.
    if (xmlSchemaValidateDoc(valid, doc) != 0)
      result = "Soubor neodpovídá schématu " + schema.filename().string() + ": " + errors.first;
    xmlSchemaFreeValidCtxt(valid);
    xmlFreeDoc(doc);
  }
  xmlSchemaFree(parsed);
  return result;
}

Outcome writeFiling(const Filing& f, const fs::path& target, const fs::path& schemaFolder,
                    const std::string& schemaName) {
  Outcome out;
  if (auto p = problem(f)) {
    out.message = "Soubor nebyl vytvořen. " + *p;
    return out;
  }
  const std::string bytes = render(f);
  std::error_code ec;
  // Without a folder, or without the schema file in it, validation is skipped and the file is
  // still written; `schemaChecked` then stays false. The bytes validated are the very ones
  // written.
  if (!schemaFolder.empty()) {
    const fs::path schema = schemaFolder / schemaName;
    if (fs::is_regular_file(schema, ec)) {
      if (auto p = schemaProblem(bytes, schema)) {
        out.message = "Soubor nebyl vytvořen. " + *p;
        return out;
      }
      out.schemaChecked = true;
    }
  }
  // An empty string from writeAside() means success. On failure `schemaChecked` may already be
  // true, so only `written` tells whether the file was stored.
  if (const std::string e = writeAside(target, bytes); !e.empty()) {
    out.message = "Soubor " + target.string() + " nelze zapsat: " + e;
    return out;
  }
  out.written = true;
  return out;
}

fs::path withXmlExtension(const fs::path& p) {
  // Any extension counts, not just .xml: "kh.01" stays as it is, while "kh" becomes "kh.xml".
  if (p.has_extension()) return p;
  fs::path q = p;
  q += ".xml";
  return q;
}

}  // namespace obr::vat::filings
