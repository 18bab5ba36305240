/*
 * Turns the invoice being issued into an XML file for one buyer and puts it into a folder at the
 * root of the firm folder's file system. The dialog's values travel through the shared values:
 * `prepareEdiValues` publishes the defaults, `writeEdiFile` publishes them trimmed, and
 * `ediDocument` reads them back. The whole document is built in memory by `EdiWriter` before the
 * target file is touched. Totals and VAT bands are taken from the shared values and not summed
 * from the lines, so the recapitulation must be current before the export. Building also changes
 * the invoice's own tables.
 */
#include "invoices/issuing/edi_export.h"

#include <libxml/xmlwriter.h>
#include <sys/stat.h>

#include <memory>
#include <stdexcept>
#include <system_error>

#include "runtime/aside_file.h"
#include "runtime/collation.h"
#include "runtime/date.h"
#include "runtime/decimal.h"
#include "runtime/text.h"
#include "runtime/xml_chars.h"

namespace obr::invoices {

namespace fs = std::filesystem;

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
std::string plain(std::string_view s) { return Q_WINXASC(text::trim(s)); }

// A missing table, a table at its end and a field its structure lacks all give an empty text, so
// callers can pass an optional table without testing it.
std::string fieldText(const db::Table* t, const char* field) {
  if (!t || t->eof() || t->structure().indexOf(field) < 0) return std::string();
  return t->text(field);
}

// yyyy-mm-dd; an empty date is an empty element.
std::string isoDate(Date d) {
  if (d.isEmpty()) return std::string();
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02d-%02d", d.year(), d.month(), d.day());
  return out;
}

std::string amount(Decimal d) { return d.toString(2); }

// The account number and the bank code of "number/code"; an account in any
// other form is the number whole, without a code.
std::pair<std::string, std::string> splitAccount(std::string_view stored) {
  const std::string a = trimmed(stored);
  const std::size_t l = a.size();
  // The length test keeps `l - 5` from wrapping below zero and demands at least one character
  // before the slash. "19-123456/0100" gives "19-123456" and "0100", while "123456/01" has no
  // slash five from the end and stays whole.
  if (l >= 6 && a[l - 5] == '/') {
    bool digits = true;
    for (std::size_t i = l - 4; i < l; ++i) digits = digits && a[i] >= '0' && a[i] <= '9';
    if (digits) return {a.substr(0, l - 5), a.substr(l - 4)};
  }
  return {a, std::string()};
}

// The layout the buyer's reader expects: one element a line, a tab a level
// below the root, CR LF. The texts go through the writer, which escapes them
// and converts them to the file's encoding; a character that XML does not
// allow (a control character pasted into a field or brought by an import, a
// byte that is not UTF-8) is a blank in the file, which else would not parse.
class EdiWriter {
 public:
  EdiWriter() : buffer_(xmlBufferCreate()) {
    if (!buffer_) throw std::runtime_error("xmlBufferCreate");
    writer_ = xmlNewTextWriterMemory(buffer_, 0);
    if (!writer_) {
      // The destructor does not run when a constructor throws, so the buffer is freed by hand
      // here.
      xmlBufferFree(buffer_);
      throw std::runtime_error("xmlNewTextWriterMemory");
    }
    check(xmlTextWriterStartDocument(writer_, "1.0", "ISO-8859-2", "no"));
  }
  ~EdiWriter() {
    // The writer goes first because it still refers to the buffer and may write its remaining
    // output there when freed.
    if (writer_) xmlFreeTextWriter(writer_);
    xmlBufferFree(buffer_);
  }
  EdiWriter(const EdiWriter&) = delete;
  EdiWriter& operator=(const EdiWriter&) = delete;

