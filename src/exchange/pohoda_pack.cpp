#include "exchange/pohoda_pack.h"

#include <libxml/xmlwriter.h>

#include <cstdio>
#include <stdexcept>

#include "runtime/aside_file.h"
#include "runtime/text.h"
#include "runtime/xml_chars.h"

namespace obr::exchange {

namespace {

const xmlChar* x(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

void check(int rc) {
  if (rc < 0) throw std::runtime_error("Soubor XML nelze sestavit");
}

}  // namespace

std::string pohodaNamespace(std::string_view schema) {
  return kPohodaSchemaSite + "/schema/" + std::string(schema) + ".xsd";
}

PohodaWriter::PohodaWriter(const std::string& encoding) : buffer_(xmlBufferCreate()) {
  if (!buffer_) throw std::runtime_error("xmlBufferCreate");
  writer_ = xmlNewTextWriterMemory(buffer_, 0);
  if (!writer_) {
    xmlBufferFree(buffer_);
    throw std::runtime_error("xmlNewTextWriterMemory");
  }
  check(xmlTextWriterSetIndent(writer_, 1));
  check(xmlTextWriterStartDocument(writer_, "1.0", encoding.c_str(), nullptr));
}

PohodaWriter::~PohodaWriter() {
  if (writer_) xmlFreeTextWriter(writer_);
  xmlBufferFree(buffer_);
}

void PohodaWriter::open(const std::string& name, const Attributes& attributes) {
  check(xmlTextWriterStartElement(writer_, x(name)));
  for (const auto& [attribute, value] : attributes)
    check(xmlTextWriterWriteAttribute(writer_, x(attribute), x(xml::allowedText(value))));
  ++depth_;
}

void PohodaWriter::close() {
  --depth_;
  check(xmlTextWriterFullEndElement(writer_));
}

void PohodaWriter::leaf(const std::string& name, std::string_view value) {
  check(xmlTextWriterStartElement(writer_, x(name)));
  if (!value.empty()) check(xmlTextWriterWriteString(writer_, x(xml::allowedText(value))));
  check(xmlTextWriterFullEndElement(writer_));
}

void PohodaWriter::wrapped(const std::string& name, const std::string& inner, std::string_view value) {
  open(name);
  leaf(inner, value);
  close();
}

std::string PohodaWriter::finish() {
  while (depth_ > 0) close();
  check(xmlTextWriterEndDocument(writer_));
  check(xmlTextWriterFlush(writer_));
  return std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer_)),
                     static_cast<std::size_t>(xmlBufferLength(buffer_)));
}

void startPack(PohodaWriter& w, const std::string& id, const std::string& ico, const std::string& note,
               const std::string& prefix, const std::string& schema) {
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
  if (!writeAside(file, bytes).empty()) throw std::runtime_error("Soubor " + file.string() + " nelze zapsat");
}

std::pair<std::string, std::string> splitBankAccount(std::string_view stored) {
  const std::string a(text::trim(stored));
  if (a.size() <= 5) return {};
  return {a.substr(0, a.size() - 5), a.substr(a.size() - 4)};
}

std::string replaceFirstAmpersand(std::string_view text, std::string_view by) {
  std::string out(text);
  const std::size_t at = out.find('&');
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
  std::snprintf(out, sizeof out, "%10zu", n);
  return out;
}

}  // namespace obr::exchange
