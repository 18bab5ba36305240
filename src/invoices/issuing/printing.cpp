/*
 * Prepares the three prints of an issued document: it picks the template, publishes the shared
 * values and leaves the right table selected at its first row. Each preparation loads the print
 * texts, counts the visible lines, hands the count to a plain choice function and makes the
 * customer current. The invoice and advance prints also run the recapitulation and may store an
 * attachment count in the header. The caller then runs the dialog, and after an invoice print
 * passes the InvoicePrint to finishInvoicePrint, which needs the remembered PDF path. Small
 * advance invoices print from the joined cursor that buildFavyb fills.
 */
#include "invoices/issuing/printing.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "data/catalogue.h"
#include "data/tables.h"
#include "invoices/issuing/recapitulation.h"
#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"
#include "runtime/vat.h"

namespace obr::invoices {

namespace {

// A qmain that is no number, or has no 64-bit integer value, gives 0, which matches none of the
// installations with templates of their own.
int installation(const SharedValues& v) {
  const Value& x = v.get("qmain");
  return x.isNumber() ? static_cast<int>(x.number().toInt64().value_or(0)) : 0;
}

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The table's place, put back when the guard goes.
class Place {
 public:
  explicit Place(db::Table& t) : t_(t), end_(t.eof()), at_(t.recno()) {}
  ~Place() {
    // A table that stood at its end, or whose remembered row can no longer be reached, is sent
    // past its last row.
    if (end_ || !t_.go(at_)) t_.go(t_.recordCount() + 1);
  }