  // Each `open` needs its own `close`, since the depth it raises sets the indentation of
  // everything after it.
  void open(const char* name, const char* attribute = nullptr, const std::string& value = {}) {
    line();
    check(xmlTextWriterStartElement(writer_, bad(name)));
    if (attribute)
      check(xmlTextWriterWriteAttribute(writer_, bad(attribute), bad(xml::allowedText(value).c_str())));
    // Raised only after the start tag is written, so the tag stands at its parent's level and its
    // children one tab deeper.
    ++depth_;
  }
  void close() {
    // Lowered before the line is started, so the end tag lines up with its start tag.
    --depth_;
    line();
    check(xmlTextWriterFullEndElement(writer_));
  }
  void leaf(const char* name, const std::string& value) {
    line();
    check(xmlTextWriterStartElement(writer_, bad(name)));
    if (!value.empty()) check(xmlTextWriterWriteString(writer_, bad(xml::allowedText(value).c_str())));
    // The full form writes a separate end tag even for an empty value: `<TextLine2></TextLine2>`,
    // not the short self-closing one.
    check(xmlTextWriterFullEndElement(writer_));
  }

  // Call this once all elements are closed; it closes none itself.
  std::string finish() {
    check(xmlTextWriterWriteRaw(writer_, bad("\r\n")));
    // Without the flush, output still held by the writer would be absent from the buffer read
    // below.
    check(xmlTextWriterFlush(writer_));
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer_)),
                    static_cast<std::size_t>(xmlBufferLength(buffer_)));
    // The writer ends the declaration with a bare line feed.
    const std::size_t end = out.find("?>\n");
    if (end != std::string::npos) out.replace(end, 3, "?>\r\n");
    return out;
  }

 private:
  static const xmlChar* bad(const char* s) { return reinterpret_cast<const xmlChar*>(s); }
  // The libxml2 writer reports failure by a negative result. Throwing here abandons the half-built
  // document, and `writeEdiFile` turns the exception into its message.
  static void check(int rc) {
    if (rc < 0) throw std::runtime_error("Soubor XML nelze sestavit");
  }
  // Every element starts a line of its own; the root's follows the declaration's.
  void line() {
    // Skipped for the first element only, because the declaration already ends with a line feed,
    // which `finish` turns into CR LF.
    if (started_) check(xmlTextWriterWriteRaw(writer_, bad("\r\n")));
    started_ = true;
    for (int i = 0; i < depth_; ++i) check(xmlTextWriterWriteRaw(writer_, bad("\t")));
  }

  xmlBufferPtr buffer_ = nullptr;
  xmlTextWriterPtr writer_ = nullptr;
  int depth_ = 0;  // tabs before the next line
  bool started_ = false;
};

void taxBlock(EdiWriter& w, const char* category, Decimal rate, Decimal base, Decimal vat) {
  w.open("InvoiceTax");
  w.leaf("Qualifier", "VAT");
  w.leaf("TaxCategory", category);
  w.leaf("TaxRate", rate.toString(2));
  w.leaf("InvCurrTaxableAmount", amount(base));
  w.leaf("InvCurrTaxAmount", amount(vat));
  w.close();
}

struct Partner {
  const char* type;
  std::string code;
  const char* issuer;
  std::string name, street, city, zip, govId, vatId;
};

// Writes the part common to seller and buyer and leaves the `Partner` element open, so the caller
// can add the seller's bank before closing it.
void partnerHead(EdiWriter& w, const Partner& p) {
  w.leaf("PartTypeCode", p.type);
  w.leaf("PartCode", p.code);
  w.leaf("PartCodeIssuer", p.issuer);
  w.leaf("PartName", p.name);
  w.leaf("PartStreet", p.street);
  w.leaf("PartCity", p.city);
  w.leaf("PartZIP", p.zip);
  w.open("RegistrationDetails");
  w.leaf("GovID", p.govId);
  w.leaf("VATregID", p.vatId);
  w.close();
}

}  // namespace

