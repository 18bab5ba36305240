/*
 * Builds an XML document as one UTF-8 string and turns it into the pack's code page at the end.
 * `PohodaWriter` keeps a stack of open element names, which gives the indentation and the closing
 * tags; text is escaped as it is appended. `startPack` opens the root and leaves it open, the
 * callers add their items, and `finish` closes what remains and converts the result, which
 * `writePack` then stores. The helpers at the end shape dates, numbers, names and bank accounts
 * into the text the packs carry.
 */
#include "exchange/pohoda_pack.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <unordered_map>

#include "runtime/aside_file.h"
#include "runtime/text.h"
#include "runtime/xml_chars.h"

namespace obr::exchange {

namespace {

// Whether XML allows the text as it is without looking further: ASCII
// without control characters but the blanks, as most values are.
bool plainAscii(std::string_view v) {
  // A value that passes can skip the filter `xml::allowedText`. A false result does not mean the
  // text is bad, only that it has to go through that filter.
  for (char c : v) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || (u < 0x20 && c != '\t' && c != '\n' && c != '\r')) return false;
  }
  return true;
}

// Text content escaped as libxml2's writer escapes it.
void appendText(std::string& out, std::string_view v) {
  // Going byte by byte is enough for UTF-8: the bytes of longer characters are all 0x80 or above
  // and never equal one of the escaped signs.
  for (char c : v) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // A bare carriage return would be turned into a line feed by an XML reader, so it is written
      // as a reference.
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
}

// The code point of the well-formed UTF-8 character at `p` and its length.
char32_t codePoint(const unsigned char* p, std::size_t& length) {
  // The first byte tells the length, and the following bytes are read without a check, so the text
  // must not end inside a character. For "č", bytes C4 8D, the result is 4 << 6 | 0x0D = 0x10D, or
  // 269, with length 2.
  if (p[0] < 0x80) return length = 1, p[0];
  if (p[0] < 0xE0) return length = 2, char32_t(p[0] & 0x1F) << 6 | (p[1] & 0x3F);
  if (p[0] < 0xF0) return length = 3, char32_t(p[0] & 0x0F) << 12 | char32_t(p[1] & 0x3F) << 6 | (p[2] & 0x3F);
  return length = 4, char32_t(p[0] & 0x07) << 18 | char32_t(p[1] & 0x3F) << 12 | char32_t(p[2] & 0x3F) << 6 | (p[3] & 0x3F);
}

// An attribute value escaped as libxml2's writer escapes it: the blanks
// that are not spaces as character references too.
void appendAttribute(std::string& out, std::string_view v) {
  for (char c : v) {
    switch (c) {
      // A reader turns raw line breaks and tabs in an attribute into spaces; as references they
      // survive.
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      case '"': out += "&quot;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      default: out += c;
    }
  }
}

// One character into the code page through iconv, as libxml2's output
// converts it: a character the code page has no byte for becomes a decimal
// character reference.
std::string encodedChar(iconv_t cd, const char* utf8, std::size_t length, char32_t cp) {
  char buffer[8];
  char* in = const_cast<char*>(utf8);
  char* to = buffer;
  std::size_t inLeft = length, outLeft = sizeof buffer;
  if (iconv(cd, &in, &inLeft, &to, &outLeft) != static_cast<std::size_t>(-1) && inLeft == 0)
    return std::string(buffer, sizeof buffer - outLeft);
  // EILSEQ is the error for a character that cannot be converted; any other one means the
  // conversion itself failed. The call below it returns the converter to its starting state before
  // the next character.
  if (errno != EILSEQ) throw std::runtime_error("Soubor XML nelze sestavit");
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char ref[16];
  // "≤", which windows-1250 lacks, becomes "&#8804;". The longest possible reference has ten
  // characters, so the buffer suffices.
  const int n = std::snprintf(ref, sizeof ref, "&#%u;", static_cast<unsigned>(cp));
  return std::string(ref, static_cast<std::size_t>(n));
}

// UTF-8 into the pack's code page. ASCII is the same in either; every other
// character is converted once through iconv and then taken from what it gave.
std::string encoded(const std::string& utf8, const std::string& encoding) {
  std::string name = encoding;
  // Only the name handed to iconv is put into capitals; the XML declaration keeps the spelling the
  // caller gave.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const iconv_t cd = iconv_open(name.c_str(), "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("Soubor XML nelze sestavit");
  std::unordered_map<char32_t, std::string> known;
  std::string out;
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  try {
    for (std::size_t at = 0; at < utf8.size();) {
      std::size_t ascii = at;
      while (ascii < utf8.size() && p[ascii] < 0x80) ++ascii;
      // Runs of ASCII are copied whole, markup included. This requires a code page that agrees
      // with ASCII in its lower half.
      out.append(utf8, at, ascii - at);
      at = ascii;
      if (at == utf8.size()) break;
      std::size_t length = 1;
      const char32_t cp = codePoint(p + at, length);
      auto it = known.find(cp);
      // The cache lasts for one call, so a letter that occurs thousands of times goes through
      // iconv once.
      if (it == known.end()) it = known.emplace(cp, encodedChar(cd, utf8.data() + at, length, cp)).first;
      out += it->second;
      at += length;
    }
  } catch (...) {
    // The handle has no owner that would release it, so it is closed here as well as on the normal
    // way out.
    iconv_close(cd);
    throw;
  }
  iconv_close(cd);
  return out;
}

}  // namespace