 private:
  db::Table& t_;
  bool end_;
  std::int64_t at_;
};

// Whether the document's block is an advance-invoice block (`bloky.zaloha`
// of the book row's block).
bool advanceBlock(Session& s) {
  // A missing table, a book without a current row and an unknown block all count as no advance
  // block.
  db::Table* bloky = s.data().find("bloky");
  db::Table* odfa = s.data().find("odfa");
  if (!bloky || !odfa || odfa->eof()) return false;
  const std::string blok = trimmed(odfa->text("blok"));
  Place keep(*bloky);
  const int f = bloky->field("blok");
  if (!bloky->locate([&](const db::Row& r) { return trimmed(r.text(f)) == blok; })) return false;
  // The flag is read before the guard's destructor moves bloky back to its earlier row.
  return bloky->logical("zaloha");
}

std::filesystem::path mutaceFile(const Session& s) {
  const data::TableSpec* spec = data::Catalogue::instance().find("MUTACE");
  return spec ? data::tableFile(*spec, s.root()) : std::filesystem::path();
}

// The texts of MUTACE by language and number, read in a workspace of their
// own so the session's work areas and selection stay as they are.
struct MutaceRows {
  std::map<std::string, std::map<std::size_t, std::string>> texts;  // language → number → text
  std::map<std::string, std::size_t> rows;                          // language → rows
  std::size_t highest = 0;
};

std::optional<MutaceRows> readMutace(Session& s) {
  const std::filesystem::path file = mutaceFile(s);
  std::error_code ec;
  // No file gives nullopt, which callers treat differently from a table without rows: qyxt becomes
  // false instead of true.
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  MutaceRows out;
  db::Workspace ws(db::WorkspaceOptions{.lockTimeout = s.data().options().lockTimeout});
  db::Table& t = ws.open(file, "mutace", db::OpenMode{.readOnly = true});
  const int fLang = t.field("mutace"), fNo = t.field("cistex"), fText = t.field("text");
  t.scan([&](db::Table& r) {
    const db::Row row = r.row();
    const std::string lang = text::upper(text::trim(row.text(fLang)));
    // Counted before the number is checked, so a row with an unusable text number still adds to
    // the language's row count.
    ++out.rows[lang];
    const auto n = row.number(fNo).toInt64();
    if (!n || *n < 1) return;
    const auto no = static_cast<std::size_t>(*n);
    out.highest = std::max(out.highest, no);
    // The first text of a number counts, as a search by number finds it.
    out.texts[lang].emplace(no, trimmed(row.text(fText)));
  });
  return out;
}

PrintTexts fillTexts(Session& s, const std::optional<MutaceRows>& m, std::size_t count, std::string_view language) {
  SharedValues& v = s.values();
  ValueArray& yxt = v.array("yxt");
  PrintTexts out;
  out.table = m.has_value();
  out.count = m ? count : 1;
  v.set("qyxt", out.table);
  v.set("Qdelpole", static_cast<long long>(out.count));
  // Shrinking to nothing first drops the texts of the previous print. At least one element remains
  // even when the count is 0.
  yxt.resize(0);
  yxt.resize(std::max<std::size_t>(out.count, 1));
  yxt.fill(std::string());
  if (!m) return out;
  auto it = m->texts.find(text::upper(text::trim(language)));
  if (it == m->texts.end()) return out;
  for (const auto& [n, t] : it->second)
    if (n <= out.count) yxt.set(n, t);
  return out;
}

void blankSearchValues(SharedValues& v) {
  for (const char* name : {"qtext", "qnazev", "qretez"}) v.set(name, std::string(30, ' '));
  v.set("qcisdokl", std::string(6, ' '));
}

db::Table& lines(Session& s) { return s.data().get("fsoub"); }

}  // namespace

bool isCrownRate(Decimal rate) { return rate == Decimal(0) || rate == Decimal(1); }

// The line count is tested before the customer templates, so in crowns with VAT on the bands
// installation 16 gets "fakturag" for 15 lines but "fakspr1b" for 16.
InvoiceTemplate invoiceTemplate(const InvoicePrintCase& c) {
  const bool many = c.lines > kLinesOnInvoice;
  if (c.vatOnBands) {
    if (many) {
      // These two installations keep "fakspr#" even in crowns; the others use it for foreign
      // currency only.
      const bool own = c.installation == kVornInstallation || c.installation == kKruv;
      return {own || !c.crowns ? kFakspr : kFakspr1b, true, 0};
    }
    if (c.crowns && c.installation == kHulmor) return {kFakturaG, false, 0};
    if (c.crowns && c.installation == kFesk && c.advanceBlock) return {kFakturaBG, false, 0};
    return {kFaktura, false, 0};
  }
  if (many) return {kFakspr, true, 0};
  // The advance title is reached only with VAT on every line and at most 15 lines.
  const bool advanceTitle = c.installation == kAdvanceTitleInstallation && c.advanceBlock;
  return {kFakturaS, false, advanceTitle ? 4 : 0};
}

std::optional<std::string> attachmentTemplate(bool vatOnBands, int lines) {
  if (lines <= kLinesOnInvoice) return std::nullopt;
  return vatOnBands ? kFakpr : kFakspr2a;
}

int advanceAttachments(int lines) { return lines / 56 + 1; }

AdvanceTemplate advanceTemplate(int lines, bool newDocument) {
  if (lines > kLinesOnAdvance) {
    AdvanceTemplate t{kFakspr1b, false, std::nullopt};
    // For an existing document the count stays unset, so prepareAdvancePrint leaves the header's
    // prilohy alone.
    if (newDocument) t.attachments = advanceAttachments(lines);
    return t;
  }
  return {kFafak1z, true, std::nullopt};
}

int countLines(db::Table& fsoub) {
  Place keep(fsoub);
  return static_cast<int>(fsoub.countVisible());
}

std::string invoicePdfName(std::string_view cisfak, std::string_view blok) {
  return "FA" + trimmed(cisfak) + trimmed(blok);
}

PrintTexts loadPrintTexts(Session& s, std::string_view language) {
  std::optional<MutaceRows> m = readMutace(s);
  std::size_t count = 1;
  if (m) {
    // The array's size follows the interface language, while the texts come from the print
    // language passed in. An empty qmutace counts as "C", and a language without rows gives a
    // count of 0.
    std::string ui = text::upper(text::trim(s.values().text("qmutace")));
    if (ui.empty()) ui = "C";
    auto it = m->rows.find(ui);
    count = it == m->rows.end() ? 0 : it->second;
  }
  return fillTexts(s, m, count, language);
}

PrintTexts loadPrintTextsUpToHighest(Session& s, std::string_view language) {
  std::optional<MutaceRows> m = readMutace(s);
  return fillTexts(s, m, m ? m->highest : 1, language);
}

bool selectLanguageRow(Session& s) {
  db::Table* faparam = s.data().find("faparam");
  if (!faparam) return false;
  const std::string lang = trimmed(s.values().text("QJAZYK"));
  if (lang != "C" && lang != "E" && lang != "D") {
    // Here the result tells whether the table has a row at all, not whether the language was
    // found.
    faparam->goTop();
    return !faparam->eof();
  }
  const int f = faparam->field("jazyk");
  return faparam->locate([&](const db::Row& r) { return trimmed(r.text(f)) == lang; });
}

bool makeCustomerCurrent(Session& s) {
  db::Table* adresys = s.data().find("adresys");
  db::Table* odfa = s.data().find("odfa");
  if (!adresys) return false;
  const Decimal partner = odfa && !odfa->eof() ? odfa->number("dodal") : Decimal();
  const int f = adresys->field("dodavatel");
  if (!partner.isZero() && adresys->locate([&](const db::Row& r) { return r.number(f) == partner; })) return true;
  // Leaving the table past its last row keeps the customer of an earlier print from staying
  // current. A partner number of 0 is not searched for and ends here too.
  adresys->go(adresys->recordCount() + 1);
  return false;
}

bool storeAttachmentCount(Session& s, int count) {
  db::Table& faktury = s.data().get("faktury");
  // Without a current header nothing is written, and the print is told that the count was not
  // stored.
  if (faktury.eof()) return false;
  faktury.set("prilohy", count);
  return saveTogether(s, {"faktury"});
}

// Changes shared values, table positions and possibly the stored header, so it belongs directly
// before the dialog. A failed header store does not stop the preparation; it is reported through
// headerStored.
InvoicePrint prepareInvoicePrint(Session& s) {
  SharedValues& v = s.values();
  db::Table& faktury = s.data().get("faktury");
  db::Table& odfa = s.data().get("odfa");
  InvoicePrint p;
  v.set("QPDFNAME", invoicePdfName(faktury.eof() ? "" : faktury.text("cisfak"), odfa.eof() ? "" : odfa.text("blok")));
  // Has to be read before QPDFPATH is overwritten below, as finishInvoicePrint puts this value
  // back.
  p.rememberedPdfPath = v.text("QPDFPATH");
  v.set("QPDFPATHFK", v.text("Qcestavy"));
  v.set("QPDFPATH", v.text("QPDFPATHFK"));

  selectLanguageRow(s);
  loadPrintTexts(s, trimmed(v.text("QJAZYK")));

  db::Table& l = lines(s);
  fazaokza(s, l);
  v.set("nznacka", std::string("2"));

  InvoicePrintCase c;
  c.vatOnBands = v.logical("Qtfbezd");
  c.lines = countLines(l);
  c.crowns = isCrownRate(v.number("Qkurzh"));
  c.installation = installation(v);
  c.advanceBlock = advanceBlock(s);
  const InvoiceTemplate t = invoiceTemplate(c);
  p.report = t.report;
  // A title kind of 0 leaves Qtityfa as the form set it.
  if (t.titleKind != 0) v.set("Qtityfa", t.titleKind);
  if (t.oneAttachment) p.headerStored = storeAttachmentCount(s, 1);
  v.set("Qnazreport", p.report);

  makeCustomerCurrent(s);
  // Selection and first row come last, after the steps that look things up in other tables.
  s.data().select("fsoub");
  l.goTop();
  return p;
}

// Only the PDF path returns to its earlier value; the language and title kind go to fixed values,
// whatever they were before the print.
void finishInvoicePrint(Session& s, const InvoicePrint& p) {
  SharedValues& v = s.values();
  v.set("QJAZYK", std::string("C"));
  v.set("Qtityfa", 1);
  v.set("QPDFPATH", p.rememberedPdfPath);
  s.data().select("fsoub");
}

std::optional<std::string> prepareAttachmentPrint(Session& s) {
  SharedValues& v = s.values();
  const std::string lang = trimmed(v.text("QJAZYK"));
  v.set("jazyk", lang);
  loadPrintTexts(s, lang);
  blankSearchValues(v);
  db::Table& l = lines(s);
  std::optional<std::string> report = attachmentTemplate(v.logical("Qtfbezd"), countLines(l));
  // With 15 lines or fewer the report name, current customer and selection stay as they were, but
  // the texts and blanked search values have already been replaced.
  if (!report) return report;
  v.set("Qnazreport", *report);
  makeCustomerCurrent(s);
  s.data().select("fsoub");
  l.goTop();
  return report;
}

AdvancePrint prepareAdvancePrint(Session& s, bool newDocument) {
  SharedValues& v = s.values();
  loadPrintTexts(s, trimmed(v.text("QJAZYK")));
  blankSearchValues(v);
  db::Table& l = lines(s);
  fazaokza(s, l);
  const AdvanceTemplate t = advanceTemplate(countLines(l), newDocument);
  AdvancePrint p;
  p.report = t.report;
  // A failed store leaves the report and table choice unchanged and shows only in headerStored.
  if (t.attachments) p.headerStored = storeAttachmentCount(s, *t.attachments);
  v.set("Qnazreport", p.report);
  makeCustomerCurrent(s);
  if (t.overFavyb) {
    db::Table& favyb = buildFavyb(s);
    p.table = favyb.alias();
    // Selected by the cursor's own alias, which the caller also receives as the table to print
    // over.
    s.data().select(p.table);
    favyb.goTop();
  } else {
    p.table = "fsoub";
    s.data().select("fsoub");
    l.goTop();
  }
  return p;
}

// Joins each visible line with its one header row and adds up the bases by band in the same pass.
// It replaces any FAVYB still open, so a reference from an earlier call must not be used
// afterwards.
db::Table& buildFavyb(Session& s) {
  SharedValues& v = s.values();
  db::Table& l = lines(s);
  db::Table& faktury = s.data().get("faktury");
  std::vector<db::FieldDef> defs = l.structure().defs();
  std::vector<std::string> headerFields;
  for (const db::FieldDef& d : faktury.structure().defs()) {
    // A name both tables have is taken from the lines alone; headerFields keeps the names that
    // must be filled from the header.
    if (l.structure().has(d.name)) continue;
    defs.push_back(d);
    headerFields.push_back(d.name);
  }
  if (s.data().isOpen("FAVYB")) s.data().close("FAVYB");
  db::Table& favyb = s.data().cursor("FAVYB", defs);

  const codelists::BandRates rates = codelists::BandRates::of(v);
  Decimal base0, base1, base2, baseN;
  {
    Place keepHeader(faktury);
    Place keepLines(l);
    l.goTop();
    const std::string key = l.eof() ? std::string() : trimmed(l.text("vazkli"));
    // The header of the lines: the current one when it is theirs, else the one of their key by its number.
    bool headerFound = !faktury.eof() && (key.empty() || trimmed(faktury.text("vazkli")) == key);
    if (!headerFound && !l.eof()) {
      const Decimal number = l.number("porcislo");
      const int fk = faktury.field("vazkli"), fn = faktury.field("porcislo");
      headerFound = faktury.locate([&](const db::Row& r) {
        // A line number of 0 matches on the key alone.
        return trimmed(r.text(fk)) == key && (number.isZero() || r.number(fn) == number);
      });
      // When no header has both the key and the number, the first one with the key serves. If that
      // fails too, the header's columns stay blank and the lines are still copied.
      if (!headerFound) headerFound = faktury.locate([&](const db::Row& r) { return trimmed(r.text(fk)) == key; });
    }
    std::optional<db::Row> header;
    if (headerFound) header.emplace(faktury.row());
    for (bool ok = l.goTop(); ok && !l.eof(); ok = l.skip(1)) {
      const db::Row line = l.row();
      favyb.appendBlank();
      for (const db::FieldDef& d : l.structure().defs())
        if (d.type != db::FieldType::Memo) favyb.set(d.name, line.get(line.structure().indexOf(d.name)));
      if (header)
        for (const std::string& name : headerFields)
          if (faktury.structure().field(faktury.structure().indexOf(name)).type != db::FieldType::Memo)
            favyb.set(name, header->get(header->structure().indexOf(name)));
      const Decimal rate = line.number(line.structure().indexOf("sazba"));
      const Decimal cena = line.number(line.structure().indexOf("cena"));
      // Bands are matched by exact rate, in this order, so if two bands share a rate the earlier
      // test takes the line. A rate that fits no band is in none of the sums, though its line is
      // in the cursor.
      if (rate == rates.exempt)
        base0 += cena;
      else if (rate == rates.reduced)
        base1 += cena;
      else if (rate == rates.basic)
        base2 += cena;
      else if (rate == rates.secondReduced)
        baseN += cena;
    }
  }
  favyb.commit();
  favyb.goTop();
  v.set("qzaklad0", base0);
  v.set("qzaklad1", base1);
  v.set("qzaklad2", base2);
  v.set("qzakladN", baseN);
  // VAT is computed once from each band's sum, not line by line: basic-rate bases of 100 and 50
  // give qzaklad2 150, and qdph2 is the VAT of 150. The exempt band gets a base but no VAT value.
  v.set("qdph1", DPH(s, base1, "", rates.reduced));
  v.set("qdph2", DPH(s, base2, "", rates.basic));
  v.set("qdphN", DPH(s, baseN, "", rates.secondReduced));
  return favyb;
}

}  // namespace obr::invoices