EdiValues EdiValues::of(const SharedValues& v) {
  // The values are matched to the members by position, so this list and the one in `trimmed` must
  // follow the order in which the struct declares them.
  return {v.text("XSInterchangeRef"), v.text("XSEdiIDFrom"),          v.text("XSEdiIDTo"),
          v.text("XSTypeIdentifier"), v.text("XSUniqDocNo"),          v.text("XSMaterialIndication"),
          v.text("XSPartCode")};
}

void EdiValues::publish(SharedValues& v) const {
  v.set("XSInterchangeRef", interchangeRef);
  v.set("XSEdiIDFrom", ediIdFrom);
  v.set("XSEdiIDTo", ediIdTo);
  v.set("XSTypeIdentifier", typeIdentifier);
  v.set("XSUniqDocNo", uniqDocNo);
  v.set("XSMaterialIndication", materialIndication);
  v.set("XSPartCode", partCode);
}

EdiValues EdiValues::trimmed() const {
  auto t = [](const std::string& s) { return std::string(text::trim(s)); };
  return {t(interchangeRef), t(ediIdFrom), t(ediIdTo), t(typeIdentifier), t(uniqDocNo), t(materialIndication),
          t(partCode)};
}

EdiValues prepareEdiValues(Session& s, const db::Table& faktury) {
  // `interchangeRef` gets no default, so publishing blanks whatever reference an earlier use of
  // the dialog left.
  EdiValues e;
  e.ediIdFrom = fieldText(&faktury, "cdodav");
  e.ediIdTo = s.values().text("QEDIIDODB");
  e.typeIdentifier = "380";
  e.uniqDocNo = fieldText(&faktury, "cisfak");
  e.materialIndication = "S";
  e.partCode = fieldText(&faktury, "cdodav");
  e.publish(s.values());
  return e;
}

fs::path ediFolder(const fs::path& firmFolder) {
  std::error_code ec;
  fs::path at = fs::absolute(firmFolder, ec).lexically_normal();
  // If no absolute path can be formed, the climb starts from the folder as it was given.
  if (ec) at = firmFolder;
  // The folder that holds the firm folder may be a mount of its own (a
  // network drive): its root is where the device changes going up.
  struct stat here {};
  // A folder that cannot be examined has no device number to compare, so the search starts from
  // its nearest ancestor that can.
  while (!at.empty() && ::stat(at.c_str(), &here) != 0 && at.has_parent_path() && at.parent_path() != at)
    at = at.parent_path();
  for (;;) {
    const fs::path up = at.parent_path();
    struct stat above {};
    // Stops at the top of the tree, at a parent that cannot be examined, or where the device
    // changes. With a network drive mounted at /mnt/net, the firm folder /mnt/net/data/firm leads
    // to /mnt/net/OBWIN; with no separate mount on the way up the result is /OBWIN.
    if (up.empty() || up == at || ::stat(up.c_str(), &above) != 0 || above.st_dev != here.st_dev) break;
    at = up;
    here = above;
  }
  return at / "OBWIN";
}

std::string ediFileName(std::string_view cisfak) {
  std::string number = trimmed(cisfak);
  for (char& c : number) {
    // Compared as unsigned, because a byte of an accented letter could be negative as a plain
    // `char` and would then pass for a control character.
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
        c == '|')
      c = '-';
  }
  // Each pair of dots shrinks to one dash and the search goes on from there, so no pair survives:
  // "1...2" becomes "1-.2".
  for (std::size_t at = number.find(".."); at != std::string::npos; at = number.find("..", at))
    number.replace(at, 2, "-");
  return "DRULO" + number + ".XML";
}

