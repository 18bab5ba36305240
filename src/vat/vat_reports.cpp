/*
 * Builds the definitions of the VAT reports and enters them in the registry under the names the
 * header declares. The lists are made of columns over table rows, the return pages of sections
 * that follow one another in the order they are pushed. No table is read while the definitions are
 * built: row fields, shared values and the computed titles are bound by name and resolved at
 * printing. The records list and the summary share one set of columns, and both return pages come
 * from one builder that branches on a flag.
 */
#include "vat/vat_reports.h"

#include "runtime/report_form.h"
#include "runtime/text.h"
#include "vat/statement_reports.h"

namespace obr::vat {

using report::Column;
using report::Width;

namespace {

// A field of the printed list, blank in a list that has no such field.
report::RowValue listField(std::string name) {
  // The lambda keeps its own copy of `name`, as it runs after this call has returned. The index is
  // looked up in each row's own structure, so one definition serves lists with different fields.
  return [name](const db::Row& r, Session&) {
    const int f = r.structure().indexOf(name);
    return f >= 0 ? r.get(f) : db::Value();
  };
}

// Columns that are not amounts pass false for `money`; `porci` then sets its own zero decimals.
Column listColumn(const char* field, const char* heading, double chars, bool money = true) {
  Column c = Column::computed(field, heading, Width::chars(chars), listField(field));
  if (money) c.places(2);
  return c;
}

report::ReportDefinition returnLines() {
  report::ReportDefinition d;
  d.title = "Záznamní povinnost DPH";
  d.orientation = report::Orientation::Landscape;
  d.header = {{"Období", report::period("datod", "datdo")}, {"Blok", report::sharedText("qnazblok")}};
  // These columns bind directly to the grid's fields, without the blank fallback of listField, so
  // the names must match the grid.
  d.columns = {Column::ofField("sloup1", "Řádek", Width::chars(5)),
               Column::ofField("textd", "Text", Width::chars(44)),
               Column::ofField("zakl", "Základ", Width::chars(13)).places(0),
               Column::ofField("danvs", "DPH vstup", Width::chars(13)).places(0),
               Column::ofField("danvy", "DPH výstup", Width::chars(13)).places(0),
               Column::ofField("castzapl", "Částka za plnění", Width::chars(13)).places(0),
               Column::ofField("danvskr", "DPH vstup\nzkrácená", Width::chars(13)).places(0),
               Column::ofField("odpocd", "Odpočet DPH", Width::chars(13)).places(0),
               Column::ofField("sloup", "Rozlišení", Width::chars(6))};
  return d;
}

// Used by both recordsList and summary, so a change here alters the two reports. Their
// `summary.sums` repeat the names of the amount columns and must be kept in step with them.
std::vector<Column> listColumns() {
  return {listColumn("datum", "Datum DPH", 10, false), listColumn("porci", "Číslo", 7, false).places(0),
          listColumn("dphrozli", "Rozl.", 5, false),   listColumn("predmet", "Předmět", 20, false),
          listColumn("celkem", "Celkem", 13),          listColumn("castka23", "Základ\nzákladní", 13),
          listColumn("dandph23", "DPH\nzákladní", 12), listColumn("castka5", "Základ\nsnížená", 13),
          listColumn("dandph5", "DPH\nsnížená", 12),   listColumn("castka", "Osvobozeno", 13),
          listColumn("cenadph", "DPH celkem", 12)};
}

report::ReportDefinition recordsList() {
  report::ReportDefinition d;
  // The title is taken from `zpovnad` when the report is printed, so the shared value has to be
  // set before that.
  d.titleFrom = [](Session& s) { return std::string(text::trim(s.values().text("zpovnad"))); };
  d.orientation = report::Orientation::Landscape;
  d.header = {{"Období", report::period("datod", "datdo")}, {"Blok", report::sharedText("qnazblok")},
              {"Středisko", report::sharedText("qstredi")}};
  d.columns = listColumns();
  d.summary.sums = {"celkem", "castka23", "dandph23", "castka5", "dandph5", "castka", "cenadph"};
  return d;
}

report::ReportDefinition summary() {
  report::ReportDefinition d;
  d.title = "Sumář DPH";
  d.titleFrom = [](Session& s) { return "Sumář DPH " + std::string(text::trim(s.values().text("qtext"))); };
  d.orientation = report::Orientation::Landscape;
  // The band amounts are shared values that must be computed before printing. They are separate
  // from the column totals requested in `summary.sums` below.
  d.header = {{"Období", report::period("datod", "datdo")},
              {"Osvobozeno", report::sharedNumber("qzaklad1")},
              {"Základ snížená sazba", report::sharedNumber("qzaklad2")},
              {"DPH snížená sazba", report::sharedNumber("qdph2")},
              {"Základ základní sazba", report::sharedNumber("qzaklad3")},
              {"DPH základní sazba", report::sharedNumber("qdph3")},
              {"Základ 2. snížená sazba", report::sharedNumber("qzakladn")},
              {"DPH 2. snížená sazba", report::sharedNumber("qdphn")}};
  d.columns = listColumns();
  d.summary.sums = {"celkem", "castka23", "dandph23", "castka5", "dandph5", "castka", "cenadph"};
  return d;
}

using report::at;
using report::field;
using report::fixed;

// One labelled line of a return page: the caption and up to three values.
void returnLine(report::Section& s, const std::string& caption, std::vector<std::string> fields, bool money = true) {
  s.height = 6;
  s.text(at(12, 0, 96, 5), caption).wrapped().size(7);
  // The caption ends at 108 mm. Values are 28 mm wide and start at 110, 140 and 170, so the third
  // ends at 198 and a fourth would not fit.
  double x = 110;
  // A value's place follows its position in `fields`, not the suffix of its name: i45b, the first
  // of its line, prints at 110.
  for (const std::string& f : fields) {
    auto& value = s.add(at(x, 0, 28, 5), field(f));
    if (money) value.places(0);
    x += 30;
  }
}

// A labelled line of the filer's data: the values share the width right of
// a narrower caption as `widths` (mm) give it, so that a name, an address or
// an e-mail as long as the return record holds it prints whole.
void filerLine(report::Section& s, const std::string& caption,
               std::vector<std::pair<std::string, double>> fields) {
  s.height = 6;
  s.text(at(12, 0, 70, 5), caption).wrapped().size(7);
  // The caption ends at 82 mm, which leaves 84 to 198 for the values, the same right edge as in
  // returnLine.
  double x = 84;
  for (const auto& [f, width] : fields) {
    s.add(at(x, 0, width, 5), field(f)).size(8);
    // Each gap takes 2 mm of the 114, so two widths may total 112 and three 110, as 52 + 44 + 14
    // do for the address.
    x += width + 2;
  }
}

report::Section headed(const std::string& text) {
  report::Section s;
  s.height = 7;
  s.text(at(12, 1, 180, 5), text).bolded();
  return s;
}

// Both pages share the page header; `header` then selects either the filer's data, with an early
// return, or the computed lines.
report::FormDefinition returnPage(const std::string& title, bool header) {
  report::FormDefinition f;
  f.title = title;
  // Each return record gets a document of its own, so the sections in `closing` show the values of
  // that one record.
  f.documentPerRow = true;
  f.pageHeader.height = 16;
  f.pageHeader.text(at(12, 0, 130, 7), title).size(12).bolded();
  // Starts at 150 mm, clear of the title that ends at 142, and ends at 198 like the values below
  // it.
  f.pageHeader.add(at(150, 0, 48, 5), report::joined({fixed("Kontrolní tisk"), report::shared("qmistonul")}))
      .aligned(report::Align::Right);
  f.pageHeader.add(at(12, 8, 180, 5), report::joined({fixed("Období"), field("obdobi"), fixed("rok"), field("rok"),
                                                      fixed("–"), field("ucel")}));
  auto line = [&f](const std::string& caption, std::vector<std::string> fields, bool money = true) {
    report::Section s;
    returnLine(s, caption, std::move(fields), money);
    f.closing.push_back(std::move(s));
  };
  if (header) {
    f.closing.push_back(headed("A. ODDÍL - údaje o daňovém subjektu"));
    // 114 mm right of the caption, shared by each line's values.
    auto filer = [&f](const std::string& caption, std::vector<std::pair<std::string, double>> fields) {
      report::Section s;
      filerLine(s, caption, std::move(fields));
      f.closing.push_back(std::move(s));
    };
    filer("Finanční úřad / územní pracoviště", {{"finurad", 36}, {"pracoviste", 36}});
    filer("DIČ / rodné číslo nebo IČ", {{"dic", 36}, {"ico", 36}});
    filer("Měsíc / čtvrtletí / rok", {{"mesic", 36}, {"ctvrtleti", 36}, {"rok", 38}});
    filer("Hlavní ekonomická činnost (CZ-NACE)", {{"statist1", 114}});
    filer("Název právnické osoby", {{"obchjmeno", 114}});
    filer("Jméno / příjmení / titul", {{"jmeno", 36}, {"prijmeni", 36}, {"titul", 38}});
    // The third value, captioned as the house number, is read from the field `fax`.
    filer("Obec / ulice / číslo popisné", {{"obec", 52}, {"ulice", 44}, {"fax", 14}});
    filer("PSČ / telefon / stát", {{"psc", 14}, {"telef", 26}, {"jstat", 70}});
    filer("E-mail / datová schránka", {{"email", 88}, {"iddats", 24}});
    filer("Důvody pro dodatečné přiznání zjištěny dne", {{"datdod", 114}});
    f.closing.push_back(headed("B. ODDÍL - údaje o zástupci a podpisu"));
    filer("Kód / typ zástupce", {{"kodzast", 36}, {"typzast", 36}});
    filer("Zástupce (jméno a příjmení nebo název)", {{"prijmeni1", 114}});
    filer("Datum narození / evidenční číslo nebo IČ", {{"datnarzast", 30}, {"identzast", 82}});
    filer("Oprávněná osoba a vztah k právnické osobě", {{"postaveni", 114}});
    filer("Datum / sestavil / telefon", {{"datum", 22}, {"sestavil", 62}, {"telefon", 26}});
    // The first page is complete here; the sections below belong to the second page alone.
    return f;
  }
  f.closing.push_back(headed("I. Zdanitelná plnění (základ daně, daň na výstupu)"));
  for (int n = 1; n <= 13; ++n)
    line("Řádek " + std::to_string(n), {"i" + std::to_string(n) + "a", "i" + std::to_string(n) + "b"});
  f.closing.push_back(headed("II. Ostatní plnění"));
  for (int n = 20; n <= 26; ++n) line("Řádek " + std::to_string(n), {"i" + std::to_string(n)});
  f.closing.push_back(headed("III. Doplňující údaje"));
  for (int n = 30; n <= 34; ++n) line("Řádek " + std::to_string(n), {"i" + std::to_string(n)});
  f.closing.push_back(headed("IV. Nárok na odpočet daně (základ, v plné výši, krácený odpočet)"));
  for (int n = 40; n <= 44; ++n) {
    const std::string i = "i" + std::to_string(n);
    line("Řádek " + std::to_string(n), {i + "a", i + "b", i + "c"});
  }
  line("Řádek 45", {"i45b", "i45c"});
  line("Řádek 46", {"i46b", "i46c"});
  line("Řádek 47", {"i47a", "i47b", "i47c"});
  f.closing.push_back(headed("V. Krácení nároku na odpočet daně"));
  line("Řádek 50", {"i50"});
  line("Řádek 51", {"i51a", "i51b"});
  {
    report::Section s;
    returnLine(s, "Řádek 52 (koeficient %, odpočet)", {"i52a", "i52b"});
    // This must follow returnLine, which sets zero decimals on the values. The index relies on the
    // order in which returnLine adds its parts, so a change there can move the two decimals to
    // another field.
    s.fields[1].places(2);
    f.closing.push_back(std::move(s));
  }
  {
    report::Section s;
    returnLine(s, "Řádek 53 (vypořádací koeficient %, změna odpočtu)", {"i53a", "i53b"});
    s.fields[1].places(2);
    f.closing.push_back(std::move(s));
  }
  f.closing.push_back(headed("VI. Výpočet daňové povinnosti"));
  // The number serves both the caption and the field name: "62" gives "Řádek 62 Daň na výstupu"
  // and i62.
  const char* last[][2] = {{"60", "Úprava odpočtu daně"},         {"61", "Vrácení daně"},
                           {"62", "Daň na výstupu"},              {"63", "Odpočet daně"},
                           {"64", "Vlastní daňová povinnost"},    {"65", "Nadměrný odpočet"},
                           {"66", "Rozdíl oproti poslední známé dani"}};
  for (const auto& l : last) line(std::string("Řádek ") + l[0] + " " + l[1], {std::string("i") + l[0]});
  return f;
}

}  // namespace

void addVatReports(report::ReportRegistry& registry) {
  registry.add(kLinesReport, returnLines());
  registry.add(kListReport, recordsList());
  registry.add(kSummaryReport, summary());
  registry.add(kReturnPage1, returnPage("Přiznání k dani z přidané hodnoty - list 1", true));
  registry.add(kReturnPage2, returnPage("Přiznání k dani z přidané hodnoty - list 2", false));
  // The statement reports are registered from here too, so the program's start gets both sets with
  // one call.
  addStatementReports(registry);
}

}  // namespace obr::vat