std::string pohodaNamespace(std::string_view schema) {
  return kPohodaSchemaSite + "/schema/" + std::string(schema) + ".xsd";
}

PohodaWriter::PohodaWriter(const std::string& encoding) : encoding_(encoding) {
  out_.reserve(1 << 20);
  out_ += "<?xml version=\"1.0\" encoding=\"";
  out_ += encoding;
  out_ += "\"?>\n";
}

PohodaWriter::~PohodaWriter() = default;

void PohodaWriter::endStartTag() {
  // The ">" of a start tag is held back until something follows, which lets `close` put an element
  // without children on one line.
  if (!startTagOpen_) return;
  out_ += ">\n";
  startTagOpen_ = false;
}

void PohodaWriter::open(std::string_view name, const Attributes& attributes) {
  endStartTag();
  // One space for each element still open, so the name must be pushed only after the tag has been
  // written.
  out_.append(names_.size(), ' ');
  out_ += '<';
  out_ += name;
  for (const auto& [attribute, value] : attributes) {
    out_ += ' ';
    out_ += attribute;
    out_ += "=\"";
    if (plainAscii(value)) appendAttribute(out_, value);
    else appendAttribute(out_, xml::allowedText(value));
    out_ += '"';
  }
  names_.emplace_back(name);
  startTagOpen_ = true;
}

void PohodaWriter::close() {
  // With the start tag still pending the element is empty and ends as `<a></a>`. Otherwise the
  // closing tag gets its own line, indented like its opening one. An element must be open when
  // this is called.
  if (startTagOpen_) {
    out_ += "></";
    startTagOpen_ = false;
  } else {
    out_.append(names_.size() - 1, ' ');
    out_ += "</";
  }
  out_ += names_.back();
  out_ += ">\n";
  names_.pop_back();
}

// Writes the whole element at once and leaves the stack alone, so it needs no `close`. An empty
// value still gives an element, with nothing between its tags.
void PohodaWriter::leaf(std::string_view name, std::string_view value) {
  endStartTag();
  out_.append(names_.size(), ' ');
  out_ += '<';
  out_ += name;
  out_ += '>';
  if (plainAscii(value)) appendText(out_, value);
  else appendText(out_, xml::allowedText(value));
  out_ += "</";
  out_ += name;
  out_ += ">\n";
}

void PohodaWriter::wrapped(std::string_view name, std::string_view inner, std::string_view value) {
  open(name);
  leaf(inner, value);
  close();
}

std::string PohodaWriter::finish() {
  while (!names_.empty()) close();
  return encoded(out_, encoding_);
}

void startPack(PohodaWriter& w, const std::string& id, const std::string& ico, const std::string& note,
               const std::string& prefix, const std::string& schema) {
  // Prefix "inv" with schema "invoice" declares `xmlns:inv` with an address ending in
  // "/schema/invoice.xsd". Elements written later must use that same prefix, or "dat" or "typ".
  w.open("dat:dataPack", {{"id", id},
                          {"ico", ico},
                          {"application", kPohodaApplication},
                          {"version", "1.0"},
                          {"note", note},
                          {"xmlns:dat", pohodaNamespace("data")},
                          {"xmlns:" + prefix, pohodaNamespace(schema)},
                          {"xmlns:typ", pohodaNamespace("type")}});
}

void writePack(const std::filesystem::path& file, const std::string& bytes) {
  // A result that is not empty means the file was not stored, and it is turned into an exception
  // so that the steps after the writing do not run.
  if (!writeAside(file, bytes).empty()) throw std::runtime_error("Soubor " + file.string() + " nelze zapsat");
}

std::pair<std::string, std::string> splitBankAccount(std::string_view stored) {
  const std::string a(text::trim(stored));
  // The last five characters are taken as a separator and a four-digit bank code: "123456789/0100"
  // gives "123456789" and "0100". Five characters or fewer leave no account number, so both parts
  // come back empty.
  if (a.size() <= 5) return {};
  return {a.substr(0, a.size() - 5), a.substr(a.size() - 4)};
}

std::string replaceFirstAmpersand(std::string_view text, std::string_view by) {
  std::string out(text);
  const std::size_t at = out.find('&');
  // Only the first one is replaced: "A & B & C" with "a" gives "A a B & C". The other is escaped
  // later by the writer.
  if (at != std::string::npos) out.replace(at, 1, by);
  return out;
}

std::string packDate(Date d, std::string_view empty) {
  if (d.isEmpty()) return std::string(empty);
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", d.year(), d.month(), d.day());
  return out;
}

std::string packNumber(const Decimal& d, int places) { return d.toString(places); }

std::string countText(std::size_t n) {
  char out[32];
  // Right-aligned in ten places, so 3 comes out with nine spaces before it.
  std::snprintf(out, sizeof out, "%10zu", n);
  return out;
}

}  // namespace obr::exchange