std::string ediDocument(Session& s, db::Table& faktury, const db::Table* bucty, db::Table& fsoub) {
  const SharedValues& v = s.values();
  const EdiValues e = EdiValues::of(v).trimmed();
  const std::string cisfak = trimmed(faktury.text("cisfak"));
  // Done before the delivery note is read, so both the header and the `DeliveryNoteNo` of each
  // line carry "0" and not a blank.
  if (trimmed(faktury.text("cisdod")).empty()) faktury.set("cisdod", std::string("0"));
  const std::string deliveryNote = trimmed(faktury.text("cisdod"));
  const std::string order = trimmed(faktury.text("objedn"));
  const std::string issued = isoDate(faktury.date("datvy"));
  const std::string due = isoDate(faktury.date("datspl"));
  const auto [accountNumber, bankCode] = splitAccount(faktury.text("b_ucet"));

  EdiWriter w;
  w.open("EDIfile");
  w.open("Communication");
  w.leaf("InterchangeRef", e.interchangeRef);
  w.open("From");
  w.leaf("EdiID", e.ediIdFrom);
  w.close();
  w.open("To");
  w.leaf("EdiID", e.ediIdTo);
  w.close();
  w.close();
  w.open("Interchange");
  w.open("Message", "TypeIdentifier", e.typeIdentifier);
  w.open("Header");
  w.leaf("UniqDocNo", e.uniqDocNo);
  w.leaf("IssueDate", issued);
  w.leaf("ValidityDate", isoDate(faktury.date("datum")));
  w.leaf("DueDate", due);
  // The buyer books in crowns: the totals below are the crown values whatever the invoice's currency.
  w.leaf("InvoiceCurrency", "CZK");
  w.leaf("MaterialIndication", e.materialIndication);
  w.open("Registration");
  w.leaf("TextLine1", Q_WINXASC(trimmed(v.text("QZor1")) + " " + trimmed(v.text("QZor2"))));
  w.leaf("TextLine2", "");
  w.leaf("TextLine3", "");
  w.close();

  w.open("Partner");
  partnerHead(w, {"SE", e.partCode, "91", plain(faktury.text("u_firma1")), plain(faktury.text("u_ulice")),
                  plain(faktury.text("u_obec")), trimmed(faktury.text("u_psc")), trimmed(faktury.text("u_ico")),
                  trimmed(faktury.text("u_dico"))});
  w.open("Bank");
  w.leaf("BankName", plain(faktury.text("b_ustav")));
  w.leaf("AccountNumber", accountNumber);
  w.leaf("BankCode", bankCode);
  w.leaf("IBAN", trimmed(fieldText(bucty, "uiban")));
  w.leaf("VarSym", cisfak);
  w.close();
  w.close();

  w.open("Partner");
  partnerHead(w, {"BY", trimmed(v.text("QEDIODBKOD")), "92", trimmed(v.text("QEDIODBNAZ")),
                  trimmed(v.text("QEDIODBUL")), trimmed(v.text("QEDIODBOB")), trimmed(v.text("QEDIODBPSC")),
                  trimmed(v.text("QEDIODBICO")), trimmed(v.text("QEDIODBDIC"))});
  w.close();

  w.open("PaymentTerms");
  w.leaf("PaymentTermsType", "1");
  w.leaf("PaymentTimeRef", "140");
  w.leaf("RelatedDate", due);
  w.close();

  // A line's number is its place in the work table, so a line deleted in
  // the form leaves its number out.
  const bool articles = trimmed(e.materialIndication) == "PM";
  for (bool ok = fsoub.goTop(); ok; ok = fsoub.skip(1)) {
    // With the second of three records deleted and passed over, the remaining lines are numbered 1
    // and 3, in the table as in the file.
    fsoub.set("porcislo", Decimal(fsoub.recno()));
    const std::string unit = plain(fsoub.text("mj"));
    w.open("LineItem");
    w.leaf("LineNo", std::to_string(fsoub.recno()));
    w.leaf("ArticleNo", articles ? trimmed(fsoub.text("cislo")) : std::string());
    w.leaf("ArtDescript", plain(fsoub.text("text")));
    w.leaf("InvoicedQty", fsoub.number("mnozstvi").toString(3));
    w.leaf("MeaUnit", unit.empty() ? std::string("ks") : unit);
    w.leaf("GrossItemAmount", amount(fsoub.number("cena")));
    w.open("DocumentRefs");
    w.leaf("DeliveryNoteNo", deliveryNote);
    // The delivery note has no date of its own here; the invoice's issue date stands in for it.
    w.leaf("DeliveryNoteDate", issued);
    w.leaf("OrderNo", order);
    w.close();
    w.open("UnitPrice");
    w.leaf("UnitGross", amount(fsoub.number("cenamj")));
    w.leaf("UnitGrossBasis", "1");
    w.close();
    w.open("VAT");
    w.leaf("VATrate", fsoub.number("sazba").toString(2));
    // The line's VAT is the difference between its total and its price without VAT: 121.00 less
    // 100.00 gives 21.00.
    w.leaf("VATperItem", amount(fsoub.number("celkem") - fsoub.number("cena")));
    w.close();
    w.open("PaymentTerms");
    w.leaf("PaymentTermsType", "1");
    w.close();
    w.close();
  }
  if (fsoub.buffered()) fsoub.commit();
  // The loop ran the work table to its end; this leaves it on its first line, not on the one that
  // was current before the export.
  fsoub.goTop();

  w.open("InvCurrencyTotal");
  w.leaf("InvoiceTotal", amount(v.number("qcelkemc")));
  w.leaf("InvoiceNetTotal", amount(v.number("qzabdphc")));
  w.leaf("TotalVAT", amount(v.number("qdphc")));
  w.close();
  // This band is written even when its base is zero, so the file has at least one `InvoiceTax`.
  // The bands below appear only with a base other than zero, and two of them share the category
  // "L".
  taxBlock(w, "S", v.number("Qsazba2"), v.number("qzabdph22"), v.number("qdph22"));
  if (!v.number("qzabdph5").isZero()) taxBlock(w, "L", v.number("Qsazba1"), v.number("qzabdph5"), v.number("qdph5"));
  if (!v.number("qzabdphn").isZero()) taxBlock(w, "L", v.number("QsazbaN"), v.number("qzabdphn"), v.number("qdphn"));
  // The zero-rated band has no VAT amount to read, so a zero is passed for it.
  if (!v.number("qzabdph0").isZero()) taxBlock(w, "Z", v.number("qsazba0"), v.number("qzabdph0"), Decimal());

  w.close();  // Header
  w.close();  // Message
  w.close();  // Interchange
  w.close();  // EDIfile
  return w.finish();
}

EdiWritten writeEdiFile(Session& s, const fs::path& folder, db::Table& faktury, const db::Table* bucty,
                        db::Table& fsoub) {
  EdiWritten out;
  // Has to come before `ediDocument`, which takes the dialog's values from the shared values and
  // not from an argument.
  EdiValues::of(s.values()).trimmed().publish(s.values());
  // Set before any check, so the result names the intended file even when the export fails.
  out.file = folder / ediFileName(faktury.text("cisfak"));
  std::error_code ec;
  // The error code overload does not throw: a folder that cannot be reached, or a plain file of
  // that name, ends in the message below.
  if (!fs::is_directory(folder, ec)) {
    out.message = "Složka " + folder.string() + " neexistuje, soubor XML nebyl vytvořen";
    return out;
  }
  std::string bytes;
  try {
    // The renumbered lines and the "0" for a blank delivery note are made here, and they are not
    // undone if the file cannot be written afterwards.
    bytes = ediDocument(s, faktury, bucty, fsoub);
  } catch (const std::exception& e) {
    out.message = std::string("Soubor XML nebyl vytvořen: ") + e.what();
    return out;
  }
  // Written beside and moved over the old file: a failed write keeps the old one.
  if (!writeAside(out.file, bytes).empty()) {
    out.message = "Soubor " + out.file.string() + " nelze zapsat, soubor XML nebyl vytvořen";
    return out;
  }
  out.ok = true;
  out.message = kEdiCreated + out.file.string();
  return out;
}

}  // namespace obr::invoices
